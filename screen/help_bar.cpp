// help_bar: bottom help line filled from the texts it is handed.
#include "screen/help_bar.h"

void help_bar::fill_lines(const std::string &main, const std::string &main_more, const std::string &dialog,
                          const std::string &file_list, const std::string &editor) {
  lines_[0] = main + main_more;
  lines_[1] = dialog;
  lines_[2] = file_list;
  lines_[3] = editor;
  // Cut after joining: 50 and 40 characters leave 79.
  for (std::string &l : lines_)
    if (l.size() > max_len) l.resize(max_len);
}

void help_bar::open_bar() {
  set_pos(24, 0);
  set_size(1, 80);
  colour_set(4);
  open();
  clear();
  show();
  set_cursor(0, 0);
  print_text(lines_[0].c_str());
  index_ = 0;
}

// A bad index leaves both screen and index_ unchanged.
void help_bar::show_line(int index) {
  if (index < 0 || index >= lines) return;
  show();
  clear();
  set_cursor(0, 0);
  print_text(lines_[index].c_str());
  index_ = index;
}
