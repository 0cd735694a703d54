// The whole program as a technician meets it: quor started in an 80 x 25
// pseudo-terminal (xterm-256color, UTF-8), its screen read from what it
// sends. Figures, each with its target:
//   start-up time to the menu, with the sample master file and with one of
//   5000 parameters (< 50 ms);
//   terminal bytes per scroll step of the parameter view window (< 300);
//   CPU time of the program over the wall time while it reads and compares
//   the radio's files AP1 and AP6 through radiosim at 9600 baud (< 2 %);
//   peak memory of the program over these sessions (< 20 MB).
#include <poll.h>
#include <pty.h>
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

#include "bench/big_master.h"
#include "platform/files.h"
#include "tests/support/radiosim_spawn.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ms_between(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Keys as xterm sends them.
const std::string key_down = "\x1b[B";
const std::string key_alt_f1 = "\x1b[1;3P";
const std::string key_f5 = "\x1b[15~";
const std::string key_f7 = "\x1b[18~";

// quor on a pseudo-terminal of its own.
class quor_pty {
 public:
  ~quor_pty() { stop(); }

  // Starts quor with the program directory `home`, in the directory `cwd`,
  // with COM1 on the device `com1`.
  bool start(const std::string &home, const std::string &cwd,
             const std::string &com1 = "/dev/null/no-radio") {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = clock_type::now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("QUOR_HOME", home.c_str(), 1);
      setenv("QUOR_COM1", com1.c_str(), 1);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      const std::string prog = std::string(QUOR_BIN_DIR) + "quor";
      execl(prog.c_str(), prog.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    return true;
  }

  // Reads until `text` has come (true) or `limit_ms` passed (false).
  bool wait_for(const std::string &text, int limit_ms) {
    const auto end = clock_type::now() + std::chrono::milliseconds(limit_ms);
    while (out_.find(text, seen_) == std::string::npos) {
      const int left = static_cast<int>(ms_between(clock_type::now(), end));
      if (left <= 0 || !read_some(left)) return false;
    }
    return true;
  }

  // Reads until nothing has come for `quiet_ms`; the bytes read.
  std::size_t settle(int quiet_ms) {
    const std::size_t before = out_.size();
    while (read_some(quiet_ms)) {
    }
    return out_.size() - before;
  }

  void send(const std::string &keys) {
    seen_ = out_.size();
    if (write(fd_, keys.data(), keys.size()) < 0) std::perror("bench_ready: write");
  }

  // Milliseconds from the start to the moment `text` first came.
  double time_to(const std::string &text, int limit_ms) {
    if (!wait_for(text, limit_ms)) return -1;
    return ms_between(started_, last_read_);
  }

  // CPU seconds quor has used so far (user and system).
  double cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name in parentheses; utime and stime are the
    // 12th and 13th of them.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream f(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && (f >> field); ++i)
      if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Ends quor and gives its peak memory in KiB (0 when unknown).
  long stop() {
    if (pid_ <= 0) return 0;
    kill(pid_, SIGTERM);
    // Read on while it restores the terminal, so it never blocks on output.
    for (int i = 0; i < 100; ++i) {
      int st = 0;
      rusage ru{};
      const pid_t r = wait4(pid_, &st, WNOHANG, &ru);
      if (r == pid_) {
        pid_ = -1;
        close(fd_);
        fd_ = -1;
        return ru.ru_maxrss;
      }
      read_some(20);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    close(fd_);
    fd_ = -1;
    return 0;
  }

 private:
  bool read_some(int wait_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    last_read_ = clock_type::now();
    out_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
  std::size_t seen_ = 0;
  clock_type::time_point started_, last_read_;
};

// A program directory: the shipped files, with `master` as QUOR_PAR.AP0
// when it is not empty.
std::string make_home(const std::string &root, const std::string &name, const std::string &master) {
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

// The menu bar's last title: drawn when the menu loop takes over.
const char *const menu_ready = "Options";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// Median start-up time over `runs` starts; the largest peak memory seen.
double start_up_ms(const std::string &home, const std::string &cwd, int runs, long &peak_kib) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    quor_pty q;
    if (!q.start(home, cwd)) return -1;
    const double t = q.time_to(menu_ready, 5000);
    if (t < 0) return -1;
    times.push_back(t);
    q.settle(50);
    peak_kib = std::max(peak_kib, q.stop());
  }
  return median(times);
}

// radiosim at 9600-baud pace, its device linked to `link`; its pid or -1.
// radiosim makes the link before it prints its device.
pid_t start_paced_radiosim(const std::string &link) {
  std::string device;
  const pid_t pid = start_radiosim({"--pace", "--link", link}, device);
  if (pid > 0 && device.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Share of CPU over wall time of quor during a read and a comparison of
// the files ticked at start (AP1 and AP6), in per cent.
double transfer_cpu_share(const std::string &home, const std::string &cwd, long &peak_kib, double &wall_s) {
  const std::string link = cwd + "/radio";
  const pid_t sim = start_paced_radiosim(link);
  if (sim < 0) return -1;
  double share = -1;
  {
    quor_pty q;
    if (q.start(home, cwd, link) && q.wait_for(menu_ready, 5000)) {
      q.settle(100);
      double cpu = 0, wall = 0;
      bool done = true;
      for (const std::string &key : {key_f5, key_f7}) {
        q.send(key);
        q.settle(200);
        const double c0 = q.cpu_seconds();
        const auto t0 = clock_type::now();
        q.send("\r");  // Start
        done = done && q.wait_for("Transfer completed.", 180000);
        wall += ms_between(t0, clock_type::now()) / 1000;
        cpu += q.cpu_seconds() - c0;
        q.send(" ");  // the closing message
        q.settle(200);
      }
      if (done && wall > 0) share = 100 * cpu / wall;
      wall_s = wall;
    }
    peak_kib = std::max(peak_kib, q.stop());
  }
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  return share;
}

}  // namespace

int main(int argc, char **argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string root =
      std::filesystem::temp_directory_path() / ("quor_bench_ready_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  const std::string big = big_master_text(5000);
  if (big.empty()) {
    std::fprintf(stderr, "bench_ready: no master file in %s\n", QUOR_BIN_DIR);
    return 1;
  }
  const std::string sample_home = make_home(root, "sample", "");
  const std::string big_home = make_home(root, "big", big);
  long peak_kib = 0;
  bool ok = true;

  const double sample_ms = start_up_ms(sample_home, root, runs, peak_kib);
  const double big_ms = start_up_ms(big_home, root, runs, peak_kib);
  std::printf("start-up to the menu, median of %d starts:\n", runs);
  std::printf("  sample master file       %7.1f ms (target < 50 ms)\n", sample_ms);
  std::printf("  5000 parameters          %7.1f ms (target < 50 ms)\n", big_ms);
  ok = ok && sample_ms >= 0 && big_ms >= 0 && sample_ms < 50 && big_ms < 50;

  // Scrolling: the first group of the 5000-parameter file holds a few
  // hundred parameters; once the bar stands on the window's last row every
  // further step scrolls the window by one line.
  double per_step = -1;
  {
    quor_pty q;
    if (q.start(big_home, root) && q.wait_for(menu_ready, 5000)) {
      q.settle(100);
      q.send(key_alt_f1);
      q.settle(200);
      for (int i = 0; i < 40; ++i) {
        q.send(key_down);
        q.settle(30);
      }
      const int steps = 100;
      std::size_t bytes = 0;
      for (int i = 0; i < steps; ++i) {
        q.send(key_down);
        bytes += q.settle(30);
      }
      per_step = static_cast<double>(bytes) / steps;
    }
    peak_kib = std::max(peak_kib, q.stop());
  }
  std::printf("parameter view, one scroll step (Down on the last row), mean of 100:\n");
  std::printf("  terminal bytes           %7.1f (target < 300)\n", per_step);
  ok = ok && per_step > 0 && per_step < 300;

  double transfer_s = 0;
  const double share = transfer_cpu_share(sample_home, root, peak_kib, transfer_s);
  std::printf("read and compare of AP1 and AP6 through radiosim at 9600 baud (%.1f s):\n", transfer_s);
  std::printf("  CPU over wall time       %7.2f %% (target < 2 %%)\n", share);
  ok = ok && share >= 0 && share < 2;

  const double peak_mb = peak_kib / 1024.0;
  std::printf("peak memory of quor over these sessions:\n");
  std::printf("  resident                 %7.1f MB (target < 20 MB)\n", peak_mb);
  ok = ok && peak_kib > 0 && peak_mb < 20;

  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return ok ? 0 : 1;
}
