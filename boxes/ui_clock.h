// The clock the screen program's own pauses run on (the about box's): the
// monotonic clock, or one a test gives, as the radio link has its own.
#pragma once
#include "radio/link_clock.h"

link_clock &ui_clock();
// Null puts the monotonic clock back.
void set_ui_clock(link_clock *clock);
