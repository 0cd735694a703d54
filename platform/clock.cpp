// The program's clock on CLOCK_MONOTONIC, and pauses with clock_nanosleep.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

std::int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Taken on first use, which happens during start-up.
std::int64_t start_ms() {
  static const std::int64_t start = monotonic_ms();
  return start;
}

namespace {
// Reads the start before main runs, so "since start" means since start-up.
[[maybe_unused]] const std::int64_t start_taken = start_ms();
}  // namespace

std::uint32_t clock_ms() { return static_cast<std::uint32_t>(monotonic_ms() - start_ms()); }

std::int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleep_until_us(std::int64_t t) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(t / 1000000);
  until.tv_nsec = static_cast<long>(t % 1000000) * 1000L;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

void pause_ms(std::uint32_t ms) {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += ms / 1000;
  until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace platform
