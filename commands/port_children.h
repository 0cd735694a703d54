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
//   identity TEXT        the radio's identity, as the service log has it
//   set NAME             the set a read saved the radio as
//   row N LABEL          the identity table's row the radio got (0: none left)
// Its standard output and error go to the parent on pipes of their own,
// and the parent shows each line with its port before it; with --json it
// gathers the output instead and prints one document for all the ports.
#pragma once
#include <string>
#include <vector>

#include "commands/batch_args.h"
#include "platform/environment.h"

#include <cstdio>

// In a child of a parent that runs several ports: the channel to the
// parent, for the progress (batch_progress::report_to); the caller closes
// it. Null in any other process.
std::FILE *join_board();

// True when the command is to run on several ports: more than one --port,
// or a pattern among them; or under --json a read or a write, whose
// document is the summary of its ports (without --port, of the configured
// one).
bool several_ports(const batch_args &a);

// Runs the command of `words` (after the program name `argv0`) once per
// port of `a`, all at the same time. Returns the worst exit code; after a
// stop signal, every port stopped in order, ends the program by it.
int run_ports(const std::string &argv0, const std::vector<std::string> &words, const batch_args &a,
              const platform::environment &env);

// The words of the child for `port`: `words` without their ports (and
// without --json for a read or a write, whose summary the parent gives),
// the set of --read renamed to `set`, then "--port PORT".
std::vector<std::string> port_words(const std::vector<std::string> &words, const std::string &port,
                                    const std::string &set);

// The sets that --read saves the radios on `ports` as when there are
// several and a radio's identity cannot name its set: `set` with "-" and
// the last component of the port's path after it (fleet/van on
// /dev/ttyUSB0 is fleet/van-ttyUSB0); where two ports end in the same
// name, each of them with its whole path, its slashes as "-" and without a
// leading /dev/ (fleet/van-serial-by-path-...-port0).
std::vector<std::string> port_sets(const std::string &set, const std::vector<std::string> &ports);

// In the child of `port`, the `set` that port_sets gave it without the
// port's part: the set the command was given. Empty when `set` is none of
// port_sets'.
std::string set_of_port_set(const std::string &set, const std::string &port);

// How one port ended, and the summary line of it: the port, the result
// word (as the service log has it), the exit code, the differences ("-"
// when none were compared), the time taken, the set ("-" for none) and the
// radio's identity as the service log has it ("-" where it was not read),
// separated by tabs.
struct port_end {
  int code = -1;    // the exit code, -1 when a signal ended it
  int signal = 0;   // the signal that ended it
  int differences = -1;
  long long ms = 0;
  std::string identity;  // "20=12 1201;24=..."; empty where not read
  // The identity table's row the radio got (-1: none was left, 0: none
  // asked for) and its label.
  int row = 0;
  std::string label;
};
// The exit code a port counts with: its own, 2 (stopped) for a signal;
// one beyond the documented ones counts as 5.
int port_code(const port_end &e);
std::string port_word(const port_end &e);
std::string summary_line(const std::string &port, const port_end &e, const std::string &set);
// The summary line ends with the row and its label ("-" for none), after
// the fields scripts may read first.

// How bad an outcome is, for the exit code of several ports: a port
// killed, or failed on the computer, is worst, then one whose radio
// refused, then one whose radio did not answer, then one whose radio
// differs, then one stopped, then one for which no row was left, then one
// done.
int port_rank(const port_end &e);
// The exit code of the worst of the ports.
int worst_code(const std::vector<port_end> &ends);
// The line after the summary lines: "total", the ports, and how many of
// them ended each way.
std::string totals_line(const std::vector<port_end> &ends);

// The identity as the board shows it: its values alone, "12 1201;12 2201".
std::string identity_values(const std::string &identity);
