// The editor box: 4 lines of 25 characters, insert mode, the cursor's
// arithmetic on the index, the limit of 100 characters.
#include <cstring>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "controls/editor_box.h"

using editor = dial_test;
using platform::cursor_shape;

namespace {
// Feeds an editor_box scripted keys and compares the text, index, recorded cursor moments and
// drawn cells with what they should be. Most tests set the text, queue keys with script() and call
// run(), which takes them up to the key that ends it, so a scripted list must finish with an
// ending key such as Enter, Tab or Esc. digits() makes texts whose character at position i is i
// mod 10, so a lost or shifted character shows up in a comparison.
std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
  return s;
}
}  // namespace

TEST_F(editor, cursor_arithmetic_on_a_30_character_text) {
  struct {
    const char *name;
    std::vector<key_code> keys;
    int index;
  } cases[] = {
      {"starts at the end", {K_ENTER}, 30},
      {"up goes back one line", {K_UP, K_ENTER}, 5},
      {"up on the first line stays", {K_UP, K_UP, K_ENTER}, 5},
      {"down from 5 stays: 30 is past the end", {K_UP, K_DOWN, K_ENTER}, 5},
      {"down from 4 goes to 29", {K_UP, K_LEFT, K_DOWN, K_ENTER}, 29},
      {"right stops at the end", {K_RIGHT, K_RIGHT, K_ENTER}, 30},
      {"home and end", {K_HOME, K_ENTER}, 0},
      {"end after home", {K_HOME, K_RIGHT, K_END, K_ENTER}, 30},
      {"left stops at 0", {K_HOME, K_LEFT, K_ENTER}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    editor_box e;
    e.set_pos(5, 10);
    e.set_text(digits(30).c_str());
    script(c.keys);
    EXPECT_EQ(e.run(), K_ENTER);
    EXPECT_EQ(e.index(), c.index);
    // The cursor sits at (row + index / 25, column + index mod 25).
    ASSERT_FALSE(moments.empty());
    EXPECT_EQ(moments.back().caret_row, 5 + c.index / 25);
    EXPECT_EQ(moments.back().caret_col, 10 + c.index % 25);
    EXPECT_STREQ(e.get_text(), digits(30).c_str());
  }
}

TEST_F(editor, first_cursor_is_line_1_column_5_for_30_characters) {
  editor_box e;
  e.set_pos(1, 1);
  e.set_text(digits(30).c_str());
  script({K_TAB});
  EXPECT_EQ(e.run(), K_TAB);
  // A moment is recorded per key taken, before that key acts, so moments[0] shows the cursor as
  // the start of run() placed it.
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].caret_row, 2);
  EXPECT_EQ(moments[0].caret_col, 6);
  EXPECT_TRUE(moments[0].caret_on);
  EXPECT_EQ(moments[0].shape, cursor_shape::block);
}

TEST_F(editor, full_text_replaces_last_character_then_refuses) {
  editor_box e;
  const std::string full = digits(100);
  e.set_text(full.c_str());
  script({'x', 'y', 'z', K_ENTER});
  e.run();
  std::string want = full;
  // The index starts at 100, behind the text. 'x' lands on position 99, while 'y' and 'z' change
  // neither text nor index.
  want[99] = 'x';
  EXPECT_EQ(e.get_text(), want);
  EXPECT_EQ(e.index(), 100);
}

TEST_F(editor, insert_moves_the_rest_right) {
  // The low byte of a key code carries the character: 0x1E61 types 0x61, 'a', while 0x3B00 has a
  // zero low byte and types nothing. The input box ignores 0x1E61.
  const edit_case cases[] = {
      {"home then a character", "abc", {K_HOME, 'Q', K_ENTER}, "Qabc"},
      {"append at the end", "abc", {'d', 'e', K_ENTER}, "abcde"},
      {"in the middle", "abc", {K_LEFT, 'X', 'Y', K_ENTER}, "abXYc"},
      {"backspace in the middle", "abcd", {K_LEFT, K_BS, K_ENTER}, "abd"},
      {"backspace at 0", "abcd", {K_HOME, K_BS, K_ENTER}, "abcd"},
      {"delete at the index", "abcd", {K_HOME, K_DEL, K_DEL, K_ENTER}, "cd"},
      {"delete at the end", "abcd", {K_DEL, K_ENTER}, "abcd"},
      {"ctrl-backspace empties", "abcd", {K_CTRL_BS, 'z', K_ENTER}, "z"},
      {"ctrl-home empties", "abcd", {K_CTRL_HOME, 'y', K_ENTER}, "y"},
      {"esc restores", "abcd", {K_HOME, 'q', K_DEL, K_CTRL_BS, K_ESC}, "abcd"},
      {"ctrl-enter ends", "ab", {'c', K_CTRL_ENTER}, "abc"},
      {"extended keys ignored", "ab", {0x3B00, 0x4900, 0x5100, K_ENTER}, "ab"},
      {"low byte decides", "ab", {0x1E61, K_ENTER}, "aba"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    editor_box e;
    e.set_text(c.start);
    script(c.keys);
    const key_code k = e.run();
    EXPECT_EQ(k, c.keys.back());
    EXPECT_STREQ(e.get_text(), c.result);
  }
}

TEST_F(editor, insert_at_the_front_of_a_full_text_loses_the_last_character) {
  editor_box e;
  const std::string full = digits(100);
  e.set_text(full.c_str());
  script({K_HOME, 'A', 'B', K_ENTER});
  e.run();
  // Inserting in front still works on a full text: 'A' and 'B' push the last two characters off
  // the end, and the length stays 100.
  EXPECT_EQ(std::string(e.get_text()), "AB" + full.substr(0, 98));
  EXPECT_EQ(e.index(), 2);
}

TEST_F(editor, upper_case_on_request) {
  editor_box e;
  e.set_upper(1);
  script({'a', 'b', 0x84, '1', K_ENTER});
  e.run();
  // The literal is split because a \x escape takes in any hex digits that follow, so the '1' would
  // join 0x84.
  EXPECT_STREQ(e.get_text(),
               "AB\x84"
               "1");
}

TEST_F(editor, draws_four_lines_of_25_in_the_highlight_colour) {
  editor_box e;
  e.set_pos(2, 3);
  e.set_text(digits(60).c_str());
  e.draw();
  const std::string d = digits(60);
  EXPECT_EQ(scr(2, 3, 25), d.substr(0, 25));
  EXPECT_EQ(scr(3, 3, 25), d.substr(25, 25));
  EXPECT_EQ(scr(4, 3, 25), d.substr(50, 10) + std::string(15, ' '));
  EXPECT_EQ(scr(5, 3, 25), std::string(25, ' '));
  for (int r = 2; r < 6; ++r) EXPECT_TRUE(all_attr(r, 3, 25, colour(9)));
  // Column 28 is the first cell right of the field (3 + 25) and row 6 the first below it (2 + 4);
  // both must keep the background colour.
  EXPECT_EQ(attr(2, 28), colour(2));
  EXPECT_EQ(attr(6, 3), colour(2));
}

TEST_F(editor, typing_shows_on_screen) {
  editor_box e;
  e.set_pos(0, 0);
  e.set_text("abc");
  script(typed("de", {K_HOME, 'Z', K_ENTER}));
  e.run();
  EXPECT_EQ(scr(0, 0, 7), "Zabcde ");
  EXPECT_TRUE(all_attr(0, 0, 6, colour(9)));
}

TEST_F(editor, a_later_run_starts_from_the_text_as_it_then_is) {
  editor_box e;
  e.set_text("ab");
  script({'c', K_TAB});
  e.run();
  script({'d', K_ESC});
  e.run();
  // Esc returns to "abc", not to the "ab" of set_text, so the copy to restore is taken when run()
  // starts.
  EXPECT_STREQ(e.get_text(), "abc");
}
