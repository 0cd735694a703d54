// The window compositor: text windows that keep their own cells, stacked on
// the 80 x 25 screen. The screen is always composed from the windows shown,
// bottom to top, so hiding or deleting a window brings back what lies under
// it. Also the 64-entry palette of logical colours, the hardware cursor and
// direct console output. Changed cells go to the installed backend at once;
// flush makes them visible.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace platform {

// Frame descriptor: horizontal, vertical, top-left, top-right,
// bottom-right, bottom-left, tee down, tee left, tee up, tee right, cross.
using frame_chars = std::array<std::uint8_t, 11>;

class compositor {
 public:
  static constexpr int max_windows = 255;
  static constexpr int palette_size = 64;

  compositor();
  ~compositor();
  compositor(const compositor &) = delete;
  compositor &operator=(const compositor &) = delete;

  // The backend that shows the screen and gives keys. The new one is sent
  // the whole screen. Without one, a headless backend is made on first use.
  void set_backend(std::unique_ptr<backend> b);
  backend &out();

  // Text mode 2 (black-and-white), 3 (colour) or 7 (monochrome). Decides
  // how the backend shows attributes and which palette column the first
  // window loads. Other values count as 3.
  void set_text_mode(int mode);
  int text_mode() const { return mode_; }

  // Removes every window, blanks the screen and forgets the palette; the
  // next window created starts the toolkit afresh.
  void shutdown();

  // Logical colours 1..64 (others give 0x07). Until the first window the
  // palette holds the column of the text mode in force.
  std::uint8_t colour(int logical) const;
  void set_colour(int logical, std::uint8_t attr);

  // A window of rows x cols inner cells filled with blanks in `attr`,
  // hidden, at screen row 0, column 0. Returns its handle (> 0), or -1 when
  // the size is not on the screen or max_windows exist already.
  int create(int rows, int cols, std::uint8_t attr);
  bool destroy(int h);
  bool exists(int h) const;
  // The top-left inner cell goes to (row, col); parts off the screen are
  // not shown.
  bool place(int h, int row, int col);
  // A frame one cell outside the inner area. False (and no frame) when it
  // would not fit on the screen at the window's place.
  bool set_frame(int h, const frame_chars &chars, std::uint8_t attr);
  bool remove_frame(int h);
  // Title centred in the top frame line in the frame's attribute; shown
  // only while the window has a frame.
  bool set_title(int h, std::string_view title);
  bool show(int h);  // visible, on top of all others
  bool hide(int h);  // off the screen, cells kept
  bool visible(int h) const;

  // Text and fill attribute of later output, clear and scroll.
  bool set_attr(int h, std::uint8_t attr);
  bool clear(int h);
  // Writes code page 437 text from (row, col) in the window's attribute,
  // cut at the right edge. Returns the number of cells written.
  int write(int h, int row, int col, std::string_view text);
  // Sets the attribute of n cells from (row, col), cut at the right edge.
  bool recolour(int h, int row, int col, int n, std::uint8_t attr);
  // 0: the contents move up one line; 1: down. The freed line is blank.
  bool scroll(int h, int direction);

  // Hardware cursor on a window cell, or anywhere on the screen.
  bool place_cursor(int h, int row, int col);
  void set_caret(int row, int col);
  int caret_row() const { return caret_row_; }
  int caret_col() const { return caret_col_; }
  void set_caret_visible(bool on);
  bool caret_visible() const { return caret_on_; }
  void set_cursor_shape(cursor_shape s);
  cursor_shape shape() const { return shape_; }

  // Writes a character straight onto the screen, outside any window,
  // keeping the cell's attribute. A later change under it redraws it.
  void put_char(int row, int col, std::uint8_t ch);

  // What the screen shows now, and what a window holds.
  cell at(int row, int col) const;
  cell window_cell(int h, int row, int col) const;
  int windows() const;  // windows that exist

  void flush();

 private:
  struct window;
  window *get(int h) const;
  void compose(int top, int left, int bottom, int right);
  void compose_window(const window &w);
  void start();
  void load_palette();
  void send_caret();

  // Handles are never given twice, so a stale one reaches no window.
  std::map<int, std::unique_ptr<window>> wins_;
  int next_handle_ = 1;
  std::vector<int> stack_;  // shown windows, bottom first
  std::array<cell, screen_rows * screen_cols> screen_{};
  std::array<std::uint8_t, palette_size> palette_{};
  std::unique_ptr<backend> out_;
  int mode_ = 3;
  bool started_ = false;
  int caret_row_ = 0, caret_col_ = 0;
  bool caret_on_ = true;
  cursor_shape shape_ = cursor_shape::underline;
};

// The compositor of the program's one screen.
compositor &the_compositor();

// Shortcuts on the_compositor().
void flush_screen();
void set_cursor_shape(cursor_shape s);

}  // namespace platform
