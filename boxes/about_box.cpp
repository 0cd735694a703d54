// Start-up information box and about box.
#include "boxes/about_box.h"

#include <cstdio>
#include <cstdlib>

#include "platform/compositor.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "screen/qv_win.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

void put(qv_win &w, int row, int col, const char *s) {
  w.set_cursor(row, col);
  w.print_text(s);
}

// Opens `w` framed at row, col with the given size and colour set, cleared.
void open_framed(qv_win &w, int row, int col, int rows, int cols, int colours) {
  w.set_pos(row, col);
  w.set_size(rows, cols);
  w.colour_set(colours);
  w.framed();
  w.open();
  w.clear();
}

// Milliseconds handed to pause_ms, so 1500 keeps the box up for 1.5 seconds.
constexpr std::uint32_t about_ms = 1500;

}  // namespace

void info_box() {
  qv_win w;
  open_framed(w, 8, 20, 11, 33, 3);
  w.show();
  put(w, 0, 0, text_of(txt_info_heading));
  put(w, 1, 0, "(C) The quor developers");
  // The temporary string lives until the end of this statement, so its c_str() stays valid
  // throughout the call to put.
  put(w, 3, 0, (std::string("QUOR, MPT 1327 radios, ") + software_build).c_str());
  put(w, 5, 6, text_of(txt_version));
  put(w, 5, 15, "2.17");
  put(w, 5, 21, "Service");
  put(w, 7, 8, text_of(txt_part_number));
  put(w, 7, 20, "5208364");
  // The window object goes, the box stays on the screen.
}

std::string calendar_time(std::time_t t) {
  std::tm tm{};
  // A time that cannot be converted gives an empty string, which about_box takes as a sign to
  // leave out the release line.
  if (!localtime_r(&t, &tm)) return {};
  // The form of asctime, without its newline, in English whatever the locale.
  static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Both values index the name tables below, so they are checked first.
  if (tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 || tm.tm_mon > 11) return {};
  char buf[64];
  // The %3d supplies the blank before the day: day 30 gives "Jun 30", day 5 gives "Jun  5", so the
  // width stays the same. tm_year counts from 1900, so 93 prints as 1993.
  std::snprintf(buf, sizeof buf, "%s %s%3d %02d:%02d:%02d %d", days[tm.tm_wday], months[tm.tm_mon],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
  return buf;
}

void about_box(qv_win &w, link_clock &clock) {
  open_framed(w, 10, 10, 7, 60, 6);
  w.set_title(text_of(txt_empty));
  put(w, 0, 13, "QUORVA CONFIGURATION PROGRAM");
  put(w, 2, 15, "Written by the quor developers");
  put(w, 3, 10, "So long, and thanks for all the fish!");
  put(w, 4, 15, ("Available memory : " + std::to_string(platform::available_memory())).c_str());
  std::time_t mtime = 0;
  const std::string exe = platform::paths::exe_path();
  // The release time is the modification time of the program file; if the path or the time cannot
  // be had, row 5 stays blank.
  if (!exe.empty() && platform::files::file_mtime(exe, mtime)) {
    const std::string when = calendar_time(mtime);
    if (!when.empty()) put(w, 5, 10, ("QUOR release time : " + when).c_str());
  }
  // Must come before the pause, or the box could be closed again before its drawing had reached
  // the terminal.
  platform::flush_screen();
  clock.pause_ms(about_ms);
  w.close();
}

void about_box(link_clock &clock) {
  qv_win w;
  about_box(w, clock);
}
