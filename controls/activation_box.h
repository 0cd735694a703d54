// Push button: a label in a three-row frame, double when lit, single when dark.
#pragma once
#include "controls/dialog.h"

// Keeps a push button's label and lit state, and hands out the addresses of both. Switching the
// state does not redraw, so the frame on screen changes at the next draw, which leave also
// performs.
class activation_box : public dialog {
 public:
  static constexpr int LABEL_MAX = 10;

  activation_box();
  void draw() override;
  key_code run() override;
  void leave() override { draw(); }
  void set_width(std::uint16_t w) override { width_ = static_cast<std::int16_t>(w); }
  void set_text(const char *t) override;
  char *get_text() override { return label_; }
  void set_on() override { state_ = 1; }
  void set_off() override { state_ = 0; }
  std::int16_t kind() override { return KIND_BUTTON; }
  std::int16_t *get_value() override { return &state_; }

  int width() const { return width_; }

 private:
  std::int16_t width_ = 3;
  std::int16_t state_ = 0;
  char label_[LABEL_MAX + 1] = {};
};
