// qv_win over the platform compositor, the colour sets, screen_win,
// cur_win and the screen set-up.
#include "screen/qv_win.h"

#include <cstring>

using platform::the_compositor;

// Keeps a window's place, colours, cursor and bar in the object and passes them to the compositor
// under a handle. Size, place and colours can be set while the window is closed; open creates it
// from them, and without a handle above 0 output calls draw nothing. The bar is not text but a
// recoloured stretch of a row, so its stored place must match what was painted until it is
// removed.
const platform::frame_chars frame_single = {0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0, 0xC2, 0xB4, 0xC1, 0xC3, 0xC5};
const platform::frame_chars frame_double = {0xCD, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8, 0xCB, 0xB9, 0xCA, 0xCC, 0xCE};

const colour_triple colour_sets[8] = {
    {2, 9, 2}, {15, 7, 1}, {1, 9, 1}, {4, 3, 4}, {3, 3, 3}, {4, 3, 4}, {5, 6, 5}, {5, 6, 5},
};

qv_win::qv_win() { set_pos(1, 1); }

// Nothing goes to the compositor here, so a new size reaches the window at the next open.
void qv_win::set_size(int rows, int cols) {
  height_ = rows;
  width_ = cols;
  bar_width_ = cols;
}

void qv_win::set_text_colour(int logical) {
  text_ = logical;
  if (is_open()) the_compositor().set_attr(handle_, the_compositor().colour(logical));
}

void qv_win::colour_set(int set) {
  if (set < 0 || set > 7) return;
  set_colours(colour_sets[set].normal, colour_sets[set].highlight, colour_sets[set].frame);
}

void qv_win::set_colours(int normal, int highlight, int frame) {
  normal_ = normal;
  hl_ = highlight;
  frame_col_ = frame;
  // The frame colour is used only by open, so an open window is not given a new frame here.
  if (is_open()) set_text_colour(normal_);
}

void qv_win::open() {
  if (is_open()) close();
  platform::compositor &c = the_compositor();
  handle_ = c.create(height_, width_, c.colour(normal_));
  // A failed create leaves the window closed, as is_open tests for a handle above 0.
  if (handle_ <= 0) return;
  text_ = normal_;
  c.place(handle_, row_, col_);
  if (framed_) c.set_frame(handle_, *frame_, c.colour(frame_col_));
  c.show(handle_);
}

// Hiding and closing take the bar off without raising the window first.
void qv_win::close() {
  if (!is_open()) return;
  set_text_colour(normal_);
  recolour_bar(normal_);
  the_compositor().destroy(handle_);
  handle_ = 0;
}

void qv_win::hide() {
  if (!is_open()) return;
  set_text_colour(normal_);
  recolour_bar(normal_);
  the_compositor().hide(handle_);
}

void qv_win::show() {
  if (!is_open()) return;
  set_text_colour(normal_);
  the_compositor().show(handle_);
}

void qv_win::clear() {
  if (!is_open()) return;
  platform::compositor &c = the_compositor();
  // Clears in the normal colour even after highlight, then puts the output colour in force back.
  c.set_attr(handle_, c.colour(normal_));
  c.clear(handle_);
  c.set_attr(handle_, c.colour(text_));
}

void qv_win::set_title(const char *text) {
  if (is_open()) the_compositor().set_title(handle_, text ? text : "");
}

void qv_win::set_cursor(int row, int col) {
  cur_row_ = row;
  cur_col_ = col;
}

void qv_win::print_text(const char *text) {
  if (!text) return;
  std::size_t n = std::strlen(text);
  if (is_open()) the_compositor().write(handle_, cur_row_, cur_col_, std::string_view(text, n));
  // The cursor moves on even when the window is closed, and does not wrap at its width.
  cur_col_ += static_cast<int>(n);
}

void qv_win::print_char(char c) {
  char s[2] = {c, 0};
  if (is_open()) the_compositor().write(handle_, cur_row_, cur_col_, std::string_view(s, 1));
  ++cur_col_;
}

void qv_win::print_ulong(std::uint32_t value) {
  char s[12];
  int n = 0;
  do {
    s[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char out[12];
  // The digits were collected lowest first; a 32-bit value has at most ten, so twelve bytes also
  // hold the terminator.
  for (int i = 0; i < n; ++i) out[i] = s[n - 1 - i];
  out[n] = 0;
  print_text(out);
}

void qv_win::highlight() { set_text_colour(hl_); }

// Only stores the place: a bar still drawn must be removed first, or its old row stays
// highlighted.
void qv_win::set_bar(int row, int col, int width) {
  bar_row_ = row;
  bar_col_ = col;
  bar_width_ = (width < 0 || width > width_) ? width_ : width;
}

void qv_win::recolour_bar(int logical) {
  if (!is_open()) return;
  the_compositor().recolour(handle_, bar_row_, bar_col_, bar_width_, the_compositor().colour(logical));
}

// Text colour back to normal and the window on top again, as `show` does;
// a hidden window stays hidden.
void qv_win::raise_shown() {
  set_text_colour(normal_);
  if (is_open() && the_compositor().visible(handle_)) the_compositor().show(handle_);
}

void qv_win::draw_bar() {
  recolour_bar(hl_);
  raise_shown();
}

void qv_win::remove_bar() {
  raise_shown();
  recolour_bar(normal_);
}

void qv_win::bar_up() {
  // Removal comes first because it recolours the row still held in bar_row_; on row 0 the bar is
  // merely redrawn.
  remove_bar();
  if (bar_row_ > 0) --bar_row_;
  draw_bar();
}

void qv_win::bar_down() {
  remove_bar();
  if (bar_row_ < height_ - 1) ++bar_row_;
  draw_bar();
}

void qv_win::clamp_bar() {
  remove_bar();
  // The upper limit comes before the lower, so a height of 0, which gives -1, ends at row 0.
  if (bar_row_ > height_ - 1) bar_row_ = height_ - 1;
  if (bar_row_ < 0) bar_row_ = 0;
  if (bar_col_ > width_ - 1) bar_col_ = width_ - 1;
  if (bar_col_ < 0) bar_col_ = 0;
  draw_bar();
}

void qv_win::scroll(int direction) {
  if (!is_open()) return;
  platform::compositor &c = the_compositor();
  c.set_attr(handle_, c.colour(normal_));
  c.scroll(handle_, direction == 0 ? 0 : 1);
  c.set_attr(handle_, c.colour(text_));
}

void qv_win::cursor_on() { the_compositor().set_caret_visible(true); }
void qv_win::cursor_off() { the_compositor().set_caret_visible(false); }

void qv_win::place_cursor() {
  if (is_open()) the_compositor().place_cursor(handle_, cur_row_, cur_col_);
}

void screen_setup() {
  platform::compositor &c = the_compositor();
  c.set_colour(17, 0x1E);
  c.set_colour(18, 0x01);
  c.set_colour(19, 0x1D);
  c.set_colour(20, 0x51);
  screen_win.set_size(25, 80);
  screen_win.set_pos(0, 0);
  screen_win.unframed();
  screen_win.open();
  // The window was opened before this set was chosen; the clear below repaints it in the set's
  // normal colour.
  screen_win.colour_set(0);
  screen_win.print_char(' ');
  screen_win.clear();
  cur_win = &screen_win;
}
