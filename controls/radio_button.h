// Radio button: one of a group of alternatives, selected or not.
#pragma once
#include "controls/dialog.h"

class radio_button : public dialog {
 public:
  static constexpr int LABEL_MAX = 40;

  radio_button();
  void draw() override;
  key_code run() override;
  void leave() override;
  void set_text(const char *t) override;
  char *get_text() override { return label_; }
  void set_on() override { state_ = 1; }
  void set_off() override { state_ = 0; }
  std::int16_t kind() override { return KIND_RADIO; }
  std::int16_t *get_value() override { return &state_; }

 private:
  std::int16_t state_ = 0;
  char label_[LABEL_MAX + 1] = {};
};
