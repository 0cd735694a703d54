// A command run on several ports at once: the parent starts the program
// again for each port, with the same words and that one port, watches the
// children and draws the status board (board.h); a fault on one port cannot
// reach another. At the end one summary line per port goes to the standard
// output, and the exit code is the worst of the ports'.
//
// The channel: a child learns from the environment variable QUOR_BOARD_FD
// the descriptor of a pipe to its parent and writes its progress there, one
// event a line:
//   file TOTAL LABEL     a file begins: the parameters it has, its label
//   done N               parameters done of the file so far
//   end                  the file has ended
//   result CODE DIFFS    the outcome (exit code) and the differences the
//                        command found (-1: none compared)
//   identity TEXT        the radio's identity, shown on its line
// Its standard output and error go to the parent on pipes of their own,
// and the parent shows each line with its port before it.
#pragma once
#include <string>
#include <vector>

#include "shell/commands/batch_args.h"

// In a child of a parent that runs several ports: from now on the progress
// goes to the channel. False (and nothing changes) in any other process.
bool join_board();

// True when the command is to run on several ports: more than one --port,
// or a pattern among them.
bool several_ports(const batch_args &a);

// Runs the command of `words` (after the program name `argv0`) once per
// port of `a`, all at the same time. Returns the worst exit code; after a
// stop signal, every port stopped in order, ends the program by it.
int run_ports(const std::string &argv0, const std::vector<std::string> &words, const batch_args &a);

// The words of the child for `port`: `words` without their ports, the set
// of --read renamed to `set`, then "--port PORT".
std::vector<std::string> port_words(const std::vector<std::string> &words, const std::string &port,
                                    const std::string &set);

// The sets that --read saves the radios on `ports` as when there are
// several: `set` with "-" and the last component of the port's path after
// it (fleet/van on /dev/ttyUSB0 is fleet/van-ttyUSB0); where two ports end
// in the same name, each of them with its whole path, its slashes as "-"
// and without a leading /dev/ (fleet/van-serial-by-path-...-port0).
std::vector<std::string> port_sets(const std::string &set, const std::vector<std::string> &ports);

// How one port ended, and the summary line of it: the port, the result
// word (as the service log has it), the exit code, the differences ("-"
// when none were compared), the time taken and the set ("-" for none),
// separated by tabs.
struct port_end {
  int code = -1;    // the exit code, -1 when a signal ended it
  int signal = 0;   // the signal that ended it
  int differences = -1;
  long long ms = 0;
};
// The exit code a port counts with: its own, 2 (stopped) for a signal;
// one beyond the documented ones counts as 5.
int port_code(const port_end &e);
std::string port_word(const port_end &e);
std::string summary_line(const std::string &port, const port_end &e, const std::string &set);
