// The message about set-file lines that a load could not use.
#include "views/load_report.h"

#include <algorithm>
#include <string>

#include "params/par_db.h"
#include "platform/paths.h"
#include "shell/texts/text_numbers.h"
#include "shell/boxes/msg_box.h"
#include "shell/texts/txt.h"

namespace {

constexpr int box_cols = 60;

}  // namespace

bool report_unused_lines(qv_win &win, const std::vector<int> &files) {
  std::vector<std::string> rows{text_of(txt_unused_lines)};
  for (int j : files) {
    const int n = the_db.unused_lines(j), missing = the_db.missing_parameters(j);
    const bool empty = the_db.file_was_empty(j);
    if (n <= 0 && missing <= 0 && !empty) continue;
    // An empty file is said as such; otherwise the count of lines, and the
    // parameters of the master the file did not give a value.
    std::string count = empty ? std::string() : ": " + std::to_string(n);
    if (!empty && missing > 0) count += ", " + text_with(txt_missing_after, {std::to_string(missing)});
    // The last component: the name the technician knows the file by.
    std::string name = platform::paths::split_path(the_db.file_name(j)).name;
    const std::string empty_text = empty ? text_with(txt_file_empty, {""}) : std::string();
    const std::size_t used = empty ? empty_text.size() : count.size();
    const std::size_t room = box_cols - 2 - std::min<std::size_t>(used, box_cols - 10);
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    rows.push_back("  " + (empty ? text_with(txt_file_empty, {name}) : name + count));
  }
  if (rows.size() == 1) return false;

  rows.emplace_back(text_of(txt_unused_lines_end));
  rows.emplace_back(text_of(txt_file_done_hint));
  const int height = static_cast<int>(rows.size());
  show_message(win, std::max(1, 12 - height / 2), height, box_cols, rows);
  return true;
}
