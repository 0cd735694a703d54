// Eight radios written at once on eight ports against one radio alone:
// radiosim at 9600-baud pace on eight pseudo-terminals, the real program
// writing the same set (file AP1 of the shipped master's defaults, read
// from a radio first) into each. Targets: the wall time of the eight over
// the time of one at most 1.15, and the CPU time of the whole run (the
// parent and its eight children, user and system) over its wall time times
// the machine's cores at most 2 %. The share of one core is shown beside
// it: each port costs about what one radio alone does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/radiosim_spawn.h"

namespace {

constexpr int radios = 8;

double children_cpu() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// Runs quor with `args`, its output into `dir`; its exit code, the wall
// time and the CPU time of it and its children, in seconds.
struct run {
  int code = -1;
  double wall = 0, cpu = 0;
};
run quor(std::vector<std::string> args, const std::string &dir) {
  args.insert(args.begin(), std::string(QUOR_BIN_DIR) + "quor");
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  run r;
  const double c0 = children_cpu();
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpu = children_cpu() - c0;
  return r;
}

}  // namespace

int main() {
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_board_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("QUOR_LOG", (dir + "/service.log").c_str(), 1);
  std::vector<pid_t> sims;
  std::vector<std::string> devices;
  for (int i = 0; i < radios; ++i) {
    std::string device;
    const pid_t pid = start_radiosim({"--pace"}, device);
    if (pid > 0) sims.push_back(pid);
    if (pid < 0 || device.empty()) break;
    devices.push_back(device);
  }
  bool ok = static_cast<int>(devices.size()) == radios;
  if (!ok) std::fprintf(stderr, "bench_board: cannot start %d radiosims\n", radios);

  const std::string set = dir + "/van";
  run alone, board;
  if (ok && quor({"--read", set, "--files", "1", "--port", devices[0]}, dir).code != 0) {
    std::fprintf(stderr, "bench_board: the set cannot be read; see %s/err\n", dir.c_str());
    ok = false;
  }
  if (ok) {
    alone = quor({"--write", set, "--files", "1", "--port", devices[0]}, dir);
    std::vector<std::string> args = {"--write", set, "--files", "1"};
    for (const auto &d : devices) args.insert(args.end(), {"--port", d});
    board = quor(args, dir);
    ok = alone.code == 0 && board.code == 0;
    if (!ok) std::fprintf(stderr, "bench_board: a write failed; see %s/err\n", dir.c_str());
  }
  for (pid_t pid : sims) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (ok) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  const double ratio = alone.wall > 0 ? board.wall / alone.wall : 0;
  const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  const double one_core = board.wall > 0 ? 100.0 * board.cpu / board.wall : 0;
  const double share = one_core / static_cast<double>(cores);
  const double alone_share = alone.wall > 0 ? 100.0 * alone.cpu / alone.wall : 0;
  std::printf("file AP1 written into %d radios at once at 9600 baud, against one radio alone:\n", radios);
  std::printf("  wall %.2f s for %d, %.2f s for one: ratio %.3f (target <= 1.15)\n", board.wall, radios,
              alone.wall, ratio);
  std::printf(
      "  CPU of the whole run (parent and children, user + system) %.3f s over wall x %ld cores: %.2f %% "
      "(target <= 2 %%)\n",
      board.cpu, cores, share);
  std::printf("  (of one core: %.2f %% for the %d, %.2f %% for one radio alone)\n", one_core, radios, alone_share);
  return ok && ratio <= 1.15 && share <= 2.0 ? 0 : 1;
}
