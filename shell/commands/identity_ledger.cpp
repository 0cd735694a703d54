// The identity table's ledger: its lines, and the claim of a row under its
// lock.
#include "shell/commands/identity_ledger.h"

#include <algorithm>
#include <ctime>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "shell/commands/batch_progress.h"
#include "shell/commands/service_log.h"

namespace identity_ledger {

const char *const header = "row\tlabel\ttime\tport\tidentity_before\tidentity_after\tresult";

namespace {

std::string header_line() { return std::string(header) + "\n"; }

bool released(std::string_view result) {
  const auto blank = result.rfind(' ');
  return result.substr(blank == std::string_view::npos ? 0 : blank + 1) == "released";
}

int first_free(std::string_view text, const std::vector<int> &rows) {
  const std::vector<int> given = given_rows(text);
  for (int r : rows)
    if (std::find(given.begin(), given.end(), r) == given.end()) return r;
  return 0;
}

}  // namespace

std::string path_of(const std::string &table) { return table + ".ledger"; }

std::string line(const entry &e, const std::string &time) {
  std::string out = std::to_string(e.row);
  // Fields that come from outside never hold a tab or a line end.
  for (const std::string &f : {e.label, time, e.port, e.before, e.after, e.result}) {
    out += '\t';
    out += printable(f);
  }
  return out;
}

std::vector<int> given_rows(std::string_view text) {
  std::vector<int> out;
  for (const row_state &s : latest(text))
    if (!released(s.last.result)) out.push_back(s.last.row);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<row_state> latest(std::string_view text) {
  std::vector<row_state> out;
  platform::files::line_reader lines(text);
  bool first = true;
  for (std::string_view l; lines.next(l); first = false) {
    if (first && l == header) continue;
    std::vector<std::string> f;
    for (std::size_t at = 0;;) {
      const auto tab = l.find('\t', at);
      f.emplace_back(l.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (f[0].empty() || f[0].size() > 9 || !std::all_of(f[0].begin(), f[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    f.resize(7);
    const int row = std::stoi(f[0]);
    auto at = std::find_if(out.begin(), out.end(), [&](const row_state &s) { return s.last.row == row; });
    if (at == out.end()) at = out.insert(out.end(), row_state{});
    at->last = entry{row, f[1], f[3], f[4], f[5], f[6]};
    at->time = f[2];
    ++at->lines;
  }
  return out;
}

std::string state_of(const std::string &result) {
  if (released(result)) return "released";
  return result == "done" ? "done" : "claimed";
}

bool next_free(const std::string &table, const std::vector<int> &rows, int &row, std::string &why) {
  std::string text;
  const std::string path = path_of(table);
  if (platform::files::file_exists(path) && !platform::files::read_file(path, text)) {
    why = path + ": cannot be read";
    return false;
  }
  row = first_free(text, rows);
  return true;
}

bool claim(const std::string &table, const std::vector<int> &rows, int wanted,
           const std::function<entry(int row)> &claim, int &got, std::string &why) {
  got = 0;
  platform::files::locked_file ledger;
  std::string text;
  if (!ledger.open(path_of(table), header_line(), why) || !ledger.read_all(text, why)) return false;
  const int row = wanted > 0 ? wanted : first_free(text, rows);
  if (row == 0) return true;
  if (!ledger.append(line(claim(row), service_log::iso_time(std::time(nullptr))) + "\n", why)) return false;
  got = row;
  return true;
}

bool record(const std::string &table, const entry &e, std::string &why) {
  platform::files::locked_file ledger;
  return ledger.open(path_of(table), header_line(), why) &&
         ledger.append(line(e, service_log::iso_time(std::time(nullptr))) + "\n", why);
}

}  // namespace identity_ledger
