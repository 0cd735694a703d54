// help_bar: bottom help line filled from the texts it is handed.
#include "screen/help_bar.h"

#include "screen/text_numbers.h"

void help_bar::fill_lines(text_lookup text) {
  static constexpr int line_texts[lines - 1] = {txt_help_dialog, txt_help_file_list, txt_help_editor};
  lines_[0] = std::string(text(txt_help_main)) + text(txt_help_main_more);
  for (int i = 1; i < lines; ++i) lines_[i] = text(line_texts[i - 1]);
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

void help_bar::show_line(int index) {
  if (index < 0 || index >= lines) return;
  show();
  clear();
  set_cursor(0, 0);
  print_text(lines_[index].c_str());
  index_ = index;
}
