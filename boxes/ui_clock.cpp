// The screen program's clock: the monotonic one unless a test gave another.
#include "boxes/ui_clock.h"

namespace {
link_clock *given_clock = nullptr;
}  // namespace

link_clock &ui_clock() { return given_clock ? *given_clock : monotonic_link_clock(); }

void set_ui_clock(link_clock *clock) { given_clock = clock; }
