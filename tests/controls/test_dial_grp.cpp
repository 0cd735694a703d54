// Groups: the controls they make and place, the pointer arrays handed back
// to the caller, focus movement, Space, the changed flag and the road from
// a file input box to the file list.
#include <cstring>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "controls/dial_grp.h"
#include "controls/file_pick.h"
#include "controls/input_box.h"
#include "screen/opt_array.h"

using group = dial_test;

TEST_F(group, pointer_arrays_point_into_the_controls) {
  std::int16_t init[3] = {1, 0, 2};
  std::int16_t *values[3];
  ptr_array(init, values, 3);
  const char *labels[3] = {"one", "two", "three"};
  // The group overwrites the entries of `labels`, so the original pointers are kept here to
  // compare against.
  const char *orig[3] = {labels[0], labels[1], labels[2]};
  {
    // The inner block ends the group's life before the arrays go. Past it, `values` and `labels`
    // would point into destroyed controls and must not be used.
    dial_grp g(GRP_CHECK, "Files", 2, 4, 3, values, labels);
    ASSERT_EQ(g.count(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(values[i], g.item(i)->get_value());
      EXPECT_EQ(labels[i], g.item(i)->get_text());
      EXPECT_NE(labels[i], orig[i]);
      EXPECT_STREQ(labels[i], orig[i]);
      // The title takes the group's own row and the controls follow below it, so with the title at
      // row 2 they stand at rows 3, 4 and 5.
      EXPECT_EQ(g.item(i)->row(), 2 + i + 1);
      EXPECT_EQ(g.item(i)->col(), 4);
    }
    EXPECT_EQ(*values[0], 1);
    EXPECT_EQ(*values[1], 0);
    EXPECT_EQ(*values[2], 2);  // any other value leaves the box hidden
    // The change made on the control is seen through `values` at once, since both lead to the same
    // word; nothing is copied back.
    g.item(1)->toggle();
    EXPECT_EQ(*values[1], 1);
    EXPECT_EQ(init[1], 0);  // the caller's initial words are only read
    g.draw();
    EXPECT_EQ(scr(2, 4, 5), "Files");
    EXPECT_EQ(scr(3, 4, 7), "[X] one");
    EXPECT_EQ(scr(4, 4, 7), "[X] two");
    EXPECT_EQ(scr(5, 4, 9), std::string(9, ' '));
    EXPECT_EQ(g.current(), g.item(0));
  }
}

TEST_F(group, set_up_by_control_type) {
  // The 7 is neither on nor off. Buttons and radio buttons take it as off, whereas a check box
  // would become hidden.
  std::int16_t init[2] = {1, 7};
  std::int16_t *values[2];
  {
    // Building a group replaces the pointers in `values`, so the array is filled again before the
    // next group is made from it.
    ptr_array(init, values, 2);
    const char *texts[2] = {"OK", "Cancel"};
    dial_grp g(GRP_BUTTON, "", 1, 49, 2, values, texts);
    EXPECT_EQ(g.item(0)->row(), 2);
    EXPECT_EQ(g.item(1)->row(), 6);  // buttons stand four rows apart
    EXPECT_EQ(*values[0], 1);
    EXPECT_EQ(*values[1], 0);
  }
  {
    ptr_array(init, values, 2);
    const char *texts[2] = {"a", "b"};
    dial_grp g(GRP_RADIO, "", 0, 0, 2, values, texts);
    EXPECT_EQ(*values[0], 1);
    EXPECT_EQ(*values[1], 0);
  }
  {
    // Input boxes: 9 places, or the length of a longer first text + 1.
    const char *texts[3] = {"12345678", "123456789", ""};
    const char *units[3] = {"s", "ms", nullptr};
    ptr_array(init, values, 2);
    std::int16_t *vals[3] = {values[0], values[1], values[0]};
    dial_grp g(GRP_INPUT, "", 0, 0, 3, vals, texts, units);
    EXPECT_EQ(static_cast<input_box *>(g.item(0))->width(), 9);
    // The text has 9 characters, one more than fits into 9 places with a free one for the cursor,
    // so the width becomes 9 + 1 = 10. The 8 characters of the first box still fit.
    EXPECT_EQ(static_cast<input_box *>(g.item(1))->width(), 10);
    EXPECT_EQ(static_cast<input_box *>(g.item(2))->width(), 9);
    for (auto *v : vals) EXPECT_EQ(v, nullptr);  // input boxes have no state word
    g.draw();
    EXPECT_EQ(scr(1, 0, 11), "12345678  s");
    // 9 characters, the tenth place of the field, one blank as a gap and then the unit make 13
    // cells.
    EXPECT_EQ(scr(2, 0, 13), "123456789  ms");
    EXPECT_EQ(scr(3, 0, 10), std::string(10, ' '));
  }
  {
    const char *texts[1] = {"*.AP?"};
    dial_grp g(GRP_FILE, "", 0, 0, 1, nullptr, texts);
    EXPECT_EQ(g.item(0)->kind(), 3);
    EXPECT_EQ(static_cast<input_box *>(g.item(0))->width(), 45);
  }
  {
    const char *texts[1] = {"x"};
    // The three groups share one array. Each copies the text it finds there and leaves a pointer
    // to its own buffer, so the second starts from the first one's text.
    dial_grp e(GRP_EDITOR, "", 0, 0, 1, nullptr, texts);
    dial_grp m(GRP_MLEDIT, "", 0, 0, 1, nullptr, texts);
    dial_grp p(GRP_PROMPT, "", 0, 0, 1, nullptr, texts);
    EXPECT_EQ(e.item(0)->kind(), 4);
    EXPECT_EQ(m.item(0)->kind(), 4);
    EXPECT_EQ(p.item(0)->kind(), 6);
    EXPECT_EQ(e.item(0)->row(), 1);
  }
  {
    // An unknown type makes a group without controls, although 3 were asked for, so callers must
    // go by count and not by the number they passed.
    dial_grp none(9, "", 0, 0, 3, nullptr, nullptr);  // no such control type
    EXPECT_EQ(none.count(), 0u);
  }
}

TEST_F(group, arrows_skip_hidden_check_boxes_and_wrap) {
  struct {
    const char *name;
    std::vector<key_code> keys;
    int toggled;
  } cases[] = {
      {"first has the focus", {K_SPACE, K_ENTER}, 0},
      {"down from the second goes to the fourth", {K_DOWN, K_DOWN, K_SPACE, K_ENTER}, 3},
      {"right moves like down", {K_RIGHT, K_RIGHT, K_SPACE, K_ENTER}, 3},
      {"up from the fourth goes to the second", {K_DOWN, K_DOWN, K_UP, K_SPACE, K_ENTER}, 1},
      {"up from the first wraps to the last", {K_UP, K_SPACE, K_ENTER}, 7},
      {"left moves like up", {K_LEFT, K_SPACE, K_ENTER}, 7},
      {"down from the last wraps to the first", {K_UP, K_DOWN, K_SPACE, K_ENTER}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The third box starts hidden, so the movements in the table have to step from index 1 to 3
    // and back over it.
    std::int16_t init[8] = {0, 0, 2, 0, 0, 0, 0, 0};
    std::int16_t *values[8];
    ptr_array(init, values, 8);
    const char *labels[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    dial_grp g(GRP_CHECK, "", 0, 0, 8, values, labels);
    script(c.keys);
    EXPECT_EQ(g.run(), K_ENTER);
    // Exactly one box may change: the toggled one goes from 0 to 1, the hidden one keeps its 2 and
    // the others stay 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*values[i], i == c.toggled ? 1 : i == 2 ? 2 : 0) << i;
    EXPECT_TRUE(g.changed());
    EXPECT_EQ(g.current(), g.item(0));  // the position goes back to the first control
  }
}

TEST_F(group, all_hidden_keeps_the_focus_and_space_leaves_it_hidden) {
  std::int16_t init[3] = {2, 2, 2};
  std::int16_t *values[3];
  ptr_array(init, values, 3);
  const char *labels[3] = {"a", "b", "c"};
  dial_grp g(GRP_CHECK, "", 0, 0, 3, values, labels);
  // With all boxes hidden there is nowhere to move to. Down and Up must give up after one round
  // instead of looking for a visible box for ever, and Enter must still be reached.
  script({K_DOWN, K_UP, K_SPACE, K_ENTER});
  EXPECT_EQ(g.run(), K_ENTER);
  for (auto *v : values) EXPECT_EQ(*v, 2);
  EXPECT_EQ(scr(1, 0, 10), std::string(10, ' '));
}

TEST_F(group, radio_space_selects_one_and_keeps_the_focus_there) {
  std::int16_t init[3] = {1, 0, 0};
  std::int16_t *values[3];
  ptr_array(init, values, 3);
  const char *labels[3] = {"COM1", "COM2", "COM3"};
  dial_grp g(GRP_RADIO, "Port", 5, 3, 3, values, labels);
  // Down moves the cursor without selecting. The first Space selects COM2 and clears COM1, and the
  // second changes nothing, since a selected radio button cannot be switched off by Space. Down
  // and Up then show that moving leaves the choice alone.
  script({K_DOWN, K_SPACE, K_SPACE, K_DOWN, K_UP, K_ENTER});
  EXPECT_EQ(g.run(), K_ENTER);
  EXPECT_EQ(*values[0], 0);
  EXPECT_EQ(*values[1], 1);
  EXPECT_EQ(*values[2], 0);
  EXPECT_FALSE(g.changed());  // only check boxes set the changed flag
  EXPECT_EQ(scr(6, 3, 8), "( ) COM1");
  EXPECT_EQ(scr(7, 3, 8), "(\xFE) COM2");
  EXPECT_EQ(scr(8, 3, 8), "( ) COM3");
  // The focus stayed on the chosen button: the cursor was in its brackets.
  ASSERT_EQ(moments.size(), 6u);
  // moments[2] was taken when the third key was asked for, so after Down and the first Space. The
  // second button is at row 5 + 1 + 1 = 7 and its bracket content at column 3 + 1 = 4.
  EXPECT_EQ(moments[2].caret_row, 7);
  EXPECT_EQ(moments[2].caret_col, 4);
}

TEST_F(group, changed_flag_is_cleared_when_the_group_starts) {
  std::int16_t init[1] = {0};
  std::int16_t *values[1];
  ptr_array(init, values, 1);
  const char *labels[1] = {"x"};
  dial_grp g(GRP_CHECK, "", 0, 0, 1, values, labels);
  script({K_SPACE, K_TAB});
  EXPECT_EQ(g.run(), K_TAB);
  EXPECT_TRUE(g.changed());
  EXPECT_EQ(*values[0], 1);
  script({K_ENTER});
  // The flag tells about the latest run alone: the box is still checked from the first run, but
  // this one toggled nothing.
  g.run();
  EXPECT_FALSE(g.changed());
}

TEST_F(group, keys_that_end_a_group) {
  const key_code enders[] = {K_TAB, K_SHIFT_TAB, K_ENTER, K_CTRL_ENTER, K_ESC};
  for (key_code k : enders) {
    SCOPED_TRACE(k);
    std::int16_t init[1] = {1};
    std::int16_t *values[1];
    ptr_array(init, values, 1);
    const char *labels[1] = {"x"};
    dial_grp g(GRP_CHECK, "", 0, 0, 1, values, labels);
    // The four keys before the last mean nothing to a check box group. They are read and dropped,
    // which is why 5 keys are used and the box stays checked.
    script({'x', 0x3B00, K_PGDN, K_HOME, k});
    EXPECT_EQ(g.run(), k);
    EXPECT_EQ(keys_used(), 5u);
    EXPECT_EQ(*values[0], 1);
  }
}

TEST_F(group, button_is_lit_while_focused_and_dark_after_tab) {
  std::int16_t init[1] = {0};
  std::int16_t *values[1];
  ptr_array(init, values, 1);
  const char *labels[1] = {"OK"};
  dial_grp g(GRP_BUTTON, "", 0, 10, 1, values, labels);
  script({K_TAB});
  EXPECT_EQ(g.run(), K_TAB);
  ASSERT_EQ(moments.size(), 1u);
  // A focused button shows itself by its frame, so the cursor is hidden while the group waits for
  // its key.
  EXPECT_FALSE(moments[0].caret_on);
  EXPECT_EQ(*values[0], 0);
  EXPECT_EQ(scr(1, 10, 1), "\xDA");  // redrawn dark
  script({K_ENTER});
  EXPECT_EQ(g.run(), K_ENTER);
  // Enter leaves the button lit, and that is how a caller learns which button was chosen. Tab
  // above put it out.
  EXPECT_EQ(*values[0], 1);
  EXPECT_EQ(scr(1, 10, 1), "\xC9");
  g.item(0)->set_off();
  // set_off has changed just the word; release_buttons redraws the buttons from their words, so it
  // has to come second.
  g.release_buttons();
  EXPECT_EQ(scr(1, 10, 1), "\xDA");
}

TEST_F(group, input_boxes_move_with_up_and_down) {
  char a[] = "1", b[] = "2";
  const char *texts[2] = {a, b};
  // The first '7' replaces "1" and '8' replaces "2". Down from the last box wraps to the first,
  // where Backspace removes the 7 and '9' is added. Up wraps to the second again, and '5' makes
  // "85".
  dial_grp g(GRP_INPUT, "", 0, 0, 2, nullptr, texts);
  script({'7', K_DOWN, '8', K_DOWN, K_BS, '9', K_UP, '5', K_ENTER});
  EXPECT_EQ(g.run(), K_ENTER);
  EXPECT_STREQ(texts[0], "9");
  EXPECT_STREQ(texts[1], "85");  // a second visit appends
  EXPECT_STREQ(a, "1");          // the caller's buffers are not written
}

namespace {
struct chooser_log {
  std::vector<std::string> patterns;
  key_code answer = K_ESC;
  std::string path;
};
chooser_log chooser_state;
key_code fake_chooser(const char *pattern, std::string &chosen) {
  chooser_state.patterns.push_back(pattern);
  // The path is handed over whatever the answer is, so with Esc the group has to go by the answer
  // and leave `chosen` alone.
  chosen = chooser_state.path;
  return chooser_state.answer;
}
}  // namespace

TEST_F(group, file_box_pattern_opens_the_file_list) {
  struct {
    const char *name;
    std::vector<key_code> keys;
    key_code answer;
    const char *path;
    // The patterns the file list must have been opened with, in order; empty where it must not
    // open at all.
    std::vector<std::string> asked;
    const char *result;
  } cases[] = {
      {"esc in the list puts the text back", typed("*", {K_ENTER, K_ENTER}), K_ESC, "", {"*"}, "OLD"},
      {"a choice replaces the text",
       typed("A?", {K_ENTER, K_ENTER}),
       K_ENTER,
       "/home/set/RADIO",
       {"A?"},
       "/home/set/RADIO"},
      {"the box keeps the focus", typed("*", {K_ENTER, 'X', K_ENTER}), K_ESC, "", {"*"}, "OLDX"},
      {"a plain name ends the group", typed("NAME", {K_ENTER}), K_ENTER, "", {}, "NAME"},
      {"tab never opens the list", typed("*", {K_TAB}), K_ENTER, "", {}, "*"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The log outlives a case, so without this reset the patterns of earlier cases would add up.
    chooser_state = {};
    chooser_state.answer = c.answer;
    chooser_state.path = c.path;
    const char *texts[1] = {"OLD"};
    dial_grp g(GRP_FILE, "", 0, 0, 1, nullptr, texts);
    g.use_chooser(fake_chooser);
    script(c.keys);
    // The Enter that opens the list does not end the group. In the first case "*" replaces "OLD",
    // Enter opens the list and Esc there restores "OLD"; the second Enter finds no pattern and
    // ends the run.
    EXPECT_EQ(g.run(), c.keys.back());
    EXPECT_EQ(keys_used(), c.keys.size());
    EXPECT_EQ(chooser_state.patterns, c.asked);
    EXPECT_STREQ(texts[0], c.result);
  }
}

TEST_F(group, without_a_file_list_a_pattern_answers_as_esc) {
  const char *texts[1] = {"A.AP1"};
  dial_grp g(GRP_FILE, "", 0, 0, 1, nullptr, texts);
  // No use_chooser call is made here, so Enter on the pattern has no list to open. The typed "*"
  // is dropped and the earlier name is back at the end.
  script(typed("*", {K_ENTER, K_ESC}));
  EXPECT_EQ(g.run(), K_ESC);
  EXPECT_STREQ(texts[0], "A.AP1");
}
