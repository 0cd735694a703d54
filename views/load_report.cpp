// The message about set-file lines that a load could not use.
#include "views/load_report.h"

#include <algorithm>
#include <string>

#include "params/par_db.h"
#include "platform/paths.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/txt.h"

namespace {

constexpr int box_cols = 60;
constexpr int most_findings = 8;

// A finding as a row: "AP1 line 2: parameter 10 holds 99, outside 0..3".
std::string finding_text(int j, const par_db::load_finding &f) {
  const std::string name = par_db::extension(j);
  const std::string at = std::to_string(f.line);
  if (f.kind == par_db::load_finding::unknown_parameter) return text_with(txt_unknown_parameter, {name, at, f.num});
  return text_with(txt_value_out_of_bounds, {name, at, f.num, f.value, f.bounds});
}

}  // namespace

std::vector<std::string> finding_rows(const std::vector<int> &files, int cols, int most) {
  std::vector<std::string> rows;
  int count = 0;
  for (int j : files)
    for (const par_db::load_finding &f : the_db.findings(j)) {
      if (++count > most) continue;
      std::string row = finding_text(j, f);
      // Control characters of a damaged line would reach the terminal.
      for (char &c : row)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      if (static_cast<int>(row.size()) > cols) row = row.substr(0, static_cast<std::size_t>(cols - 3)) + "...";
      rows.push_back(row);
    }
  if (count > most) rows.push_back("... (" + std::to_string(count) + ")");
  return rows;
}

bool write_despite_findings(const std::vector<int> &files) {
  constexpr int cols = 76;
  std::vector<std::string> rows{text_of(txt_write_findings)};
  for (const std::string &r : finding_rows(files, cols - 4, most_findings)) rows.push_back("  " + r);
  if (rows.size() == 1) return true;
  rows.emplace_back(text_of(txt_write_findings_question));
  const int height = static_cast<int>(rows.size());
  qv_error win;
  return ask_rows(win, std::max(1, 12 - height / 2), height, cols, rows) == 0;
}

bool report_unused_lines(qv_win &win, const std::vector<int> &files) {
  std::vector<std::string> rows{text_of(txt_unused_lines)};
  for (int j : files) {
    const int n = the_db.unused_lines(j), missing = the_db.missing_parameters(j);
    const bool empty = the_db.file_was_empty(j);
    const std::vector<std::string> found = finding_rows({j}, box_cols - 4, most_findings);
    if (n <= 0 && missing <= 0 && !empty) {
      for (const std::string &r : found) rows.push_back("  " + r);
      continue;
    }
    // An empty file is said as such; otherwise the count of lines, and the
    // parameters of the master the file did not give a value.
    std::string count = empty ? std::string() : ": " + std::to_string(n);
    if (!empty && missing > 0) count += ", " + text_with(missing == 1 ? txt_missing_one_after : txt_missing_after, {std::to_string(missing)});
    // The last component: the name the technician knows the file by.
    std::string name = platform::paths::split_path(the_db.file_name(j)).name;
    const std::string empty_text = empty ? text_with(txt_file_empty, {""}) : std::string();
    const std::size_t used = empty ? empty_text.size() : count.size();
    const std::size_t room = box_cols - 2 - std::min<std::size_t>(used, box_cols - 10);
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    rows.push_back("  " + (empty ? text_with(txt_file_empty, {name}) : name + count));
    for (const std::string &r : found) rows.push_back("  " + r);
  }
  if (rows.size() == 1) return false;

  rows.emplace_back(text_of(txt_unused_lines_end));
  rows.emplace_back(text_of(txt_file_done_hint));
  const int height = static_cast<int>(rows.size());
  show_message(win, std::max(1, 12 - height / 2), height, box_cols, rows);
  return true;
}
