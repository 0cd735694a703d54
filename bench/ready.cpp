// The whole program as a technician meets it: quor started in an 80 x 25
// pseudo-terminal (xterm-256color, UTF-8), its screen read from what it
// sends. Figures, each with its target:
//   start-up time to the menu, with the sample master file and with one of
//   5000 parameters (< 50 ms);
//   terminal bytes per scroll step of the parameter view window (< 300);
//   CPU time of the program over the wall time while it reads and compares
//   the radio's files AP1 and AP6 through radiosim at 9600 baud (< 2 %);
//   peak memory of the program over these sessions (< 20 MB).
// The radio read is programmed first with the set of the master's
// defaults: a blank radio holds erased bytes no set can keep. --smoke: one
// start each, fewer scroll steps.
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
#include "bench/figures.h"
#include "bench/process_cpu.h"
#include "bench/program_run.h"
#include "params/par_db.h"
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
      const std::string prog = quor_program();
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

  // What the program sent since the last keys, its escape sequences
  // removed: enough to tell which box stands on the screen.
  std::string text_since_keys() const {
    std::string t;
    for (std::size_t i = seen_; i < out_.size(); ++i) {
      if (out_[i] == '\x1b') {
        while (++i < out_.size() && !(out_[i] >= '@' && out_[i] <= '~' && out_[i] != '['))
          ;
        continue;
      }
      if (static_cast<unsigned char>(out_[i]) >= ' ') t += out_[i];
    }
    return t;
  }

  // CPU seconds quor has used so far (user and system).
  double cpu_seconds() const { return process_cpu_seconds(pid_); }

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

// Writes files AP1 and AP6 of the master's defaults into the radio whose
// contents `state` keeps (radiosim at full speed); why not, or "". The
// security code, which no program writes, is the one the radio came with:
// the sample master's (12345, first 1, second 5, most significant first).
const char *const factory_security_code = "900=00003039010500";
std::string program_radio(const std::string &home, const std::string &cwd, const std::string &state) {
  const std::string set = cwd + "/programmed";
  par_db db;
  db.set_master_base(home + "QUOR_PAR");
  db.set_set_base(set);
  if (db.load(0) != 0 || db.save(1, false) != 0 || db.save(6, false) != 0)
    return "the set of the master's defaults cannot be made";
  std::string device;
  const pid_t sim = start_radiosim({"--state", state, "--mem", factory_security_code}, device);
  if (sim < 0 || device.empty()) {
    if (sim > 0) {
      kill(sim, SIGTERM);
      waitpid(sim, nullptr, 0);
    }
    return "radiosim cannot be started";
  }
  const std::string prog = quor_program();
  const std::string cmd = "QUOR_HOME='" + home + "' QUOR_LOG='" + cwd + "/service.log' '" + prog + "' --write '" +
                          set + "' --files 1,6 --port '" + device + "' >'" + cwd + "/program.out' 2>&1";
  const int rc = std::system(cmd.c_str());
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  if (rc != 0) return "the radio cannot be programmed: see " + cwd + "/program.out";
  return {};
}

// Share of CPU over wall time of quor during a read and a comparison of
// the files ticked at start (AP1 and AP6), in per cent; -1, saying why,
// when they did not complete.
double transfer_cpu_share(const std::string &home, const std::string &cwd, long &peak_kib, double &wall_s,
                          std::string &why) {
  const std::string state = cwd + "/radio.state";
  why = program_radio(home, cwd, state);
  if (!why.empty()) return -1;
  const std::string link = cwd + "/radio";
  std::string device;
  const pid_t sim = start_radiosim({"--pace", "--state", state, "--link", link}, device);
  if (sim < 0 || device.empty()) {
    why = "radiosim cannot be started";
    if (sim > 0) {
      kill(sim, SIGTERM);
      waitpid(sim, nullptr, 0);
    }
    return -1;
  }
  double share = -1;
  why = "the program did not reach its menu";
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
        const bool completed = q.wait_for("Transfer completed.", 60000);
        if (!completed && done) {
          why = "a transfer did not end with \"Transfer completed.\"; see " + cwd + "/screen.txt";
          platform::files::write_file(cwd + "/screen.txt", q.text_since_keys());
        }
        done = done && completed;
        if (!done) break;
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
  bench_figures fig("bench_ready", argc, argv);
  int runs = fig.count(7, 1);
  for (int i = 1; i < argc; ++i)
    if (std::atoi(argv[i]) > 0) runs = std::atoi(argv[i]);
  const std::string root =
      std::filesystem::temp_directory_path() / ("quor_bench_ready_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  setenv("QUOR_LOG", (root + "/service.log").c_str(), 1);
  const std::string big = big_master_text(5000);
  if (big.empty()) {
    fig.unmeasured("every figure", std::string("no master file in ") + QUOR_BIN_DIR);
    return fig.finish();
  }
  const std::string sample_home = make_home(root, "sample", "");
  const std::string big_home = make_home(root, "big", big);
  long peak_kib = 0;

  const double sample_ms = start_up_ms(sample_home, root, runs, peak_kib);
  const double big_ms = start_up_ms(big_home, root, runs, peak_kib);
  fig.heading("start-up to the menu, median of " + std::to_string(runs) + " starts:");
  const char *no_menu = "the menu did not come within 5 s";
  if (sample_ms < 0) fig.unmeasured("sample master file", no_menu);
  else fig.at_most("sample master file", sample_ms, "ms", 50, 1);
  if (big_ms < 0) fig.unmeasured("5000 parameters", no_menu);
  else fig.at_most("5000 parameters", big_ms, "ms", 50, 1);

  // Scrolling: the first group of the 5000-parameter file holds a few
  // hundred parameters; once the bar stands on the window's last row every
  // further step scrolls the window by one line.
  double per_step = -1;
  const int steps = fig.count(100, 20);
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
      std::size_t bytes = 0;
      for (int i = 0; i < steps; ++i) {
        q.send(key_down);
        bytes += q.settle(30);
      }
      per_step = static_cast<double>(bytes) / steps;
    }
    peak_kib = std::max(peak_kib, q.stop());
  }
  fig.heading("parameter view, one scroll step (Down on the last row), mean of " + std::to_string(steps) + ":");
  if (per_step <= 0) fig.unmeasured("terminal bytes", per_step < 0 ? no_menu : "a step sent nothing");
  else fig.at_most("terminal bytes", per_step, "B", 300, 1);

  double transfer_s = 0;
  std::string why;
  const double share = transfer_cpu_share(sample_home, root, peak_kib, transfer_s, why);
  fig.heading("read and compare of AP1 and AP6 through radiosim at 9600 baud:");
  if (share < 0) {
    fig.unmeasured("CPU over wall time", why);
  } else {
    fig.note("wall time", transfer_s, "s", 1);
    fig.at_most("CPU over wall time", share, "%", 2);
  }

  fig.heading("peak memory of quor over these sessions:");
  if (peak_kib <= 0) fig.unmeasured("resident", "no session ended to tell it");
  else fig.at_most("resident", peak_kib / 1024.0, "MB", 20, 1);

  std::error_code ec;
  if (fig.exit_code() == 0) std::filesystem::remove_all(root, ec);
  return fig.finish();
}
