// One link's frame layer as a value: the line and the clock it was handed
// and its own state. Every function of the frame layer works on the port it
// is given, so two links on two lines work side by side in one process.
#pragma once
#include "radio/byte_link.h"
#include "radio/link_clock.h"
#include "radio/link_state.h"

struct link_port {
  link_port(byte_link &on_line, link_clock &on_clock) : line(&on_line), clock(&on_clock) {}

  byte_link *line;    // never null
  link_clock *clock;  // never null
  link_state state;
};
