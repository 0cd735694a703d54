// Shared set-up of the dialog tests: a fresh headless screen with the
// full-screen window as cur_win, keys fed one at a time so that the screen
// and the cursor can be looked at whenever a control waits for a key.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"

// What the screen and the cursor showed when a key was asked for.
struct key_moment {
  int caret_row, caret_col;
  bool caret_on;
  platform::cursor_shape shape;
  qv_win *win;
};

// One case of a text control's editing keys: the text it starts with, the
// keys typed (the last one ends the run) and the text it holds then.
struct edit_case {
  const char *name;
  const char *start;
  std::vector<key_code> keys;
  const char *result;
};

class dial_test : public ::testing::Test {
 protected:
  void SetUp() override {
    hb_ = &platform::use_headless();
    screen_setup();
  }
  void TearDown() override {
    hb_->on_empty(nullptr);
    cur_win = &screen_win;
  }

  // Keys given out one per request; every request is recorded in
  // `moments` (the one after the script ran out too, which then ends the
  // run with the headless backend's out_of_keys).
  void script(std::initializer_list<key_code> keys) { script(std::vector<key_code>(keys)); }
  void script(std::vector<key_code> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    moments.clear();
    hb_->on_empty([this](platform::headless_backend &b) {
      moments.push_back({b.caret_row(), b.caret_col(), b.caret_visible(), b.shape(), cur_win});
      if (next_ < keys_.size()) b.push_key(keys_[next_++]);
    });
  }
  // Keys of a text, then the keys given.
  static std::vector<key_code> typed(std::string_view s, std::initializer_list<key_code> then = {}) {
    std::vector<key_code> k;
    for (char c : s) k.push_back(static_cast<std::uint8_t>(c));
    k.insert(k.end(), then);
    return k;
  }
  std::size_t keys_used() const { return next_; }

  std::string scr(int row, int col, int n) const { return hb_->text(row, col, n); }
  std::uint8_t attr(int row, int col) const { return hb_->at(row, col).attr; }
  static std::uint8_t colour(int logical) { return platform::the_compositor().colour(logical); }
  // True when every cell of the stretch has the attribute.
  bool all_attr(int row, int col, int n, std::uint8_t a) const {
    for (int i = 0; i < n; ++i)
      if (attr(row, col + i) != a) return false;
    return true;
  }

  platform::headless_backend &hb() { return *hb_; }
  std::vector<key_moment> moments;

 private:
  platform::headless_backend *hb_ = nullptr;
  std::vector<key_code> keys_;
  std::size_t next_ = 0;
};
