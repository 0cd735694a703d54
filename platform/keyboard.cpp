// Keyboard calls routed to the backend of the program's compositor.
#include "platform/keyboard.h"

#include "platform/compositor.h"

namespace platform {

std::uint16_t read_key() {
  compositor &c = the_compositor();
  c.flush();
  return c.out().read_key();
}

bool keys_waiting() {
  compositor &c = the_compositor();
  c.flush();
  return c.out().key_waiting();
}

void drain_keys() { the_compositor().out().drain_keys(); }

bool esc_among_waiting_keys() {
  bool esc = false;
  while (keys_waiting())
    if (read_key() == 27) esc = true;
  return esc;
}

}  // namespace platform
