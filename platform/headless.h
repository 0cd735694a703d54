// The headless backend for tests and scripted runs: keys come from a queue,
// the screen is kept as 25 rows of cells that can be read back as text and
// attributes, and dumped for a failing test.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace platform {

// Thrown by read_key when the queue is empty and the empty-queue hook added
// no key: a script that runs out of keys ends instead of hanging.
struct out_of_keys : std::runtime_error {
  out_of_keys() : std::runtime_error("headless backend: no key left in the queue") {}
};

class headless_backend : public backend {
 public:
  void write(int row, int col, const cell *cells, int n) override;
  void caret(int row, int col, bool visible, cursor_shape shape) override;
  void set_palette_mode(palette_mode mode) override { mode_ = mode; }
  void flush() override { ++flushes_; }
  std::uint16_t read_key() override;
  bool key_waiting() override { return !keys_.empty(); }
  void drain_keys() override { keys_.clear(); }

  // The key queue.
  void push_key(std::uint16_t key) { keys_.push_back(key); }
  void push_keys(std::initializer_list<std::uint16_t> keys);
  // Each byte of `cp437` as an ordinary key.
  void push_text(std::string_view cp437);
  std::size_t keys_left() const { return keys_.size(); }
  // Called by read_key when the queue is empty, with the screen as it is
  // then; it may look at the screen and push more keys.
  void on_empty(std::function<void(headless_backend &)> hook) { hook_ = std::move(hook); }
  int keys_read() const { return reads_; }

  // The screen.
  cell at(int row, int col) const;
  std::string row_text(int row) const;  // 80 code page 437 bytes
  std::string text(int row, int col, int n) const;
  std::string row_utf8(int row) const;
  std::string attrs(int row) const;  // 80 attribute bytes
  // The screen as UTF-8 text with row numbers and the cursor, for test
  // failure messages.
  std::string dump() const;

  int caret_row() const { return caret_row_; }
  int caret_col() const { return caret_col_; }
  bool caret_visible() const { return caret_on_; }
  cursor_shape shape() const { return shape_; }
  palette_mode mode() const { return mode_; }
  int flushes() const { return flushes_; }

 private:
  std::array<cell, screen_rows * screen_cols> cells_{};
  std::deque<std::uint16_t> keys_;
  std::function<void(headless_backend &)> hook_;
  int caret_row_ = 0, caret_col_ = 0;
  bool caret_on_ = true;
  cursor_shape shape_ = cursor_shape::underline;
  palette_mode mode_ = palette_mode::colour;
  int flushes_ = 0;
  int reads_ = 0;
};

// Installs a fresh headless backend on the program's compositor, after
// taking every window away (a clean screen for each test), and returns it.
headless_backend &use_headless(int text_mode = 3);

}  // namespace platform
