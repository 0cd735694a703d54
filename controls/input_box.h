// Input box: a one-line text field (and the file-name field built on it).
// Characters are appended at the end and removed from the end; the first
// character typed into a box replaces the text shown in it. A box that
// takes more characters than it is wide scrolls sideways to keep the end
// of its text, where typing happens, in view.
#pragma once
#include "controls/dialog.h"

class input_box : public dialog {
 public:
  static constexpr int TEXT_MAX = 80;

  input_box();
  void draw() override;
  key_code run() override;
  void leave() override;
  // Width of the field on screen; also the number of characters it takes
  // unless set_limit says otherwise.
  void set_width(std::uint16_t w) override { width_ = w; }
  // Number of characters the box takes (at most TEXT_MAX), whatever its
  // width; 0 goes back to the width.
  void set_limit(std::uint16_t n) override { limit_ = n; }
  void set_text(const char *t) override;
  char *get_text() override { return text_; }
  std::int16_t kind() override { return KIND_INPUT; }
  void set_upper(std::uint8_t on) override { upper_ = on; }

  // Unit drawn after the field; the text is not copied and must outlive the box.
  void set_suffix(const char *s) { suffix_ = s; }

  std::uint16_t width() const { return width_; }
  bool edited() const { return edited_ != 0; }

 private:
  // Acts on one key; returns true when the key ends editing.
  bool key(key_code k, const char *kept);
  // Most characters the box takes.
  std::size_t taken() const;
  // True when the box takes more characters than it shows.
  bool scrolls() const { return taken() > width_ && width_ >= 2; }

  char text_[TEXT_MAX + 1] = {};
  std::uint16_t width_ = 9;
  std::uint16_t limit_ = 0;  // 0: as many as the width
  std::uint8_t edited_ = 0;
  std::uint8_t upper_ = 0;
  const char *suffix_ = nullptr;
};

// The same field for a file name; its group opens the file list when Enter
// is pressed on a name with wildcards.
class file_input_box : public input_box {
 public:
  std::int16_t kind() override { return KIND_FILE; }
};
