// The program's clock: milliseconds of the monotonic clock since start, and pauses.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the program started (monotonic, never goes back).
std::uint32_t clock_ms();

// The monotonic clock's reading (monotonic_ms scale) when the program started.
std::int64_t start_ms();

// Milliseconds of the monotonic clock on a 64-bit scale, for deadlines that
// must not wrap.
std::int64_t monotonic_ms();

// Microseconds of the monotonic clock, for fine pacing.
std::int64_t monotonic_us();
// Sleeps until the monotonic clock reads `t` microseconds.
void sleep_until_us(std::int64_t t);

// Sleeps for the given number of milliseconds on the monotonic clock
// (resumed after signals, so the whole pause is always taken).
void pause_ms(std::uint32_t ms);

}  // namespace platform
