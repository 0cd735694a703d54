// The keyboard: 16-bit PC key words from the installed backend (the
// character in the low byte, or the scan code in the high byte).
#pragma once
#include <cstdint>

namespace platform {

// Waits for the next key word. The screen is brought up to date first.
std::uint16_t read_key();
// True when a key can be read without waiting (the screen is brought up to
// date first, so long operations that poll show their progress).
bool keys_waiting();
// The same, but the screen is left as it is: for a loop that looks often
// and has drawn nothing new since its last look (a screen update there
// would cost more than the loop's own work).
bool keys_waiting_quietly();
// Throws away every key typed but not yet read.
void drain_keys();
// Reads every key waiting, throwing the others away: true when Esc was
// among them. Long operations ask it where the next step would throw the
// keys away, so that an Esc is never lost.
bool esc_among_waiting_keys();

}  // namespace platform
