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

}  // namespace platform
