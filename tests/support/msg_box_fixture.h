// Shared set-up of the message box tests: the shipped English texts, a
// fresh headless screen, and keys given only while a box waits for one,
// with the screen rows seen at each of those moments.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"
#include "texts/txt.h"

// One case of a box's keys: the keys pressed and the answer they give.
struct answer_case {
  const char *name;
  std::vector<key_code> keys;
  int answer;
};

class msg_box_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    the_txt.set_dir(QUOR_DATA_DIR);
    ASSERT_EQ(the_txt.load(0), 0);
    hb = &platform::use_headless();
    screen_setup();
  }
  void TearDown() override { hb->on_empty(nullptr); }

  void answer_with(std::vector<key_code> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    seen.clear();
    hb->on_empty([this](platform::headless_backend &b) {
      std::vector<std::string> rows;
      for (int r = 0; r < 25; ++r) rows.push_back(b.row_text(r));
      seen.push_back(rows);
      if (next_ < keys_.size()) b.push_key(keys_[next_++]);
    });
  }
  std::size_t keys_used() const { return next_; }
  static std::string t(int n) { return the_txt.get(n); }

  platform::headless_backend *hb = nullptr;
  std::vector<std::vector<std::string>> seen;

 private:
  std::vector<key_code> keys_;
  std::size_t next_ = 0;
};
