// The program as the benchmarks start it: a program directory of its own
// (the shipped files, a master of the benchmark's), and one run of a
// command with its exit code, wall time and peak memory. QUOR_BENCH_PROGRAM
// names another quor to measure (the one of an older build, say), so that
// two can be measured side by side in one run.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

extern char **environ;

// A program directory `root`/`name`/: the shipped files, with `master` as
// QUOR_PAR.AP0 when it is not empty.
inline std::string make_home(const std::string &root, const std::string &name, const std::string &master) {
  const std::string home = root + "/" + name + "/";
  std::filesystem::create_directories(home);
  for (const char *f : {"QUOR.CFG", "QV_TXT.ENG", "QV_TXT.FIN", "QV_TXT.SWE", "QV_TXT.GER", "QUOR_PAR.AP0"}) {
    std::string data;
    if (platform::files::read_file(std::string(QUOR_BIN_DIR) + f, data))
      platform::files::write_file(home + f, data);
  }
  if (!master.empty()) platform::files::write_file(home + "QUOR_PAR.AP0", master);
  return home;
}

// The quor to measure.
inline std::string quor_program() {
  const char *other = std::getenv("QUOR_BENCH_PROGRAM");
  return other && *other ? other : std::string(QUOR_BIN_DIR) + "quor";
}

struct program_run {
  int code = -1;       // the exit code; -1 when it did not start or end by itself
  double wall_ms = 0;  // from its start to its end
  long peak_kib = 0;   // its largest resident set
};

// Runs quor with `args`, its standard output into `out` and its error
// output into `err` (both written over).
inline program_run run_quor(std::vector<std::string> args, const std::string &out, const std::string &err) {
  args.insert(args.begin(), quor_program());
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  program_run r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.peak_kib = ru.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return r;
}
