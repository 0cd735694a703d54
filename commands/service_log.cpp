// The service log's place, its line format and its appends.
#include "commands/service_log.h"

#include <algorithm>
#include <cstdio>

#include "params/par_db.h"
#include "platform/files.h"
#include "commands/batch_progress.h"

namespace service_log {

const char *const header =
    "time\toperation\tset\tfiles\tservice_id_written\tservice_id_read\tresult\tdifferences\tport\tidentity\t"
    "identity_row\tlabel";

namespace {

std::string dir_of(const std::string &file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

const char *kind_word(tran_kind k) {
  switch (k) {
    case tran_kind::read: return "read";
    case tran_kind::write: return "write";
    case tran_kind::compare: return "compare";
    case tran_kind::word: return "service-id";
    case tran_kind::history: return "history";
  }
  return "?";
}

}  // namespace

const char *const in_access_word = "programming-mode";

const char *outcome_word(int outcome) {
  switch (outcome) {
    case out_done: return "done";
    case out_no_answer: return "no-answer";
    case out_stopped: return "stopped";
    case out_refused: return "refused";
    case out_differences: return "differences";
    default: return "failed";
  }
}

place place::of(const platform::environment &env) {
  if (!env.log.empty()) return {env.log, false};
  if (!env.state_home.empty() && env.state_home[0] == '/') return {env.state_home + "/quor/service.log", true};
  if (!env.user_home.empty()) return {env.user_home + "/.local/state/quor/service.log", true};
  return {"", true};
}

std::string iso_time(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  long off = tm.tm_gmtoff;
  const char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, off / 3600, off % 3600 / 60);
  return std::string(stamp) + zone;
}

std::string files_text(const std::vector<int> &files) {
  std::string out;
  for (int f : files) {
    if (!out.empty()) out += ',';
    out += par_db::extension(f);
  }
  return out;
}

std::string line(const tran_report &r, const std::string &time) {
  const std::string files = files_text(r.files);
  // The set is a field that must never hold a tab or a line end.
  std::string out = time;
  for (const std::string &col :
       {std::string(kind_word(r.kind)), printable(r.set), files,
        r.wrote_word ? std::to_string(r.written) : std::string(),
        r.read_word ? std::to_string(r.read) : std::string(), std::string(r.left_in_access ? in_access_word : outcome_word(r.outcome)),
        r.differences >= 0 ? std::to_string(r.differences) : std::string(), printable(r.port),
        printable(r.identity), printable(r.identity_row), printable(r.identity_label)}) {
    out += '\t';
    out += col;
  }
  return out;
}

namespace {

// Appends `text` to the log, which is begun with its header and (the
// default one) its directory made where it has none yet; an empty `text`
// only makes sure of that.
bool append_text(const place &log, const std::string &text, std::string &why) {
  const std::string &file = log.file;
  if (file.empty()) {
    why = "no place for the service log: HOME, XDG_STATE_HOME and QUOR_LOG are unset";
    return false;
  }
  if (log.default_place && !platform::files::make_dirs(dir_of(file), 0700)) {
    why = dir_of(file) + ": the directory cannot be made";
    return false;
  }
  return platform::files::append_record(file, std::string(header) + "\n", text, why);
}

}  // namespace

bool ready(const place &log, std::string &why) { return append_text(log, "", why); }

bool append(const place &log, const tran_report &r, std::string &why) {
  return append_text(log, line(r, iso_time(std::time(nullptr))) + "\n", why);
}

bool is_iso_time(std::string_view time) {
  // 2024-05-17T09:41:07+03:00: digits but for the marks at their places.
  constexpr std::string_view form = "0000-00-00T00:00:00+00:00";
  if (time.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const bool digit = time[i] >= '0' && time[i] <= '9';
    if (form[i] == '0' ? !digit : form[i] == '+' ? time[i] != '+' && time[i] != '-' : time[i] != form[i])
      return false;
  }
  return true;
}

bool whole_line(std::string_view line, std::size_t columns) {
  const std::size_t fields = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
  return fields >= columns && is_iso_time(line.substr(0, line.find('\t')));
}

std::size_t drop_torn(const std::string &header, std::vector<std::string> &lines) {
  const std::size_t columns = static_cast<std::size_t>(std::count(header.begin(), header.end(), '\t')) + 1;
  const auto whole = std::remove_if(lines.begin(), lines.end(),
                                    [&](const std::string &l) { return !whole_line(l, columns); });
  const auto torn = static_cast<std::size_t>(lines.end() - whole);
  lines.erase(whole, lines.end());
  return torn;
}

namespace {

// The bytes read from the end of the log at first; doubled while they do
// not hold the lines asked for.
constexpr std::size_t tail_window = 64 * 1024;

}  // namespace

bool tail(const place &log, std::size_t n, std::vector<std::string> &out, std::string &why,
          const std::function<bool(std::string_view)> &keep, std::size_t *torn) {
  out.clear();
  if (torn) *torn = 0;
  const std::string &file = log.file;
  if (file.empty()) return true;
  if (const std::string bad = platform::files::unreadable_reason(file); !bad.empty()) {
    why = file + ": " + bad;
    return false;
  }
  if (!platform::files::file_exists(file)) return true;
  // The first line: the header, unless the log was begun by hand. A header
  // of fewer columns is one of an older program: its lines still read, the
  // new columns come at the end.
  std::string head;
  std::uint64_t size = 0;
  if (!platform::files::read_part(file, 0, 4096, head, size)) {
    why = file + ": cannot be read";
    return false;
  }
  if (size == 0) return true;
  std::string_view first;
  platform::files::line_reader(head).next(first);
  const bool headed = first.rfind("time\toperation\t", 0) == 0;
  // The header's bytes and its line end, which no line of the tail takes.
  std::uint64_t body = 0;
  if (headed) {
    body = first.size();
    if (body < head.size() && head[body] == '\r') ++body;
    if (body < head.size() && head[body] == '\n') ++body;
  }

  // With `torn`, lines torn by a full disk are skipped and counted: those
  // that lack the header's columns or its time.
  const std::size_t columns = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\t')) + 1;
  std::vector<std::string_view> lines;
  std::string data;
  for (std::size_t window = tail_window;; window *= 2) {
    const std::uint64_t span = size - body;
    const std::uint64_t from = span > window ? size - window : body;
    std::uint64_t now = 0;
    if (!platform::files::read_part(file, from, static_cast<std::size_t>(size - from), data, now)) {
      why = file + ": cannot be read";
      return false;
    }
    std::string_view rest(data);
    // Read from the middle of the log: the first line may be cut, and the
    // bytes up to its end are left to a larger window.
    if (from > body) {
      const std::size_t end = rest.find_first_of("\r\n");
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      if (!rest.empty() && rest[0] == '\n' && data[rest.data() - data.data() - 1] == '\r') rest.remove_prefix(1);
    }
    lines.clear();
    if (torn) *torn = 0;
    platform::files::line_reader r(rest);
    std::string_view l;
    while (r.next(l)) {
      if (torn && headed && !whole_line(l, columns)) {
        ++*torn;
        continue;
      }
      if (!keep || keep(l)) lines.push_back(l);
    }
    if (lines.size() >= n || from <= body) break;
  }
  if (headed) out.emplace_back(first);
  const std::size_t skip = lines.size() > n ? lines.size() - n : 0;
  for (std::size_t i = skip; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return true;
}

bool record_keeper::ready(std::string &why) { return service_log::ready(where_, why); }

bool record_keeper::keep(const tran_report &r, std::string &why) { return append(where_, r, why); }

}  // namespace service_log
