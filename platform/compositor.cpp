// Window compositor: windows with their own cells, composed bottom to top
// onto the screen image; only cells that change are sent to the backend.
#include "platform/compositor.h"

#include <algorithm>

#include "platform/headless.h"

namespace platform {

namespace {

// Entries 1..16 of the palette in the colour modes and in monochrome;
// entries 17..64 repeat them.
constexpr std::uint8_t colour_column[16] = {0x71, 0x31, 0x20, 0x12, 0x4F, 0x50, 0x70, 0x60,
                                            0x17, 0x13, 0x02, 0x21, 0x74, 0x05, 0x07, 0x06};
constexpr std::uint8_t mono_column[16] = {0x07, 0x0F, 0x07, 0x0F, 0x70, 0x07, 0x0F, 0x70,
                                          0x70, 0x07, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07};

palette_mode mode_of(int text_mode) {
  if (text_mode == 2) return palette_mode::grey;
  if (text_mode == 7) return palette_mode::mono;
  return palette_mode::colour;
}

}  // namespace

// row and col place the top-left inner cell, with or without a frame; a frame only widens the
// outer bounds by one cell on each side. The cells stay current while the window is hidden, so
// showing it needs no redraw by its owner.
struct compositor::window {
  int rows = 0, cols = 0;
  int row = 0, col = 0;  // screen position of the top-left inner cell
  std::uint8_t attr = 0x07;
  std::vector<cell> cells;
  bool framed = false;
  frame_chars frame{};
  std::uint8_t frame_attr = 0x07;
  std::string title;
  bool shown = false;

  // Rows lie one after another in the vector. There is no bounds check here, so callers clip r and
  // c to the inner area first.
  cell &at(int r, int c) { return cells[static_cast<std::size_t>(r * cols + c)]; }
  const cell &at(int r, int c) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
  int top() const { return framed ? row - 1 : row; }
  int left() const { return framed ? col - 1 : col; }
  // With 3 rows at row 5, the inner lines are 5 to 7; a frame makes the window span 4 (row - 1) to
  // 8 (row + rows).
  int bottom() const { return framed ? row + rows : row + rows - 1; }  // inclusive
  int right() const { return framed ? col + cols : col + cols - 1; }
  // The cell the window shows at screen (r, c), which must lie inside it.
  cell outer(int r, int c) const {
    // Inner cells are answered first, so whatever remains lies on the frame ring. A window without
    // a frame does not get past this test, because its outer bounds equal its inner area.
    int ir = r - row, ic = c - col;
    if (ir >= 0 && ir < rows && ic >= 0 && ic < cols) return at(ir, ic);
    cell k;
    k.attr = frame_attr;
    bool top_line = r == row - 1, bottom_line = r == row + rows;
    bool left_line = c == col - 1, right_line = c == col + cols;
    if (top_line && left_line)
      k.ch = frame[2];
    else if (top_line && right_line)
      k.ch = frame[3];
    else if (bottom_line && right_line)
      k.ch = frame[4];
    else if (bottom_line && left_line)
      k.ch = frame[5];
    else if (left_line || right_line)
      k.ch = frame[1];
    else {
      k.ch = frame[0];
      if (top_line && !title.empty()) {
        // A title wider than the window loses its end, so the corners stay intact. With 20 columns
        // and 5 characters the title starts (20 - 5) / 2 = 7 cells into the inner width; the line
        // character fills the rest.
        int len = std::min<int>(static_cast<int>(title.size()), cols);
        int start = col + (cols - len) / 2;
        if (c >= start && c < start + len) k.ch = static_cast<std::uint8_t>(title[c - start]);
      }
    }
    return k;
  }
};

compositor::compositor() { load_palette(); }
compositor::~compositor() = default;

// The screen image is kept up to date even with no backend installed, so a late one can be brought
// level here: palette mode first, then all rows, then the caret. A null pointer just removes the
// current backend.
void compositor::set_backend(std::unique_ptr<backend> b) {
  out_ = std::move(b);
  if (!out_) return;
  out_->set_palette_mode(mode_of(mode_));
  for (int r = 0; r < screen_rows; ++r) out_->write(r, 0, &screen_[r * screen_cols], screen_cols);
  send_caret();
}

backend &compositor::out() {
  if (!out_) set_backend(std::make_unique<headless_backend>());
  return *out_;
}

void compositor::set_text_mode(int mode) {
  mode_ = (mode == 2 || mode == 7) ? mode : 3;
  // Once started, the palette keeps its entries, including those changed by set_colour; only the
  // backend's way of showing attributes follows the new mode.
  if (!started_) load_palette();
  if (out_) out_->set_palette_mode(mode_of(mode_));
}

void compositor::load_palette() {
  const std::uint8_t *col = mode_ == 7 ? mono_column : colour_column;
  for (int i = 0; i < palette_size; ++i) palette_[i] = col[i % 16];
}

// Runs its body once until the next shutdown. Without the guard, each new window would overwrite
// the colours set since.
void compositor::start() {
  if (started_) return;
  load_palette();
  started_ = true;
}

// The stack must be emptied along with the windows before composing, since compose looks up each
// stacked handle and throws on one that is gone. The handle counter and the text mode are kept.
void compositor::shutdown() {
  wins_.clear();
  stack_.clear();
  started_ = false;
  load_palette();
  compose(0, 0, screen_rows - 1, screen_cols - 1);
}

std::uint8_t compositor::colour(int logical) const {
  if (logical < 1 || logical > palette_size) return 0x07;
  return palette_[logical - 1];
}

void compositor::set_colour(int logical, std::uint8_t attr) {
  if (logical < 1 || logical > palette_size) return;
  // Starting first matters: otherwise the first window created later would load the palette and
  // wipe out this entry.
  start();
  palette_[logical - 1] = attr;
}

compositor::window *compositor::get(int h) const {
  auto it = wins_.find(h);
  return it == wins_.end() ? nullptr : it->second.get();
}

bool compositor::exists(int h) const { return get(h) != nullptr; }

int compositor::windows() const { return static_cast<int>(wins_.size()); }

int compositor::create(int rows, int cols, std::uint8_t attr) {
  if (rows < 1 || cols < 1 || rows > screen_rows || cols > screen_cols) return -1;
  if (static_cast<int>(wins_.size()) >= max_windows) return -1;
  start();
  auto w = std::make_unique<window>();
  w->rows = rows;
  w->cols = cols;
  w->attr = attr;
  w->cells.assign(static_cast<std::size_t>(rows * cols), cell{' ', attr});
  if (next_handle_ <= 0) next_handle_ = 1;  // after wrapping round
  while (wins_.count(next_handle_)) ++next_handle_;
  int h = next_handle_++;
  wins_[h] = std::move(w);
  return h;
}

bool compositor::destroy(int h) {
  window *w = get(h);
  if (!w) return false;
  // Hiding comes before erasing because it needs the window's bounds to redraw the area, and
  // because it takes the handle off the stack that compose walks.
  hide(h);
  wins_.erase(h);
  return true;
}

// Rebuilds one screen rectangle, both ends inclusive, from the shown windows. Each row is painted
// bottom to top into a scratch line, so the topmost window wins, and is then compared with the
// screen image. Parts outside the screen are clipped, and an empty rectangle does nothing.
void compositor::compose(int top, int left, int bottom, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, screen_rows - 1);
  right = std::min(right, screen_cols - 1);
  if (top > bottom || left > right) return;
  int width = right - left + 1;
  std::vector<cell> fresh(static_cast<std::size_t>(width));
  for (int r = top; r <= bottom; ++r) {
    // Cells that no window covers keep this default, which is how the background returns when a
    // window goes away.
    std::fill(fresh.begin(), fresh.end(), cell{});
    for (int h : stack_) {
      const window &w = *wins_.at(h);
      if (r < w.top() || r > w.bottom()) continue;
      // A window beside the rectangle gives from > to, so the loop below does not run for it.
      int from = std::max(left, w.left()), to = std::min(right, w.right());
      for (int c = from; c <= to; ++c) fresh[c - left] = w.outer(r, c);
    }
    // Send runs of changed cells only.
    cell *line = &screen_[r * screen_cols];
    // c counts from the rectangle's left edge. If columns 3, 4 and 7 differ, two writes go out:
    // two cells at 3 and one at 7. The image is updated before the write, which passes a pointer
    // into it.
    int c = 0;
    while (c < width) {
      if (line[left + c] == fresh[c]) {
        ++c;
        continue;
      }
      int start = c;
      while (c < width && !(line[left + c] == fresh[c])) {
        line[left + c] = fresh[c];
        ++c;
      }
      if (out_) out_->write(r, left + start, &line[left + start], c - start);
    }
  }
}

void compositor::compose_window(const window &w) {
  if (w.shown) compose(w.top(), w.left(), w.bottom(), w.right());
}

bool compositor::place(int h, int row, int col) {
  window *w = get(h);
  if (!w) return false;
  bool shown = w->shown;
  // The old bounds are taken before the move. Afterwards the old area is composed to uncover what
  // lay beneath, then the new one to draw the window there.
  int t = w->top(), l = w->left(), b = w->bottom(), r = w->right();
  w->row = row;
  w->col = col;
  if (shown) {
    compose(t, l, b, r);
    compose_window(*w);
  }
  return true;
}

bool compositor::set_frame(int h, const frame_chars &chars, std::uint8_t attr) {
  window *w = get(h);
  if (!w) return false;
  // The frame needs a free cell on every side: the largest window that can have one is 23 x 78 at
  // row 1, column 1, where 1 + 23 = 24 and 1 + 78 = 79 are still on the screen. Only the current
  // place is tested, so a later move can push the frame off the edge. On failure an earlier frame
  // is removed too.
  if (w->row - 1 < 0 || w->col - 1 < 0 || w->row + w->rows >= screen_rows ||
      w->col + w->cols >= screen_cols) {
    remove_frame(h);
    return false;
  }
  w->framed = true;
  w->frame = chars;
  w->frame_attr = attr;
  compose_window(*w);
  return true;
}

bool compositor::remove_frame(int h) {
  window *w = get(h);
  if (!w) return false;
  if (!w->framed) return true;
  // Bounds are taken while the window is still framed; after the flag is cleared they shrink by
  // one cell on each side and the old frame would stay on the screen.
  int t = w->top(), l = w->left(), b = w->bottom(), r = w->right();
  w->framed = false;
  if (w->shown) compose(t, l, b, r);
  return true;
}

bool compositor::set_title(int h, std::string_view title) {
  window *w = get(h);
  if (!w) return false;
  // The text is kept even without a frame and appears once one is set. With a frame, only its top
  // line needs composing.
  w->title.assign(title);
  if (w->framed && w->shown) compose(w->top(), w->left(), w->top(), w->right());
  return true;
}

bool compositor::show(int h) {
  window *w = get(h);
  if (!w) return false;
  // Removing the handle first keeps it in the stack at most once, so showing a visible window
  // simply raises it to the top.
  stack_.erase(std::remove(stack_.begin(), stack_.end(), h), stack_.end());
  stack_.push_back(h);
  w->shown = true;
  compose_window(*w);
  return true;
}

bool compositor::hide(int h) {
  window *w = get(h);
  if (!w) return false;
  if (!w->shown) return true;
  stack_.erase(std::remove(stack_.begin(), stack_.end(), h), stack_.end());
  w->shown = false;
  compose(w->top(), w->left(), w->bottom(), w->right());
  return true;
}

bool compositor::visible(int h) const {
  window *w = get(h);
  return w && w->shown;
}

bool compositor::set_attr(int h, std::uint8_t attr) {
  window *w = get(h);
  if (!w) return false;
  // Cells already written keep their attribute; nothing is redrawn.
  w->attr = attr;
  return true;
}

bool compositor::clear(int h) {
  window *w = get(h);
  if (!w) return false;
  std::fill(w->cells.begin(), w->cells.end(), cell{' ', w->attr});
  if (w->shown) compose(w->row, w->col, w->row + w->rows - 1, w->col + w->cols - 1);
  return true;
}

// Text starting left of the window loses its first characters: "hello" at column -2 in a wide
// enough window puts "llo" in columns 0 to 2 and returns 3. A hidden window takes the text without
// any screen output, and only the span from first to last is composed.
int compositor::write(int h, int row, int col, std::string_view text) {
  window *w = get(h);
  if (!w || row < 0 || row >= w->rows) return 0;
  int n = 0, first = -1, last = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c >= w->cols) break;
    if (c < 0) continue;
    w->at(row, c) = cell{static_cast<std::uint8_t>(text[i]), w->attr};
    if (first < 0) first = c;
    last = c;
    ++n;
  }
  if (n > 0 && w->shown) compose(w->row + row, w->col + first, w->row + row, w->col + last);
  return n;
}

bool compositor::recolour(int h, int row, int col, int n, std::uint8_t attr) {
  window *w = get(h);
  if (!w) return false;
  // A range that misses the window still counts as success; false means only that the handle is
  // unknown.
  if (row < 0 || row >= w->rows) return true;
  int from = std::max(col, 0), to = std::min(col + n, w->cols);  // [from, to)
  for (int c = from; c < to; ++c) w->at(row, c).attr = attr;
  if (from < to && w->shown) compose(w->row + row, w->col + from, w->row + row, w->col + to - 1);
  return true;
}

bool compositor::scroll(int h, int direction) {
  window *w = get(h);
  if (!w) return false;
  // Start of row r in the cell vector; r equal to the number of rows would give its end.
  auto line = [&](int r) { return w->cells.begin() + r * w->cols; };
  if (direction == 0) {
    // The ranges overlap, so moving up copies forwards and moving down copies backwards, or rows
    // would be overwritten before they are read. In a one-row window nothing is copied and the row
    // is just blanked.
    std::copy(line(1), w->cells.end(), line(0));
    std::fill(line(w->rows - 1), w->cells.end(), cell{' ', w->attr});
  } else {
    std::copy_backward(line(0), line(w->rows - 1), w->cells.end());
    std::fill(line(0), line(1), cell{' ', w->attr});
  }
  if (w->shown) compose(w->row, w->col, w->row + w->rows - 1, w->col + w->cols - 1);
  return true;
}

bool compositor::place_cursor(int h, int row, int col) {
  window *w = get(h);
  if (!w) return false;
  // The position is turned into screen coordinates once, without clipping; moving the window later
  // does not take the caret along.
  set_caret(w->row + row, w->col + col);
  return true;
}

void compositor::send_caret() {
  if (out_) out_->caret(caret_row_, caret_col_, caret_on_, shape_);
}

void compositor::set_caret(int row, int col) {
  caret_row_ = row;
  caret_col_ = col;
  send_caret();
}

void compositor::set_caret_visible(bool on) {
  caret_on_ = on;
  send_caret();
}

void compositor::set_cursor_shape(cursor_shape s) {
  shape_ = s;
  send_caret();
}

void compositor::put_char(int row, int col, std::uint8_t ch) {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return;
  // The character goes into the screen image but into no window's cells, so the next compose over
  // this spot sees a difference and restores what the windows hold.
  cell &k = screen_[row * screen_cols + col];
  k.ch = ch;
  if (out_) out_->write(row, col, &k, 1);
}

cell compositor::at(int row, int col) const {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return cell{};
  return screen_[row * screen_cols + col];
}

// Reads the window's own inner cell, even when the window is hidden or covered by another.
cell compositor::window_cell(int h, int row, int col) const {
  window *w = get(h);
  if (!w || row < 0 || row >= w->rows || col < 0 || col >= w->cols) return cell{};
  return w->at(row, col);
}

// Going through out() creates the headless backend when none is installed, whereas drawing calls
// without a backend only update the image.
void compositor::flush() { out().flush(); }

compositor &the_compositor() {
  // Never destroyed: global objects may still draw while the program ends.
  static compositor *c = new compositor;
  return *c;
}

void flush_screen() { the_compositor().flush(); }
void set_cursor_shape(cursor_shape s) { the_compositor().set_cursor_shape(s); }

}  // namespace platform
