// Prompt: a line of text in a dialog box that never takes the focus.
#pragma once
#include "controls/dialog.h"

class prompt_box : public dialog {
 public:
  static constexpr int TEXT_MAX = 80;

  prompt_box();
  void draw() override;
  key_code run() override { return K_ENTER; }
  void leave() override;
  void set_width(std::uint16_t w) override { width_ = static_cast<std::int16_t>(w); }
  void set_text(const char *t) override;
  char *get_text() override { return text_; }
  std::int16_t kind() override { return KIND_PROMPT; }

  int width() const { return width_; }

 private:
  char text_[TEXT_MAX + 1] = "Uninitiated prompt";
  std::int16_t width_ = 18;
};
