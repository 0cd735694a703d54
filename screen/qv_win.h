// qv_win: a text window with colours, frame, title, output cursor and a
// highlight bar; the full-screen window screen_win, the current output
// window cur_win and the screen set-up.
#pragma once
#include <cstdint>

#include "platform/compositor.h"
#include "screen/location.h"

// Frame character sets (horizontal, vertical, top-left, top-right,
// bottom-right, bottom-left, tee down, tee left, tee up, tee right, cross).
extern const platform::frame_chars frame_single;
extern const platform::frame_chars frame_double;

// The program's colour sets 0..7 as logical colours.
struct colour_triple {
  int normal, highlight, frame;
};
extern const colour_triple colour_sets[8];

class qv_win : public location {
 public:
  // Closed, 1 x 15 at row 1, column 1, framed in the single-line set,
  // colours 1 / 9 / 1, bar 15 wide at (0, 0), output cursor at (0, 0).
  // Destroying the object leaves its window on the screen; only close
  // takes it away.
  qv_win();

  void set_size(int rows, int cols);  // bar width becomes cols
  void colour_set(int set);           // 0..7; others are ignored
  void set_colours(int normal, int highlight, int frame);
  void framed() { framed_ = true; }
  void unframed() { framed_ = false; }
  void set_frame_chars(const platform::frame_chars &chars) { frame_ = &chars; }

  void open();
  void close();
  void hide();
  void show();
  void clear();
  void set_title(const char *text);

  void set_cursor(int row, int col);
  void print_text(const char *text);
  void print_char(char c);
  void print_ulong(std::uint32_t value);
  void highlight();  // later output in the highlight colour

  void set_bar(int row, int col, int width);
  // Both leave later output in the normal colour and bring a shown window
  // back on top; a hidden one stays hidden.
  void draw_bar();
  void remove_bar();
  void bar_up();
  void bar_down();
  void clamp_bar();

  void scroll(int direction);  // 0 up, 1 down
  void cursor_on();
  void cursor_off();
  void place_cursor();

  int handle() const { return handle_; }
  bool is_open() const { return handle_ > 0; }
  bool is_framed() const { return framed_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int normal_colour() const { return normal_; }
  int highlight_colour() const { return hl_; }
  int frame_colour() const { return frame_col_; }
  int bar_width() const { return bar_width_; }
  int bar_col() const { return bar_col_; }
  int bar_row() const { return bar_row_; }
  int cursor_col() const { return cur_col_; }
  int cursor_row() const { return cur_row_; }

 private:
  void recolour_bar(int logical);
  void raise_shown();
  void set_text_colour(int logical);

  int bar_width_ = 15;
  bool framed_ = true;
  int handle_ = 0;
  int width_ = 15;
  int height_ = 1;
  int normal_ = 1;
  int hl_ = 9;
  int frame_col_ = 1;
  const platform::frame_chars *frame_ = &frame_single;
  int bar_col_ = 0, bar_row_ = 0;
  int cur_col_ = 0, cur_row_ = 0;
  int text_ = 1;  // logical colour of output
};

// The full-screen background window and the window dialog controls draw
// into (defined with the other program-wide windows in windows.cpp).
extern qv_win screen_win;
extern qv_win *cur_win;

// Palette entries 17..20, screen_win 25 x 80 at (0, 0) unframed in colour
// set 0, cleared; cur_win = &screen_win.
void screen_setup();
