// Headless backend: a queue of keys and a readable copy of the screen.
#include "platform/headless.h"

#include <cstdio>

#include "platform/compositor.h"
#include "platform/cp437.h"

namespace platform {

// Clips cell by cell: a row off the screen drops the whole run, while columns off either side are
// skipped without shifting the rest. With col -2 and n 5, cells[2] to cells[4] land in columns 0
// to 2.
void headless_backend::write(int row, int col, const cell *cells, int n) {
  if (row < 0 || row >= screen_rows) return;
  for (int i = 0; i < n; ++i) {
    int c = col + i;
    if (c >= 0 && c < screen_cols) cells_[row * screen_cols + c] = cells[i];
  }
}

void headless_backend::caret(int row, int col, bool visible, cursor_shape shape) {
  caret_row_ = row;
  caret_col_ = col;
  caret_on_ = visible;
  shape_ = shape;
}

std::uint16_t headless_backend::read_key() {
  // The hook gets one call per read, so it must push a key before returning; otherwise the second
  // test throws and reads_ stays as it was.
  if (keys_.empty() && hook_) hook_(*this);
  if (keys_.empty()) throw out_of_keys();
  std::uint16_t k = keys_.front();
  keys_.pop_front();
  ++reads_;
  return k;
}

void headless_backend::push_keys(std::initializer_list<std::uint16_t> keys) {
  for (std::uint16_t k : keys) keys_.push_back(k);
}

void headless_backend::push_text(std::string_view cp437) {
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed: 0xE1 must
  // queue as 0x00E1, not 0xFFE1.
  for (char c : cp437) keys_.push_back(static_cast<std::uint8_t>(c));
}

// Positions off the screen give a default cell, so text() may run past an edge and still return n
// bytes.
cell headless_backend::at(int row, int col) const {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return cell{};
  return cells_[row * screen_cols + col];
}

std::string headless_backend::text(int row, int col, int n) const {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(at(row, col + i).ch));
  return s;
}

std::string headless_backend::row_text(int row) const { return text(row, 0, screen_cols); }

std::string headless_backend::row_utf8(int row) const {
  std::string s;
  for (int c = 0; c < screen_cols; ++c) {
    std::uint8_t ch = at(row, c).ch;
    cp437::append_utf8(ch == 0 ? ' ' : ch, s);
  }
  return s;
}

std::string headless_backend::attrs(int row) const {
  std::string s;
  for (int c = 0; c < screen_cols; ++c) s.push_back(static_cast<char>(at(row, c).attr));
  return s;
}

std::string headless_backend::dump() const {
  // Four blanks match the width of the "%2d |" prefix, so each column digit stands above its cell.
  std::string s = "    ";
  for (int c = 0; c < screen_cols; ++c) s.push_back(static_cast<char>('0' + c % 10));
  s += '\n';
  for (int r = 0; r < screen_rows; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d |", r);
    s += num;
    s += row_utf8(r);
    s += "|\n";
  }
  char cur[64];
  std::snprintf(cur, sizeof cur, "cursor %d,%d %s\n", caret_row_, caret_col_, caret_on_ ? "on" : "off");
  s += cur;
  return s;
}

headless_backend &use_headless(int text_mode) {
  compositor &c = the_compositor();
  c.shutdown();
  c.set_caret(0, 0);
  c.set_caret_visible(true);
  c.set_cursor_shape(cursor_shape::underline);
  c.set_text_mode(text_mode);
  auto b = std::make_unique<headless_backend>();
  // Taken before the move empties b; the caller does not own the backend, so the reference must
  // not outlive it.
  headless_backend &ref = *b;
  c.set_backend(std::move(b));
  return ref;
}

}  // namespace platform
