// Test scaffolding: an Esc pressed at a moment of a transfer in the screen,
// found by the first look at the keyboard from then on -- in a file's step
// (after its first parameter, or as its walk begins), or once the virtual
// clock has passed a time.
#pragma once
#include <cstdint>

#include "radio/link_clock.h"
#include "radio/qv_rlink.h"
#include "tests/support/screen_script.h"

inline void press_esc_in_a_file_step(frame_backend &b) {
  b.on_poll = [&b, pressed = false]() mutable {
    if (pressed || !is_file_state(the_rlink.get_state())) return;
    pressed = true;
    b.push_key(K_ESC);
  };
}

inline void press_esc_after(frame_backend &b, link_clock &clock, std::int64_t ms) {
  b.on_poll = [&b, &clock, ms, pressed = false]() mutable {
    if (pressed || clock.now_ms() <= ms) return;
    pressed = true;
    b.push_key(K_ESC);
  };
}
