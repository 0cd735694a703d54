// Control output through cur_win, the focus cursor and keys.
#include "controls/dial_io.h"

#include <cstring>

#include "platform/compositor.h"
#include "platform/keyboard.h"
#include "screen/qv_win.h"

namespace dial_io {

// Carries the controls' output to the window in cur_win, and their keys and cursor shape to the
// platform. Window calls are skipped while cur_win is null, but the cursor shape is set
// regardless. The text helpers work on buffers with room for a terminator beyond their capacity.
void copy_cut(char *dst, std::size_t cap, const char *src) {
  std::size_t n = 0;
  if (src)
    while (n < cap && src[n] != '\0') ++n;
  if (n) std::memmove(dst, src, n);
  dst[n] = '\0';
}

std::size_t bounded_len(const char *s, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && s[n] != '\0') ++n;
  return n;
}

void at(int row, int col) {
  if (cur_win) cur_win->set_cursor(row, col);
}

void text(const char *s) {
  if (cur_win) cur_win->print_text(s);
}

void text(const std::string &s) { text(s.c_str()); }

void chr(char c) {
  if (cur_win) cur_win->print_char(c);
}

void highlight() {
  if (cur_win) cur_win->highlight();
}

// Back to the normal colour: `show` does that (the window is already on top
// while its dialog runs).
void normal() {
  if (cur_win) cur_win->show();
}

void cursor_to(int row, int col) {
  if (!cur_win) return;
  cur_win->set_cursor(row, col);
  cur_win->place_cursor();
}

void focus(int row, int col) {
  cursor_to(row, col);
  if (cur_win) cur_win->cursor_on();
  platform::set_cursor_shape(platform::cursor_shape::block);
}

void unfocus() {
  platform::set_cursor_shape(platform::cursor_shape::underline);
  if (cur_win) cur_win->cursor_off();
}

void hide_cursor() {
  if (cur_win) cur_win->cursor_off();
}

key_code read_key() { return platform::read_key(); }

char typed(key_code k) {
  // Extended keys with a zero low byte, such as 0x4B00, give 0 and so type nothing.
  const unsigned low = k & 0xFF;
  return low >= 32 && low <= 165 ? static_cast<char>(low) : '\0';
}

// With len 5 and index 1, four bytes move: three characters and the terminator. An index outside
// the text changes nothing.
void remove_at(char *text, int len, int index) {
  if (index < 0 || index >= len) return;
  // The terminator moves too.
  std::memmove(text + index, text + index + 1, static_cast<std::size_t>(len - index));
}

}  // namespace dial_io
