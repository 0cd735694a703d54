// The input box key loop: the first key replaces, Backspace and Left take
// from the end, Esc brings back the text of the start, the width and the
// buffer limit what is kept, upper case on request; a box that takes more
// characters than it is wide scrolls sideways.
#include <cstring>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "controls/input_box.h"

using input = dial_test;
using platform::cursor_shape;

TEST_F(input, key_loop_table) {
  struct {
    const char *name;
    const char *start;
    int width;
    bool upper;
    std::vector<key_code> keys;
    const char *result;
    key_code ended_by;
  } cases[] = {
      {"first key replaces", "12", 9, false, {'7', K_ENTER}, "7", K_ENTER},
      {"backspace then append", "12", 9, false, {K_BS, '7', K_ENTER}, "17", K_ENTER},
      {"left acts as backspace", "12", 9, false, {K_LEFT, '7', K_TAB}, "17", K_TAB},
      {"width limits", "123", 3, false, {'a', 'b', 'c', 'd', K_ENTER}, "abc", K_ENTER},
      {"esc after several edits", "12", 9, false, {'3', '4', K_BS, '5', K_ESC}, "12", K_ESC},
      {"ctrl-backspace empties", "12", 9, false, {K_CTRL_BS, K_DOWN}, "", K_DOWN},
      {"ctrl-backspace then esc", "12", 9, false, {K_CTRL_BS, K_ESC}, "12", K_ESC},
      {"ctrl-backspace then type", "12", 9, false, {K_CTRL_BS, '5', K_UP}, "5", K_UP},
      {"upper case, accents kept", "", 9, true, {'a', 0x84, 'z', '1', K_SHIFT_TAB}, "A\x84Z1", K_SHIFT_TAB},
      {"lower case kept without flag", "", 9, false, {'a', 0x84, K_ENTER}, "a\x84", K_ENTER},
      {"other keys ignored",
       "12",
       9,
       false,
       {K_RIGHT, K_HOME, K_END, K_DEL, K_F1, 0x1E61, 166, 255, 31, K_ENTER},
       "12",
       K_ENTER},
      {"ignored keys keep first-key replace", "12", 9, false, {K_RIGHT, '9', K_ENTER}, "9", K_ENTER},
      {"backspace on empty text", "", 9, false, {K_BS, K_BS, '4', K_ENTER}, "4", K_ENTER},
      {"range ends at 165", "", 9, false, {32, 126, 165, K_ENTER}, " ~\xA5", K_ENTER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    input_box b;
    b.set_pos(2, 10);
    b.set_width(static_cast<std::uint16_t>(c.width));
    b.set_upper(c.upper ? 1 : 0);
    b.set_text(c.start);
    script(c.keys);
    EXPECT_EQ(b.run(), c.ended_by);
    EXPECT_STREQ(b.get_text(), c.result);
    EXPECT_EQ(keys_used(), c.keys.size());
  }
}

TEST_F(input, edited_flag_stays_for_later_visits) {
  input_box b;
  b.set_text("12");
  script({'5', K_ESC});
  EXPECT_EQ(b.run(), K_ESC);
  EXPECT_STREQ(b.get_text(), "12");
  EXPECT_TRUE(b.edited());
  // Neither Esc nor a new text clears it: a second visit appends.
  b.set_text("30");
  script({'6', K_ENTER});
  b.run();
  EXPECT_STREQ(b.get_text(), "306");
}

TEST_F(input, esc_restores_the_text_of_this_visit) {
  input_box b;
  b.set_text("1");
  script({'2', '3', K_TAB});
  b.run();
  EXPECT_STREQ(b.get_text(), "23");
  script({'4', K_CTRL_BS, '9', K_ESC});
  b.run();
  EXPECT_STREQ(b.get_text(), "23");
}

TEST_F(input, drawing_while_editing) {
  input_box b;
  b.set_pos(3, 5);
  b.set_text("123");
  b.set_suffix("s");
  script({'4', '5', K_BS, K_ENTER});
  b.run();
  ASSERT_EQ(moments.size(), 4u);
  // Focus: a block cursor, placed after the text after each drawing.
  EXPECT_TRUE(moments[0].caret_on);
  EXPECT_EQ(moments[0].shape, cursor_shape::block);
  EXPECT_EQ(moments[0].caret_row, 3);
  EXPECT_EQ(moments[0].caret_col, 8);
  EXPECT_EQ(moments[1].caret_col, 6);
  EXPECT_EQ(moments[2].caret_col, 7);
  EXPECT_EQ(moments[3].caret_col, 6);
  EXPECT_EQ(scr(3, 5, 12), "4         s ");
  EXPECT_TRUE(all_attr(3, 5, 9, colour(9)));
  b.leave();
  EXPECT_FALSE(hb().caret_visible());
  EXPECT_EQ(hb().shape(), cursor_shape::underline);
}

TEST_F(input, full_box_ignores_characters_up_to_the_buffer) {
  input_box b;
  b.set_width(200);  // wider than the buffer: the buffer decides
  std::vector<key_code> keys(150, 'x');
  keys.push_back(K_ENTER);
  script(keys);
  b.run();
  EXPECT_EQ(std::strlen(b.get_text()), 80u);
  EXPECT_EQ(scr(0, 0, 80), std::string(80, 'x'));
}

TEST_F(input, file_input_box_edits_like_an_input_box) {
  file_input_box f;
  f.set_width(45);
  f.set_text("OLD");
  script(typed("new.ap?", {K_ENTER}));
  EXPECT_EQ(f.run(), K_ENTER);
  EXPECT_STREQ(f.get_text(), "new.ap?");
  EXPECT_EQ(f.kind(), 3);
}

// A box 10 wide that takes up to 80 characters: the key rules stay, only
// the limit is the buffer's; a text as wide as the box or wider shows its
// end, a mark (0x11) in the first cell for the part out of view and the
// cell after the text for the cursor.
TEST_F(input, a_box_taking_more_than_its_width_scrolls) {
  const std::string long_text = "/tmp/a-rather-long-directory-name/listing.txt";
  struct {
    const char *name;
    const char *start;
    std::vector<key_code> keys;
    std::string result;
    std::string shown;  // the 10 cells of the field and the two after it
    int caret;          // cursor column after the last drawing
  } cases[] = {
      {"short text as before", "12", {K_BS, '7', K_ENTER}, "17", "17         s", 12},
      {"one short of the width", "", typed("abcdefghi", {K_ENTER}), "abcdefghi", "abcdefghi  s", 19},
      {"as wide as the box", "", typed("abcdefghij", {K_ENTER}), "abcdefghij",
       "\x11"
       "cdefghij  s",
       19},
      {"a long path typed whole", "", typed(long_text, {K_ENTER}), long_text,
       "\x11"
       "ting.txt  s",
       19},
      {"backspace scrolls back", "", typed("abcdefghijkl", {K_BS, K_BS, K_BS, K_ENTER}), "abcdefghi",
       "abcdefghi  s", 19},
      {"the buffer limits", "", std::vector<key_code>(90, 'x'), std::string(80, 'x'),
       "\x11"
       "xxxxxxxx  s",
       19},
      {"first key replaces a long text", "0123456789012345", {'a', K_TAB}, "a", "a          s", 11},
      {"esc brings a long text back",
       "0123456789012345",
       {K_BS, 'x', K_ESC},
       "0123456789012345",
       "\x11"
       "89012345  s",
       19},
      {"ctrl-backspace empties", "0123456789012345", {K_CTRL_BS, K_UP}, "", "           s", 10},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.keys.size() == 90) c.keys.push_back(K_ENTER);
    input_box b;
    b.set_pos(2, 10);
    b.set_width(10);
    b.set_limit(80);
    b.set_suffix("s");
    b.set_text(c.start);
    script(c.keys);
    b.run();
    EXPECT_EQ(b.get_text(), c.result);
    EXPECT_EQ(keys_used(), c.keys.size());
    EXPECT_EQ(scr(2, 10, 12), c.shown);
    EXPECT_EQ(moments.back().caret_col, c.caret);
    EXPECT_EQ(moments.back().caret_row, 2);
  }
}

// Drawn without the focus, a long text shows its end the same way and
// stays inside the field; a box that scrolls is never wider than it says.
TEST_F(input, a_scrolling_box_keeps_to_its_width) {
  input_box b;
  b.set_pos(1, 0);
  b.set_width(8);
  b.set_limit(40);
  b.set_text("a-long-printer-destination");
  b.draw();
  EXPECT_EQ(scr(1, 0, 9),
            "\x11"
            "nation  ");
  EXPECT_TRUE(all_attr(1, 0, 8, colour(9)));
  EXPECT_FALSE(all_attr(1, 8, 1, colour(9))) << "nothing highlighted past the field";
  // A limit below the width takes that many characters.
  input_box small;
  small.set_width(9);
  small.set_limit(3);
  script(typed("abcd", {K_ENTER}));
  small.run();
  EXPECT_STREQ(small.get_text(), "abc");
}
