// Radios written at once on several ports against one radio alone:
// radiosim at 9600-baud pace on pseudo-terminals, the real program writing
// the same set (file AP1 of the shipped master's defaults, saved as a set
// first) into each, its board on a terminal of its own. Figures, each with
// its target: the wall time of 8 and of 32 radios over the time of one (at
// most 1.05); the CPU time of every process of the run (the program, its
// children and the radiosims, user and system) over its wall time times
// the machine's cores (at most 2 %); and the bytes a second the board of 8
// ports sends to its terminal (at most 1,800, a third of what a board that
// rewrote every line at every redraw sent). --smoke: 1 and 2 radios, and
// the short file AP5.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/process_cpu.h"
#include "bench/program_run.h"
#include "params/par_db.h"
#include "tests/support/radiosim_spawn.h"

namespace {

double rusage_cpu(const rusage &ru) {
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// CPU seconds a running process has used so far; 0 when unknown.
double process_cpu(pid_t pid) { return std::max(0.0, process_cpu_seconds(pid)); }

long cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// One run of quor: its exit code, wall time, the CPU time of it and its
// children, and the bytes it sent to its terminal (the standard error, on
// a pseudo-terminal; the standard output goes to `dir`/out).
struct run {
  int code = -1;
  double wall = 0, cpu = 0;
  std::size_t bytes = 0;
};

run quor_on_terminal(std::vector<std::string> args, const std::string &dir) {
  args.insert(args.begin(), quor_program());
  run r;
  winsize ws{};
  ws.ws_row = 50;
  ws.ws_col = 80;
  int fd = -1;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) return r;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || dup2(out, 1) < 0) _exit(126);
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string seen;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) < 0) break;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      // The other side closed: the program has ended (or is ending).
      if (n == 0 || errno == EIO) break;
      continue;
    }
    r.bytes += static_cast<std::size_t>(n);
    if (seen.size() < 65536) seen.append(buf, static_cast<std::size_t>(n));
  }
  int st = 0;
  rusage ru{};
  wait4(pid, &st, 0, &ru);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpu = rusage_cpu(ru);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  close(fd);
  std::ofstream(dir + "/terminal", std::ios::app) << seen;
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_board", argc, argv);
  const std::vector<int> counts = fig.smoke() ? std::vector<int>{1, 2} : std::vector<int>{1, 8, 32};
  const int most = counts.back();
  const int file = fig.count(1, 5);
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_board_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("QUOR_LOG", (dir + "/service.log").c_str(), 1);
  bool ok = true;
  std::string why;

  // The set: file AP1 of the master's defaults.
  const std::string set = dir + "/van";
  {
    par_db db;
    db.set_master_base(std::string(QUOR_BIN_DIR) + "QUOR_PAR");
    db.set_set_base(set);
    if (db.load(0) != 0 || db.save(file, false) != 0) {
      ok = false;
      why = "the set cannot be made from " + std::string(QUOR_BIN_DIR) + "QUOR_PAR.AP0";
    }
  }

  std::vector<pid_t> sims;
  std::vector<std::string> devices;
  for (int i = 0; ok && i < most; ++i) {
    std::string device;
    const pid_t pid = start_radiosim({"--pace"}, device);
    if (pid > 0) sims.push_back(pid);
    if (pid < 0 || device.empty()) {
      ok = false;
      why = "cannot start " + std::to_string(most) + " radiosims";
      break;
    }
    devices.push_back(device);
  }

  std::vector<run> runs;
  std::vector<double> sim_cpu;
  for (int n : counts) {
    if (!ok) break;
    std::vector<std::string> args = {"--write", set, "--files", std::to_string(file)};
    for (int i = 0; i < n; ++i) args.insert(args.end(), {"--port", devices[static_cast<std::size_t>(i)]});
    double c0 = 0;
    for (int i = 0; i < n; ++i) c0 += process_cpu(sims[static_cast<std::size_t>(i)]);
    const run r = quor_on_terminal(args, dir);
    double c1 = 0;
    for (int i = 0; i < n; ++i) c1 += process_cpu(sims[static_cast<std::size_t>(i)]);
    runs.push_back(r);
    sim_cpu.push_back(c1 - c0);
    if (r.code != 0) {
      ok = false;
      why = "the write into " + std::to_string(n) + " radios ended with " + std::to_string(r.code) + "; see " + dir;
    }
  }
  for (pid_t pid : sims) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  const long n_cores = cores();
  fig.heading("file " + std::string(par_db::extension(file)) +
              " written into radios at once at 9600 baud, against one radio alone:");
  if (!ok) {
    for (std::size_t i = 1; i < counts.size(); ++i)
      fig.unmeasured(std::to_string(counts[i]) + " radios over one, wall time", why);
    fig.unmeasured("CPU of all processes over wall x cores", why);
    fig.unmeasured("board bytes a second", why);
    return fig.finish();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  fig.note("1 radio, wall time", runs[0].wall, "s");
  for (std::size_t i = 1; i < counts.size(); ++i) {
    const std::string n = std::to_string(counts[i]);
    fig.note(n + " radios, wall time", runs[i].wall, "s");
    fig.at_most(n + " radios over one, wall time", runs[i].wall / runs[0].wall, "x", 1.05, 3);
  }
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double all = runs[i].cpu + sim_cpu[i];
    const double share = 100.0 * all / (runs[i].wall * static_cast<double>(n_cores));
    fig.at_most(std::to_string(counts[i]) + " radios: CPU of all processes / (wall x " + std::to_string(n_cores) +
                    " cores)",
                share, "%", 2.0, 3);
    fig.note("  of one core: quor and its children", 100.0 * runs[i].cpu / runs[i].wall, "%");
    fig.note("  of one core: the radiosims", 100.0 * sim_cpu[i] / runs[i].wall, "%");
  }
  // The board of 8 ports (of the largest count in a smoke run).
  std::size_t b = 0;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] == 8 || (fig.smoke() && i + 1 == counts.size())) b = i;
  fig.at_most("board of " + std::to_string(counts[b]) + " ports, bytes a second to its terminal",
              static_cast<double>(runs[b].bytes) / runs[b].wall, "B/s", 1800, 0);
  return fig.finish();
}
