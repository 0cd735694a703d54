// The multi-line editor: its display lines (a line ends after a line break
// or after 60 characters), cursor movement over them, Enter, the limit of
// five lines.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dial_fixture.h"
#include "controls/mledit_box.h"

using mledit = dial_test;

namespace {
// Tests mledit_box at two levels: layout() by itself, which cuts a text into lines given by start
// and length, and the whole box driven by scripted keys. Lines hold 60 characters and five of them
// are shown, so the cursor tests compare index, line and column, and some also check the recorded
// caret. Enter is an edit here, so the scripts end with Tab, Shift-Tab, Ctrl-Enter or Esc instead.
// letters() gives a text that repeats every 26 characters.
std::string letters(int n, char from = 'a') {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(from + i % 26));
  return s;
}
using spans = std::vector<std::pair<int, int>>;
// Reduces the layout to plain pairs, which compare with == and can be written as literals in the
// table.
spans lines_of(const std::string &t) {
  spans out;
  for (const auto &l : mledit_box::layout(t.c_str())) out.push_back({l.start, l.len});
  return out;
}
}  // namespace

TEST(mledit_layout, display_lines) {
  const std::string a60(60, 'a');
  // A length leaves out the line break, so the next line starts at start + length + 1 after a
  // break but at start + length after a wrap. That is why "abc\n" gives a second line at 4, and 60
  // characters with no break give an empty one at 60. A break at index 60 still ends the first
  // line, so the next starts at 61.
  struct {
    const char *name;
    std::string text;
    spans want;
  } cases[] = {
      {"empty", "", {{0, 0}}},
      {"short", "abc", {{0, 3}}},
      {"ends with a break", "abc\n", {{0, 3}, {4, 0}}},
      {"70 characters, no break", std::string(70, 'x'), {{0, 60}, {60, 10}}},
      {"break after 60 belongs to the line", a60 + "\nbcd", {{0, 60}, {61, 3}}},
      {"exactly 60", a60, {{0, 60}, {60, 0}}},
      {"60 and two breaks", a60 + "\n\n", {{0, 60}, {61, 0}, {62, 0}}},
      {"breaks only", "\n\n", {{0, 0}, {1, 0}, {2, 0}}},
      {"120 without break", std::string(120, 'y'), {{0, 60}, {60, 60}, {120, 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.want);
  }
}

TEST_F(mledit, seventy_characters_cursor_moves) {
  struct {
    const char *name;
    std::vector<key_code> keys;
    int index, line, column;
  } cases[] = {
      {"end of the text", {K_TAB}, 70, 1, 10},
      {"index 65 is line 1 column 5", {K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_TAB}, 65, 1, 5},
      {"up to 5", {K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_UP, K_TAB}, 5, 0, 5},
      {"down from 5 to 65", {K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_UP, K_DOWN, K_TAB}, 65, 1, 5},
      {"up on line 0 is home", {K_UP, K_UP, K_TAB}, 0, 0, 0},
      {"down on the last line is end", {K_HOME, K_DOWN, K_DOWN, K_TAB}, 70, 1, 10},
      {"down stops at the end of a shorter line",
       {K_UP, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_TAB},
       70,
       1,
       10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mledit_box m;
    m.set_pos(3, 2);
    m.set_text(letters(70).c_str());
    script(c.keys);
    EXPECT_EQ(m.run(), K_TAB);
    EXPECT_EQ(m.index(), c.index);
    EXPECT_EQ(m.line(), c.line);
    EXPECT_EQ(m.column(), c.column);
    ASSERT_FALSE(moments.empty());
    EXPECT_EQ(moments.back().caret_row, 3 + c.line);
    EXPECT_EQ(moments.back().caret_col, 2 + c.column);
  }
}

TEST_F(mledit, break_after_a_full_line_opens_no_empty_line) {
  mledit_box m;
  m.set_pos(1, 1);
  const std::string text = std::string(60, 'a') + "\nbcd";
  m.set_text(text.c_str());
  // The text has 64 characters: the break sits at 60 and "bcd" at 61 to 63. Two Lefts from 64
  // reach 62, the 'c'.
  script({K_LEFT, K_LEFT, K_TAB});
  m.run();
  EXPECT_EQ(m.index(), 62);
  EXPECT_EQ(m.line(), 1);
  EXPECT_EQ(m.column(), 1);
  m.draw();
  EXPECT_EQ(scr(1, 1, 60), std::string(60, 'a'));
  EXPECT_EQ(scr(2, 1, 60), "bcd" + std::string(57, ' '));
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(scr(r, 1, 60), std::string(60, ' '));
  for (int r = 1; r <= 5; ++r) EXPECT_TRUE(all_attr(r, 1, 60, colour(9)));
  EXPECT_EQ(attr(6, 1), colour(2));
}

TEST_F(mledit, up_and_down_stop_at_line_breaks) {
  // Moving to a shorter line stops behind its last character, which may be on its break. In
  // "abcdefgh\nab" the second line starts at 9, so Down from column 6 stops at 11 instead of 15.
  struct {
    const char *name;
    const char *text;
    std::vector<key_code> keys;
    int index;
  } cases[] = {
      {"up stops at the break of a short line", "ab\nabcdef", {K_UP, K_TAB}, 2},
      {"down to a shorter last line",
       "abcdefgh\nab",
       {K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_TAB},
       11},
      {"down stops at a break",
       "abcdefgh\nab\ncd",
       {K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_TAB},
       11},
      {"up from a shorter line keeps the column", "abcdefgh\nab", {K_UP, K_TAB}, 2},
      {"down onto an empty last line", "ab\n", {K_HOME, K_RIGHT, K_DOWN, K_TAB}, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mledit_box m;
    m.set_text(c.text);
    script(c.keys);
    m.run();
    EXPECT_EQ(m.index(), c.index);
    EXPECT_STREQ(m.get_text(), c.text);
  }
}

TEST_F(mledit, enter_splits_the_line_except_on_the_fifth) {
  {
    mledit_box m;
    m.set_text("abcdef");
    script({K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER, K_TAB});
    m.run();
    EXPECT_STREQ(m.get_text(), "abc\ndef");
    EXPECT_EQ(m.line(), 1);
    EXPECT_EQ(m.column(), 0);
  }
  {
    mledit_box m;
    m.set_text("1\n2\n3\n4\n5");
    // Enter is tried both behind the '5' and, after Left, in front of it; the fifth line takes a
    // break in neither place.
    script({K_ENTER, K_LEFT, K_ENTER, K_TAB});
    m.run();
    EXPECT_STREQ(m.get_text(), "1\n2\n3\n4\n5");
    EXPECT_EQ(m.line(), 4);
  }
  {
    mledit_box m;  // Enter at the end of the fourth line opens the fifth
    m.set_text("1\n2\n3\n4");
    script({K_ENTER, 'x', K_TAB});
    m.run();
    EXPECT_STREQ(m.get_text(), "1\n2\n3\n4\nx");
    EXPECT_EQ(m.line(), 4);
  }
}

TEST_F(mledit, end_stops_on_the_last_character_of_a_full_fifth_line) {
  mledit_box m;
  // 300 characters fill the five shown lines exactly. Index 300 would open a sixth line, so End
  // stops at 299, unlike in a shorter text, where it goes behind the last character.
  const std::string full = letters(300);
  m.set_text(full.c_str());
  script({K_HOME, K_END, K_TAB});
  m.run();
  EXPECT_EQ(m.index(), 299);
  EXPECT_EQ(m.line(), 4);
  EXPECT_EQ(m.column(), 59);

  // Typing there inserts before the last character, which moves to a sixth
  // line that is not shown; then the place is full.
  script({'X', 'Y', K_ENTER, K_TAB});
  m.run();
  // 'X' goes in at 299 and pushes the old last character to 300, giving 301 characters and index
  // 300. 'Y' and Enter are then refused.
  EXPECT_EQ(std::strlen(m.get_text()), 301u);
  EXPECT_EQ(m.get_text()[299], 'X');
  EXPECT_EQ(m.get_text()[300], full[299]);
  EXPECT_EQ(m.index(), 300);
}

TEST_F(mledit, right_reaches_only_the_first_five_lines) {
  mledit_box m;
  m.set_text("1\n2\n3\n4\n5\n6");
  // The '5' is at 8, its break at 9 and the '6' at 10 on a sixth line. End and the repeated Rights
  // must not get past 9.
  script({K_END, K_RIGHT, K_RIGHT, K_RIGHT, K_TAB});
  m.run();
  EXPECT_EQ(m.index(), 9);  // on the break that ends line 4
  EXPECT_EQ(m.line(), 4);
}

TEST_F(mledit, editing_keys) {
  const edit_case cases[] = {
      {"append", "ab", {'c', 'd', K_TAB}, "abcd"},
      {"insert at home", "ab", {K_HOME, 'z', K_TAB}, "zab"},
      {"backspace joins lines", "ab\ncd", {K_LEFT, K_LEFT, K_BS, K_TAB}, "abcd"},
      {"delete", "abc", {K_HOME, K_DEL, K_TAB}, "bc"},
      {"ctrl-home empties", "ab\ncd", {K_CTRL_HOME, 'q', K_TAB}, "q"},
      {"127 is a character here", "a", {127, K_TAB}, "a\x7F"},
      {"no upper case", "", {'a', 0x84, K_TAB}, "a\x84"},
      {"esc restores", "ab", {'c', K_ENTER, K_CTRL_HOME, K_ESC}, "ab"},
      {"shift-tab ends", "ab", {'c', K_SHIFT_TAB}, "abc"},
      {"ctrl-enter ends", "ab", {'c', K_CTRL_ENTER}, "abc"},
      {"extended keys ignored", "ab", {0x3B00, K_PGUP, 0x5200, K_TAB}, "ab"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mledit_box m;
    m.set_text(c.start);
    script(c.keys);
    // Getting the last scripted key back shows that run() went through the whole list, including
    // an Enter in the middle.
    EXPECT_EQ(m.run(), c.keys.back());
    EXPECT_STREQ(m.get_text(), c.result);
  }
}

TEST_F(mledit, typing_at_the_end_shows_on_screen_and_wraps) {
  mledit_box m;
  m.set_pos(10, 5);
  m.set_text(std::string(59, '-').c_str());
  script({'A', 'B', K_TAB});
  m.run();
  // 'A' is the 60th character and takes the last cell of the first row, column 64; 'B' then starts
  // the second row.
  EXPECT_EQ(scr(10, 5 + 59, 1), "A");
  EXPECT_EQ(scr(11, 5, 1), "B");
  EXPECT_EQ(m.line(), 1);
  EXPECT_EQ(m.column(), 1);
  ASSERT_EQ(moments.size(), 3u);
  EXPECT_EQ(moments[1].caret_row, 11);  // after 60 characters the cursor opens line 1
  EXPECT_EQ(moments[1].caret_col, 5);
}

TEST_F(mledit, stored_settings_do_not_change_the_layout) {
  mledit_box m;
  m.set_width(20);
  m.set_limit(10);
  EXPECT_EQ(m.stored_width(), 20);
  EXPECT_EQ(m.stored_limit(), 10);
  m.set_text(std::string(70, 'k').c_str());
  script({K_TAB});
  m.run();
  EXPECT_EQ(m.line(), 1);
  EXPECT_EQ(m.column(), 10);
  script(typed("abcdefghijklmnop", {K_TAB}));
  m.run();
  // 70 characters plus 16 typed make 86, so the stored limit of 10 holds nothing back.
  EXPECT_EQ(std::strlen(m.get_text()), 86u);
}
