// The printer of a command's results: one gives them as plain lines, the
// other (--json) as one JSON document; the handlers hand their results to
// whichever their run has and never ask which it is.
#pragma once
#include <memory>
#include <string>

#include "commands/command_output.h"
#include "commands/command_results.h"

class result_printer {
 public:
  virtual ~result_printer() = default;
  virtual void check(const check_result &r) = 0;
  virtual void compare(const compare_result &r) = 0;
  virtual void transfer(const transfer_result &r) = 0;
  virtual void dry_run(const dry_run_result &r) = 0;
  virtual void service_id(const service_id_result &r) = 0;
  virtual void history(const history_result &r) = 0;
  virtual void log(const log_result &r) = 0;
  virtual void sets(const sets_result &r) = 0;
  virtual void diff(const diff_result &r) = 0;
  virtual void ports(const ports_result &r) = 0;
  virtual void ledger(const ledger_result &r) = 0;
  virtual void identities_load(const identities_load_result &r) = 0;
  virtual void fields(const fields_result &r) = 0;
  // A command `command` that ended with `code` without its results: under
  // --json the document of its failure, with its first message.
  virtual void failure(const std::string &command, int code) = 0;
};

// The printer of plain lines, and the printer of JSON documents, onto `out`.
std::unique_ptr<result_printer> plain_printer(command_output &out);
std::unique_ptr<result_printer> json_printer(command_output &out);

// The lines of a file's check: each thing found, or with `whole_line` the
// line of a whole file; in code page 437.
std::vector<std::string> check_lines(const file_check &f, bool whole_line);

// A port's state as --ports gives it: "free", "busy", "unknown".
const char *port_use_word(platform::port_use u);

// Ascending numbers as the command line gives them: "10,12,30-31,716".
std::string number_ranges(std::vector<int> numbers);

// A difference as --compare prints it.
std::string difference_text(const difference_value &d, bool utf8);
