// The clock the frame layer takes its pauses and deadlines from: the
// program's monotonic clock, or a virtual one that a test drives.
#pragma once
#include <cstdint>

class link_clock {
 public:
  virtual ~link_clock() = default;
  // Milliseconds since the program started; never goes back.
  virtual std::int64_t now_ms() = 0;
  // Waits `ms` milliseconds.
  virtual void pause_ms(std::uint32_t ms) = 0;
};

// The platform's monotonic clock.
link_clock &monotonic_link_clock();
