// help_bar: the one-line help and status bar on the bottom screen row,
// with its four lines of text.
#pragma once
#include <string>

#include "screen/qv_win.h"

class help_bar : public qv_win {
 public:
  static constexpr int lines = 4;
  static constexpr std::size_t max_len = 79;

  help_bar() = default;

  // Line 0 = `main` directly followed by `main_more`, lines 1..3 = `dialog`,
  // `file_list` and `editor`, each cut at 79 characters.
  void fill_lines(const std::string &main, const std::string &main_more, const std::string &dialog,
                  const std::string &file_list, const std::string &editor);
  // Opens the bar on row 24 (1 x 80, colour set 4) showing line 0.
  void open_bar();
  // Shows the bar with line `index` (0..3; others are ignored).
  void show_line(int index);

  const std::string &line(int index) const { return lines_[index < 0 || index >= lines ? 0 : index]; }
  int index() const { return index_; }

 private:
  std::string lines_[lines];
  int index_ = 0;
};

// The program's help line (defined with the windows in windows.cpp).
extern help_bar the_help;
