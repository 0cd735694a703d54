// Input box: a one-line text field (and the file-name field built on it).
// Characters are appended at the end and removed from the end; the first
// character typed into a box replaces the text shown in it.
#pragma once
#include "dialogs/dialog.h"

class input_box : public dialog {
 public:
  static constexpr int TEXT_MAX = 80;

  input_box();
  void draw() override;
  key_code run() override;
  void leave() override;
  void set_width(std::uint16_t w) override { width_ = w; }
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

  char text_[TEXT_MAX + 1] = {};
  std::uint16_t width_ = 9;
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
