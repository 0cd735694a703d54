// Editor box: a flowing text of up to 100 characters shown as 4 lines of 25,
// edited in insert mode with a free cursor.
#pragma once
#include "controls/text_editor.h"

class editor_box : public text_editor<101> {
 public:
  static constexpr int SHOWN_LINES = 4;
  static constexpr int SHOWN_WIDTH = 25;

  editor_box();
  void draw() override;
  key_code run() override;
  void set_width(std::uint16_t w) override;
  void set_limit(std::uint16_t n) override;
  void set_text(const char *t) override;
  void set_upper(std::uint8_t on) override { upper_ = on; }

  int line_count() const { return lines_; }

 private:
  int end_index() const override;
  void place();
  bool key(key_code k) override;
  void insert(char c);

  std::int16_t line_width_ = SHOWN_WIDTH;
  std::int16_t max_len_ = 100;
  std::int16_t lines_ = SHOWN_LINES;  // stored only; the drawing always shows 4 lines
  std::uint8_t upper_ = 0;
};
