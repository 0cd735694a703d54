// The message about set-file lines that a load could not use.
#include "views/load_report.h"

#include <algorithm>
#include <string>

#include "params/par_db.h"
#include "platform/keyboard.h"
#include "screen/text_numbers.h"
#include "shell/txt.h"

namespace {

constexpr int box_cols = 60;

// The last component of a path: the name the technician knows the file by.
std::string last_component(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool report_unused_lines(qv_win &win, const std::vector<int> &files) {
  std::vector<std::string> rows;
  for (int j : files) {
    const int n = the_db.unused_lines(j);
    if (n <= 0) continue;
    const std::string count = ": " + std::to_string(n);
    std::string name = last_component(the_db.file_name(j));
    const std::size_t room = box_cols - 2 - count.size();
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    rows.push_back("  " + name + count);
  }
  if (rows.empty()) return false;

  const int height = static_cast<int>(rows.size()) + 3;
  win.colour_set(7);
  win.set_pos(std::max(1, 12 - height / 2), 40 - box_cols / 2);
  win.set_size(height, box_cols);
  win.framed();
  win.open();
  win.clear();
  win.set_title(text_of(txt_message_title));
  int r = 0;
  win.set_cursor(r++, 0);
  win.print_text(text_of(txt_unused_lines));
  for (const std::string &row : rows) {
    win.set_cursor(r++, 0);
    win.print_text(row.c_str());
  }
  win.set_cursor(r++, 0);
  win.print_text(text_of(txt_unused_lines_end));
  win.set_cursor(r, 0);
  win.print_text(text_of(txt_file_done_hint));
  platform::drain_keys();
  platform::read_key();
  win.close();
  return true;
}
