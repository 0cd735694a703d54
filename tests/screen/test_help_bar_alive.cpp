// Tests of the help line (its lines from the texts it is handed, the bottom
// row) and of the activity indicator.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "screen/alive.h"
#include "screen/help_bar.h"

namespace {

// Runs the help line and the activity indicator on a headless backend and reads back the
// characters, attributes and caret that end up on its screen. The fixture installs that backend
// before each help line test, while the indicator tests install their own. Tests that look at the
// screen call screen_setup() before anything is drawn. The texts go in through fill_lines(), and
// open_bar() and show_line() then put one line at a time on row 24.
class help_bar_test : public ::testing::Test {
 protected:
  void SetUp() override { hb = &platform::use_headless(3); }
  platform::headless_backend *hb = nullptr;
};

TEST_F(help_bar_test, fills_its_lines_and_cuts_them_at_79) {
  help_bar h;
  h.fill_lines(std::string(60, 'a'), std::string(30, 'b'), "F1 Help", std::string(90, 'c'), "");
  EXPECT_EQ(h.line(0), std::string(60, 'a') + std::string(19, 'b'));
  EXPECT_EQ(h.line(1), "F1 Help");
  EXPECT_EQ(h.line(2), std::string(79, 'c'));
  EXPECT_EQ(h.line(3), "");
}

TEST_F(help_bar_test, empty_texts_give_empty_lines) {
  help_bar h;
  h.fill_lines("", "second half", "", "", "");
  EXPECT_EQ(h.line(0), "second half");
  EXPECT_EQ(h.line(1), "");
}

TEST_F(help_bar_test, opens_on_the_bottom_row_and_switches_lines) {
  screen_setup();
  help_bar h;
  h.fill_lines("Esc quit ", "F2 save", "line one", "line two", "line three");
  h.open_bar();
  std::string want = "Esc quit F2 save";
  EXPECT_EQ(hb->row_text(24), want + std::string(80 - want.size(), ' '));
  EXPECT_EQ(hb->row_text(23), std::string(80, ' ')) << "no frame above the bar";
  const std::uint8_t set4 = platform::the_compositor().colour(3);
  EXPECT_EQ(hb->attrs(24), std::string(80, static_cast<char>(set4)));
  EXPECT_EQ(h.index(), 0);

  h.show_line(3);
  // The two blanks matter: column 10 held the '2' of "F2 save", so a shorter line must wipe what
  // the longer one left.
  EXPECT_EQ(hb->text(24, 0, 12), "line three  ");
  EXPECT_EQ(h.index(), 3);
  h.hide();
  EXPECT_EQ(hb->row_text(24), std::string(80, ' '));
  h.show_line(7);  // no such line: nothing happens
  EXPECT_EQ(hb->row_text(24), std::string(80, ' '));
  EXPECT_EQ(h.index(), 3);
  h.show_line(0);
  EXPECT_EQ(hb->text(24, 0, 17), want + " ");
}

TEST(alive_test, turns_through_its_four_characters_and_erases_itself) {
  platform::headless_backend &hb = platform::use_headless(3);
  screen_setup();
  screen_win.set_cursor(0, 0);
  screen_win.print_text("Reading");
  platform::compositor &c = platform::the_compositor();
  c.set_caret(10, 30);
  const std::uint8_t under = hb.at(10, 30).attr;

  alive a;
  a.step();  // not started: nothing
  EXPECT_EQ(hb.at(10, 30).ch, ' ');
  a.start();
  // The indicator takes its place from the caret at start() and counts from 1, so caret row 10,
  // column 30 reads as 11 and 31.
  EXPECT_EQ(a.col(), 31);
  EXPECT_EQ(a.row(), 11);
  // Five steps over four characters: the fifth wraps round to '/', which leaves the phase at 1.
  const char want[] = "/-\\|/";
  for (int i = 0; i < 5; ++i) {
    c.set_caret(2, 2);  // the cursor wanders off meanwhile
    a.step();
    EXPECT_EQ(hb.at(10, 30).ch, static_cast<std::uint8_t>(want[i])) << i;
    EXPECT_EQ(hb.at(10, 30).attr, under);
    // Each step draws at the remembered place and must leave the caret where it found it, here at
    // 2, 2.
    EXPECT_EQ(hb.caret_row(), 2);
    EXPECT_EQ(hb.caret_col(), 2);
  }
  EXPECT_EQ(a.phase(), 1);
  a.stop();
  EXPECT_FALSE(a.active());
  EXPECT_EQ(hb.at(10, 30).ch, ' ');
  EXPECT_EQ(hb.text(0, 0, 7), "Reading");
}

TEST(alive_test, destructor_erases_an_active_indicator) {
  platform::headless_backend &hb = platform::use_headless(3);
  screen_setup();
  platform::the_compositor().set_caret(3, 3);
  {
    // The inner block ends the object's life without stop(), so the blank checked after it can
    // only come from the destructor.
    alive a;
    a.start();
    a.step();
    EXPECT_EQ(hb.at(3, 3).ch, '/');
  }
  EXPECT_EQ(hb.at(3, 3).ch, ' ');
}

}  // namespace
