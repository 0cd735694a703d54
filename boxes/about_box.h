// The start-up information box, which stays behind everything opened later,
// and the about box of the Alt-I hot key, which closes by itself.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "radio/link_clock.h"

class qv_win;

// The software build named by the information box.
inline constexpr char software_build[] = "2.17-linux";

// Draws the start-up information box (11 x 33 at row 8, column 20).
void info_box();

// Shows the about box in `w` (7 x 60 at row 10, column 10) for 1.5 seconds
// of `clock`, then closes it.
void about_box(qv_win &w, link_clock &clock);
// The same in a window of its own.
void about_box(link_clock &clock);

// The 24-character calendar form of a time ("Wed Jun 30 21:49:08 1993").
std::string calendar_time(std::time_t t);
