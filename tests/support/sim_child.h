// Test scaffolding: radiosim as a child process on its own pseudo-terminal,
// linked into a private directory and logging every frame there, and
// radiosim run to its end for its exit code and output.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/radiosim_spawn.h"
#include "tests/support/sim_log.h"
#include "tests/support/temp_dir.h"

class sim_child {
 public:
  // Starts radiosim with `args` plus --link DIR/radio --log DIR/sim.log and
  // waits until it has printed its device.
  sim_child(const temp_dir &dir, std::vector<std::string> args)
      : link_(dir / "radio"), log_(dir / "sim.log") {
    std::vector<std::string> words = {"--link", link_, "--log", log_};
    words.insert(words.end(), args.begin(), args.end());
    pid_ = start_radiosim(words, device_);
    if (pid_ < 0) {
      ADD_FAILURE() << "radiosim cannot be started";
      return;
    }
    // An empty device means radiosim gave up before it printed one.
    if (device_.empty()) ADD_FAILURE() << "radiosim printed no device";
  }
  ~sim_child() { stop(); }
  sim_child(const sim_child &) = delete;
  sim_child &operator=(const sim_child &) = delete;

  // The link to the device, for QUOR_COM1.
  const std::string &link() const { return link_; }
  const std::string &device() const { return device_; }
  const std::string &log_path() const { return log_; }
  pid_t pid() const { return pid_; }
  // The frame lines of the log so far, and every line of it.
  std::vector<std::string> frames() const { return sim_log_frames(log_); }
  std::vector<std::string> log_lines() const { return sim_log_lines(log_); }

  // Ends radiosim (the other side of the line goes away).
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int st = 0;
    while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  std::string link_, log_, device_;
  pid_t pid_ = -1;
};

// Runs radiosim to its end with `args`; its exit code and its standard
// output and error together.
struct sim_run {
  int code = -1;
  std::string output;
};
inline sim_run run_radiosim(std::vector<std::string> args) {
  sim_run r;
  int out = -1;
  const pid_t pid = spawn_radiosim(std::move(args), true, out);
  if (pid < 0) return r;
  char buf[512];
  ssize_t n;
  while ((n = read(out, buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
  close(out);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
