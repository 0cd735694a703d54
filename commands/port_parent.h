// The parent of a command run on several ports: one child per port, their
// output, errors and channel read as lines onto the status board, a stop
// signal that reached the parent alone handed on to every port once, and
// at the end a summary line per port and the totals (or, with --json, one
// document for all the ports). What it does with processes goes through
// port_processes, so that a test can hand it children of its own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/children.h"
#include "commands/batch_args.h"
#include "commands/board.h"

// Starting the children, reading their pipes, their ends and the stop
// signals, as the parent needs them (platform/children.h does them for the
// program).
class port_processes {
 public:
  virtual ~port_processes() = default;
  // From now on the stop signals are caught; the descriptor that wakes a
  // wait when one comes.
  virtual int catch_signals() = 0;
  // The program started again with `words`; false, saying why.
  virtual bool start(const std::vector<std::string> &words, platform::child_process &c, std::string &why) = 0;
  // Which of `fds` have input or were closed, after at most `timeout_ms`.
  virtual void wait_input(const std::vector<int> &fds, int timeout_ms, std::vector<bool> &ready) = 0;
  // What `fd` has, appended to `into`; at its end `fd` becomes -1.
  virtual void read_input(int &fd, std::string &into) = 0;
  // The end of child `pid`: its exit code, or -1 and the signal.
  virtual void wait_end(int pid, int &code, int &signal) = 0;
  virtual void send_signal(int pid, int sig) = 0;
  // The first stop signal caught; 0 while none came.
  virtual int relayed_signal() = 0;
};

class port_parent {
 public:
  // The command `a` of `words` run through `processes`; the board on `err`
  // (drawn in place when `live`; `out_on_terminal`: `out` shows on the same
  // terminal), the results on `out`; times from `clock` (the monotonic
  // clock unless given).
  port_parent(const batch_args &a, std::vector<std::string> words, port_processes &processes, std::FILE *out,
              std::FILE *err, bool live, bool out_on_terminal, port_board::clock_fn clock = nullptr);

  // Runs a child for each of `ports` until all have ended; the exit code
  // of the worst. The caller ends by a stop signal that came
  // (port_processes::relayed_signal) once this returns.
  int run(const std::vector<std::string> &ports);

 private:
  const batch_args &a_;
  std::vector<std::string> words_;
  port_processes &processes_;
  std::FILE *out_;
  port_board board_;
  port_board::clock_fn clock_;
};
