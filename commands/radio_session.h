// A command's talk with the radio through the transfer driver: the
// service log made ready, the radio's identity read first, the files run
// as an operation with their progress, the engine's result turned into the
// command's outcome (and said), and the log line at the end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "commands/command_context.h"
#include "commands/identity_ledger.h"

class radio_session {
 public:
  explicit radio_session(command_context &c) : c_(c) {}

  // The service log ready for the line of the command; false (said) when not.
  bool log_ready();
  // The radio's identity parameters, read on their own (only they, file by
  // file) before anything else; the set's values are put back.
  int read_identity();
  // The start of a command that reads the radio only: the log ready, no
  // stop yet, the identity read. out_done to go on, else the command's
  // outcome (a stop is logged).
  int radio_only(tran_kind kind);
  // The files through the driver as an operation `kind`, with their
  // progress; the command's outcome.
  int run_files(tran_kind kind, const std::vector<int> &files, transfer_listener::options o = {});
  // The command's outcome of an engine result `r` (`go_on` 0: a question
  // was answered No), its reason said.
  int engine_outcome(int r, int go_on);
  // A comparison whose differences are kept, counted for the log and make
  // the outcome.
  int count_differences(const std::vector<int> &files);
  // The log line of a command that began a transfer, and its outcome: a
  // line that cannot be appended makes it a failure, for the record is lost.
  int finish(int outcome);

  // The identity read: the values alone (for names of files), as the
  // ledger keeps them, and "20=12 345;24=..." in the report.
  const std::vector<std::string> &identity_values() const { return identity_values_; }
  const identity_ledger::number_values &identity_read() const { return identity_read_; }
  // The differences kept by the comparisons so far.
  std::vector<difference_value> differences;

 private:
  command_context &c_;
  std::vector<std::string> identity_values_;
  identity_ledger::number_values identity_read_;
};
