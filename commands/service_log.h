// The service log: one tab-separated line for every transfer command, from
// the screen or from a command without it, appended to service.log in the
// user's state directory (or the file QUOR_LOG names), so that afterwards
// it can be shown which radio got what. Lines are only ever appended.
#pragma once
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tran_report.h"
#include "platform/environment.h"

namespace service_log {

// The first line of a new log: the names of the columns.
extern const char *const header;

// Where the log is, from the program's environment: the file QUOR_LOG
// names when it is set and not empty; otherwise service.log in quor/ below
// $XDG_STATE_HOME (when that is an absolute path) or below ~/.local/state,
// whose directory is made on demand. No file when none can be named.
struct place {
  std::string file;
  bool default_place = false;
  static place of(const platform::environment &env);
};

// A time in ISO 8601 form, local time with its offset from UTC:
// 2024-05-17T09:41:07+03:00.
std::string iso_time(std::time_t t);

// The word of an outcome in the log: done, no-answer, stopped, refused,
// differences, failed.
const char *outcome_word(int outcome);
// The word of a transfer that left the radio perhaps in its programming
// mode (an access end never acknowledged), whatever its outcome.
extern const char *const in_access_word;

// Set files as the files column shows them: "AP1,AP6".
std::string files_text(const std::vector<int> &files);

// The line of a report (without its line end), stamped with `time`.
std::string line(const tran_report &r, const std::string &time);

// Makes sure the log can be appended to: its directory made (the default
// one only), the file started with its header. False, saying why.
bool ready(const place &log, std::string &why);

// Appends the line of `r`, stamped now. False, saying why.
bool append(const place &log, const tran_report &r, std::string &why);

// The header and the last `n` lines after it; no lines when there is no
// log yet. False, saying why, when the log exists but cannot be read. The
// log is read from its end, as far back as those lines go: the time does
// not grow with the log. With `keep`, only the lines it takes count (and
// come out); the header is never given to it. With `torn`, lines torn by a
// full disk (see whole_line) are left out and counted there.
bool tail(const place &log, std::size_t n, std::vector<std::string> &out, std::string &why,
          const std::function<bool(std::string_view)> &keep = {}, std::size_t *torn = nullptr);

// Whether `s` is a time as iso_time writes it.
bool is_iso_time(std::string_view s);

// Whether `line` of a log whose header has `columns` columns is a whole
// line, not one torn by a full disk: it has the header's columns at least
// and begins with a time as iso_time writes it.
bool whole_line(std::string_view line, std::size_t columns);
// Takes the torn lines out of `lines` (a log's lines after its header
// `header`) and returns how many there were.
std::size_t drop_torn(const std::string &header, std::vector<std::string> &lines);

// The log at `where` as the keeper of the transfer box's records.
class record_keeper : public tran_record {
 public:
  explicit record_keeper(place where) : where_(std::move(where)) {}
  bool ready(std::string &why) override;
  bool keep(const tran_report &r, std::string &why) override;

 private:
  place where_;
};

}  // namespace service_log
