// Multi-line editor: a text of up to five display lines of 60 columns with
// line breaks (the description of a parameter set), in insert mode.
#pragma once
#include <vector>

#include "controls/text_editor.h"

class mledit_box : public text_editor<305> {
 public:
  static constexpr int LINES = 5;
  static constexpr int WIDTH = 60;
  static constexpr int ROOM = 300;  // line * 60 + column must stay below this to insert

  // One display line: where it starts in the text and how many characters
  // it shows (its line break, if any, not counted).
  struct span {
    int start;
    int len;
  };

  mledit_box();
  void draw() override;
  key_code run() override;
  void set_width(std::uint16_t w) override { line_width_ = static_cast<std::int16_t>(w); }
  void set_limit(std::uint16_t n) override { max_len_ = static_cast<std::int16_t>(n); }
  void set_text(const char *t) override;

  int line() const { return line_; }
  int column() const { return column_; }
  int stored_width() const { return line_width_; }
  int stored_limit() const { return max_len_; }

  // The display lines of a text: a line ends after a line break or after its
  // 60th character, and a break right after a 60-character line belongs to
  // that line. When the text ends a line, an empty line follows for the
  // position after it.
  static std::vector<span> layout(const char *text);

 private:
  void locate();  // line and column from the index
  int line_of(int pos) const;
  int end_index() const override;
  int in_line(int target_line, int col) const;
  bool key(key_code k) override;
  void insert(char c);
  void place();

  std::int16_t line_width_ = WIDTH;  // stored only
  std::int16_t column_ = 0;
  std::int16_t line_ = 0;
  std::int16_t max_len_ = ROOM;  // stored only
};
