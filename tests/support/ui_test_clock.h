// A clock on virtual time for the screen program's pauses: installed as the
// ui clock for its life, a pause moves it on at once and is noted.
#pragma once
#include <cstdint>
#include <vector>

#include "radio/link_clock.h"
#include "boxes/ui_clock.h"

class ui_test_clock final : public link_clock {
 public:
  ui_test_clock() { set_ui_clock(this); }
  ~ui_test_clock() override { set_ui_clock(nullptr); }
  ui_test_clock(const ui_test_clock &) = delete;
  ui_test_clock &operator=(const ui_test_clock &) = delete;

  std::int64_t now_ms() override { return now_; }
  void pause_ms(std::uint32_t ms) override {
    pauses.push_back(ms);
    now_ += ms;
  }
  std::vector<std::uint32_t> pauses;

 private:
  std::int64_t now_ = 0;
};
