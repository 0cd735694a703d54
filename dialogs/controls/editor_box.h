// Editor box: a flowing text of up to 100 characters shown as 4 lines of 25,
// edited in insert mode with a free cursor.
#pragma once
#include "dialogs/controls/dialog.h"

class editor_box : public dialog {
 public:
  static constexpr int TEXT_MAX = 101;
  static constexpr int SHOWN_LINES = 4;
  static constexpr int SHOWN_WIDTH = 25;

  editor_box();
  void draw() override;
  key_code run() override;
  void leave() override;
  void set_width(std::uint16_t w) override;
  void set_limit(std::uint16_t n) override;
  void set_text(const char *t) override;
  char *get_text() override { return text_; }
  std::int16_t kind() override { return KIND_EDITOR; }
  void set_upper(std::uint8_t on) override { upper_ = on; }

  int index() const { return index_; }
  int line_count() const { return lines_; }

 private:
  int len() const;
  int end_index() const;
  void place();
  // Acts on one key; returns true when the key ends editing.
  bool key(key_code k, const char *kept);
  void insert(char c);

  char text_[TEXT_MAX + 1] = {};
  std::int16_t line_width_ = SHOWN_WIDTH;
  std::int16_t index_ = 0;
  std::int16_t max_len_ = 100;
  std::int16_t lines_ = SHOWN_LINES;  // stored only; the drawing always shows 4 lines
  std::uint8_t upper_ = 0;
};
