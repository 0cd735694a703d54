// A clock on virtual time for the screen program's pauses, for a test to
// hand to what pauses: a pause moves it on at once and is noted.
#pragma once
#include <cstdint>
#include <vector>

#include "radio/link_clock.h"

class ui_test_clock final : public link_clock {
 public:
  std::int64_t now_ms() override { return now_; }
  void pause_ms(std::uint32_t ms) override {
    pauses.push_back(ms);
    now_ += ms;
  }
  std::vector<std::uint32_t> pauses;

 private:
  std::int64_t now_ = 0;
};
