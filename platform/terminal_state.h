// What the three parts of the terminal backend share: the backend's state,
// read and written by the display and the input, and the signal part's
// word on what the handlers saw. Only platform/terminal_*.cpp include it.
#pragma once
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/terminal.h"

namespace platform {

// The look of one attribute on this terminal.
struct cell_look {
  short fg = -1, bg = -1;  // terminal colours; -1 without colour
  attr_t attrs = A_NORMAL;
  bool blank = false;  // nothing readable: draw a blank
};

struct terminal_backend::state {
  int in_fd = 0, out_fd = 1;
  FILE *in_fp = nullptr, *out_fp = nullptr;
  SCREEN *scr = nullptr;
  bool ended = true;
  bool handlers = false;
  bool utf8 = false;
  colour_depth depth = colour_depth::none;
  bool grey_ramp = false;  // 256 colours: greys from the terminal's ramp
  palette_mode mode = palette_mode::colour;
  std::array<cell, screen_rows * screen_cols> cells{};
  std::array<bool, screen_rows * screen_cols> dirty{};
  bool any_dirty = true;
  int caret_row = 0, caret_col = 0;
  bool caret_on = true;
  cursor_shape shape = cursor_shape::underline;
  int shown_cursor = -1;  // last curs_set value sent
  bool small = false;
  bool quit_asked = false;  // q, Esc or Ctrl-C came while too small
  std::map<int, short> pairs;
  short next_pair = 1;
  key_decoder dec;

  cell_look look_of(std::uint8_t a);
  short pair_of(short fg, short bg);
  void put(int r, int c);
  void mark_all();
  void check_size();
  void signals();
  bool fill_decoder(int timeout_ms);
  // The parts of open(): curses on the terminal (false, with the reason in
  // `error`, when it cannot drive it) and the key decoder.
  bool start_screen(const std::string &term, std::string &error);
  void start_keys(const terminal_options &opt);
  void close_streams();  // the curses streams, when open
};

// The window size changed, or the program went on after a stop, since the
// last signals() of the state: the screen wants a flush.
bool terminal_news();

}  // namespace platform
