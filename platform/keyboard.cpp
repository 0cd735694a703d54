// Keyboard calls routed to the backend of the program's compositor.
#include "platform/keyboard.h"

#include "platform/compositor.h"
#include "platform/signals.h"

namespace platform {

// A stop signal held during a transfer reads as Esc, so that whatever
// waits for a key or looks for Esc ends as Esc would end it.

std::uint16_t read_key() {
  compositor &c = the_compositor();
  c.flush();
  if (stop_signal()) return 27;
  return c.out().read_key();
}

bool keys_waiting() {
  compositor &c = the_compositor();
  c.flush();
  if (stop_signal()) return true;
  return c.out().key_waiting();
}

bool keys_waiting_quietly() {
  if (stop_signal()) return true;
  return the_compositor().out().key_waiting();
}

void drain_keys() { the_compositor().out().drain_keys(); }

bool esc_among_waiting_keys() {
  if (stop_signal()) return true;
  bool esc = false;
  // A lone Esc byte is known for Esc only once the moment for the rest of
  // an escape sequence has passed: it is waited for, not thrown away.
  while (keys_waiting() || the_compositor().out().key_pending())
    if (read_key() == 27) esc = true;
  return esc;
}

}  // namespace platform
