// The monotonic clock of the platform as the frame layer's clock.
#include "radio/link_clock.h"

#include "platform/clock.h"

namespace {

class monotonic_clock final : public link_clock {
 public:
  std::int64_t now_ms() override { return platform::monotonic_ms() - platform::start_ms(); }
  void pause_ms(std::uint32_t ms) override { platform::pause_ms(ms); }
};

}  // namespace

link_clock &monotonic_link_clock() {
  static monotonic_clock clock;
  return clock;
}
