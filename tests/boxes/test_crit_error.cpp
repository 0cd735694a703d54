// Tests of the critical-error window: its lines, its key loop and answers,
// and that it leaves the screen as it found it.
#include "boxes/crit_error.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "screen/qv_win.h"

namespace {

// Gives every test a fresh headless screen. The backend is put in place before screen_setup()
// runs, and hb only points at it: the fixture never frees it.
class crit_error_test : public ::testing::Test {
 protected:
  void SetUp() override {
    hb = &platform::use_headless(3);
    screen_setup();
  }
  platform::headless_backend *hb = nullptr;
};

TEST_F(crit_error_test, answers_the_first_accepted_key) {
  struct row {
    std::uint16_t key;
    int answer;
  };
  const row rows[] = {{'R', 1}, {'r', 1}, {'I', 0}, {'i', 0}, {'F', 3}, {'f', 3}, {'A', 2}, {'a', 2}};
  for (const row &r : rows) {
    // Four keys that are no answers come first: x, Esc, Enter and Alt-R. The loop has to pass over
    // them, take r.key and stop, so of six keys the trailing 'A' is the one left.
    hb->push_keys({'x', 27, 13, 0x1300 /* Alt-R */, r.key, 'A'});
    EXPECT_EQ(crit_error(2, 0), r.answer) << char(r.key);
    EXPECT_EQ(hb->keys_left(), 1u) << "keys after the answer stay unread";
    // Without this the leftover 'A' would answer the next round with 2.
    hb->drain_keys();
  }
}

TEST_F(crit_error_test, shows_its_window_while_it_waits) {
  std::string shown;
  // No key is queued before the call, so this runs once the box waits for one. The 'i' pushed at
  // its end is what lets crit_error() return, with 0.
  hb->on_empty([&](platform::headless_backend &b) {
    shown = b.dump();
    EXPECT_EQ(b.text(4, 4, 72).substr(0, 1), "\xC9");
    const std::string title = " DOS CRITICAL ERROR ";
    EXPECT_NE(b.text(4, 4, 72).find(title), std::string::npos) << b.dump();
    EXPECT_EQ(b.text(6, 7, 28), "FAT write error, code :  0  ");
    EXPECT_EQ(b.text(7, 7, 40), "Attempt to write on write-protected disk");
    EXPECT_EQ(b.text(8, 7, 66), "Fix problem and press <R>etry, <I>gnore, <F>ail or <A>bort program");
    EXPECT_EQ(b.text(10, 4, 1), "\xC8");
    EXPECT_EQ(b.at(7, 7).attr, platform::the_compositor().colour(5));
    b.push_key('i');
  });
  EXPECT_EQ(crit_error(0, 3), 0);
  // Proves that the callback ran; otherwise the checks inside it would have been skipped silently.
  EXPECT_FALSE(shown.empty());
  // Hidden again: the screen is as before.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(hb->row_text(r), std::string(80, ' ')) << hb->dump();
}

TEST_F(crit_error_test, area_and_direction_from_the_flags) {
  struct row {
    int code, flags;
    const char *line1;
    const char *line2;
  };
  // Bit 0 of the flags chooses read or write, and the next two bits the area: 4 is area 2 with a
  // read, 7 is area 3 with a write. In 0xF8 the low three bits are 0, so it reads as DOS area,
  // read.
  const row rows[] = {
      {2, 0, "DOS area read error, code :  2", "Drive not ready"},
      {9, 1, "DOS area write error, code :  9", "Printer out of paper"},
      {12, 4, "Root dir read error, code : 12", "General failure"},
      {15, 7, "Data area write error, code : 15", "Invalid disk change"},
      {13, 0xF8, "DOS area read error, code : 13", "Unknown error 0x0D"},
  };
  for (const row &r : rows) {
    std::string l1, l2;
    hb->on_empty([&](platform::headless_backend &b) {
      l1 = b.text(6, 7, 40);
      l2 = b.text(7, 7, 40);
      b.push_key('f');
    });
    EXPECT_EQ(crit_error(r.code, r.flags), 3);
    // The extra blank in the comparison shows that the text ends there and is not the start of a
    // longer one.
    EXPECT_EQ(l1.substr(0, std::string(r.line1).size() + 1), std::string(r.line1) + " ") << r.code;
    EXPECT_EQ(l2.substr(0, std::string(r.line2).size() + 1), std::string(r.line2) + " ") << r.code;
  }
}

TEST_F(crit_error_test, texts_of_every_code) {
  EXPECT_STREQ(crit_text(0), "Attempt to write on write-protected disk");
  EXPECT_STREQ(crit_text(4), "Data Error (CRC)");
  EXPECT_STREQ(crit_text(14), "Unknown error 0x0E");
  EXPECT_STREQ(crit_text(16), "Unknown error");
  EXPECT_STREQ(crit_text(-1), "Unknown error");
}

TEST_F(crit_error_test, survives_a_fresh_window_layer) {
  hb->push_key('r');
  EXPECT_EQ(crit_error(1, 0), 1);
  // The old backend is replaced, so hb has to be set again before it is used. The second call must
  // build its window anew and not rely on one from the first.
  hb = &platform::use_headless(3);  // every window gone
  screen_setup();
  hb->push_key('a');
  EXPECT_EQ(crit_error(1, 0), 2);
}

}  // namespace
