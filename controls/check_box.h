// Check box: a two-state box with a label, hidden until its state is set.
#pragma once
#include "controls/dialog.h"

class check_box : public dialog {
 public:
  static constexpr int LABEL_MAX = 55;
  static constexpr std::int16_t CLEAR = 0, MARKED = 1, HIDDEN = 2;

  check_box();
  void draw() override;
  key_code run() override;
  void leave() override;
  void set_text(const char *t) override;
  char *get_text() override { return label_; }
  void toggle() override;
  void set_on() override { state_ = MARKED; }
  void set_off() override { state_ = CLEAR; }
  std::int16_t kind() override { return KIND_CHECK; }
  std::int16_t *get_value() override { return &state_; }

 private:
  std::int16_t state_ = HIDDEN;
  char label_[LABEL_MAX + 1] = {};
};
