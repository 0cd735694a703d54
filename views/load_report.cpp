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
    const int n = the_db.unused_lines(j);
    if (n <= 0) continue;
    const std::string count = ": " + std::to_string(n);
    // The last component: the name the technician knows the file by.
    std::string name = platform::paths::split_path(the_db.file_name(j)).name;
    const std::size_t room = box_cols - 2 - count.size();
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    rows.push_back("  " + name + count);
  }
  if (rows.size() == 1) return false;

  rows.emplace_back(text_of(txt_unused_lines_end));
  rows.emplace_back(text_of(txt_file_done_hint));
  const int height = static_cast<int>(rows.size());
  show_message(win, std::max(1, 12 - height / 2), height, box_cols, rows);
  return true;
}
