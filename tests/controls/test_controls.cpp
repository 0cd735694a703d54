// The simple controls and the push button and prompt: drawing, focus,
// state changes and the table of operations each control answers.
#include <cstring>
#include <memory>
#include <string>

#include "dial_fixture.h"
#include "controls/activation_box.h"
#include "controls/check_box.h"
#include "controls/editor_box.h"
#include "controls/input_box.h"
#include "controls/mledit_box.h"
#include "controls/prompt_box.h"
#include "controls/radio_button.h"

using controls = dial_test;
using platform::cursor_shape;

TEST_F(controls, base_class_does_nothing_and_answers_none) {
  dialog d;
  EXPECT_EQ(d.row(), 0);
  EXPECT_EQ(d.col(), 0);
  // The row is kept before the calls so that the comparison at the end shows that none of them
  // drew there.
  const std::string before = scr(0, 0, 80);
  d.draw();
  d.leave();
  d.set_width(5);
  d.set_limit(5);
  d.set_text("abc");
  d.toggle();
  d.set_on();
  d.set_off();
  d.activate();
  d.set_upper(1);
  EXPECT_EQ(d.run(), 0);
  EXPECT_EQ(d.get_text(), nullptr);
  EXPECT_EQ(d.get_value(), nullptr);
  EXPECT_EQ(d.kind(), 0);
  EXPECT_EQ(scr(0, 0, 80), before);
  EXPECT_EQ(hb().keys_read(), 0);
}

// Kind, state word and text buffer size of every control class.
TEST_F(controls, operation_table) {
  // `text_max` counts characters without the closing zero. The editor box and the multi-line
  // editor both answer kind 4, so the kind alone does not tell them apart; their buffer sizes do
  // differ.
  struct row {
    const char *name;
    std::unique_ptr<dialog> d;
    int kind;
    bool has_state;
    std::size_t text_max;
  };
  row rows[] = {
      {"check_box", std::make_unique<check_box>(), 0, true, 55},
      {"radio_button", std::make_unique<radio_button>(), 1, true, 40},
      {"input_box", std::make_unique<input_box>(), 2, false, 80},
      {"file_input_box", std::make_unique<file_input_box>(), 3, false, 80},
      {"editor_box", std::make_unique<editor_box>(), 4, false, 101},
      {"activation_box", std::make_unique<activation_box>(), 5, true, 10},
      {"prompt_box", std::make_unique<prompt_box>(), 6, false, 80},
      {"mledit_box", std::make_unique<mledit_box>(), 4, false, 305},
  };
  // 400 is more than the largest buffer in the table, 305, so the cut is seen in every row.
  const std::string long_text(400, 'w');
  for (auto &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.d->kind(), r.kind);
    EXPECT_EQ(r.d->get_value() != nullptr, r.has_state);
    r.d->set_text(long_text.c_str());
    // This has to stop the test on failure, since strlen on a null pointer in the next check would
    // be undefined.
    ASSERT_NE(r.d->get_text(), nullptr);
    EXPECT_EQ(std::strlen(r.d->get_text()), r.text_max);
    // A null text is taken as an empty one: the old text goes and the pointer handed out still
    // leads to a valid string.
    r.d->set_text(nullptr);
    EXPECT_STREQ(r.d->get_text(), "");
  }
}

TEST_F(controls, state_words_follow_toggle_on_and_off) {
  check_box c;
  EXPECT_EQ(*c.get_value(), 2);  // new check boxes are hidden
  c.toggle();
  EXPECT_EQ(*c.get_value(), 2);  // toggle leaves hidden ones hidden
  // set_off brings a hidden box into view as unchecked, and so does set_on as checked. From then
  // on toggle switches between 0 and 1.
  c.set_off();
  EXPECT_EQ(*c.get_value(), 0);
  c.toggle();
  EXPECT_EQ(*c.get_value(), 1);
  c.toggle();
  EXPECT_EQ(*c.get_value(), 0);
  c.set_on();
  EXPECT_EQ(*c.get_value(), 1);

  radio_button r;
  EXPECT_EQ(*r.get_value(), 0);
  r.toggle();  // not a radio button operation
  EXPECT_EQ(*r.get_value(), 0);
  r.set_on();
  EXPECT_EQ(*r.get_value(), 1);
  r.set_off();
  EXPECT_EQ(*r.get_value(), 0);

  activation_box b;
  EXPECT_EQ(*b.get_value(), 0);
  // The push button ignores toggle just as the radio button does; its word changes through set_on
  // and set_off.
  b.toggle();
  EXPECT_EQ(*b.get_value(), 0);
  b.set_on();
  EXPECT_EQ(*b.get_value(), 1);
}

TEST_F(controls, check_box_draws_nothing_while_hidden) {
  check_box c;
  c.set_pos(3, 10);
  c.set_text("Present");
  c.draw();
  EXPECT_EQ(scr(3, 0, 80), std::string(80, ' '));
  c.set_off();
  c.draw();
  EXPECT_EQ(scr(3, 10, 12), "[ ] Present ");
  c.set_on();
  c.draw();
  EXPECT_EQ(scr(3, 10, 12), "[X] Present ");
  // The columns left of the box stay blank, so drawing starts exactly at the position set.
  EXPECT_EQ(scr(3, 0, 10), std::string(10, ' '));
}

TEST_F(controls, radio_button_shows_filled_square_when_selected) {
  radio_button r;
  r.set_pos(5, 2);
  r.set_text("COM1");
  r.draw();
  EXPECT_EQ(scr(5, 2, 8), "( ) COM1");
  r.set_on();
  r.draw();
  EXPECT_EQ(scr(5, 2, 8), "(\xFE) COM1");
}

TEST_F(controls, check_and_radio_focus_is_a_block_cursor_inside_the_brackets) {
  check_box c;
  radio_button r;
  dialog *both[] = {&c, &r};
  for (dialog *d : both) {
    d->set_pos(7, 20);
    d->set_on();
    EXPECT_EQ(d->run(), 0);
    EXPECT_EQ(hb().caret_row(), 7);
    // Column 21 is the place between the brackets: the control's column 20 plus one.
    EXPECT_EQ(hb().caret_col(), 21);
    EXPECT_TRUE(hb().caret_visible());
    EXPECT_EQ(hb().shape(), cursor_shape::block);
    // leave has two things to undo, the visible cursor and its block shape. Without the second,
    // the block would carry over to whatever shows the cursor next.
    d->leave();
    EXPECT_FALSE(hb().caret_visible());
    EXPECT_EQ(hb().shape(), cursor_shape::underline);
  }
  EXPECT_EQ(hb().keys_read(), 0);  // the group reads their keys
}

TEST_F(controls, input_box_draws_field_suffix_and_cursor) {
  input_box b;
  b.set_pos(4, 10);
  b.set_text("12");
  b.set_suffix("kHz");
  b.draw();
  // The field is 9 cells wide by default, columns 10 to 18. Column 19 is the gap and the suffix
  // starts at 20, which makes two digits, eight blanks and "kHz".
  EXPECT_EQ(scr(4, 10, 14), "12        kHz ");
  EXPECT_TRUE(all_attr(4, 10, 9, colour(9)));  // the field in the highlight colour
  EXPECT_EQ(attr(4, 19), colour(2));           // the suffix in the normal one
  // Drawing alone places the cursor after the text: column 10 plus two characters.
  EXPECT_EQ(hb().caret_col(), 12);

  // A text longer than the width is drawn whole, the suffix one blank after it.
  b.set_width(3);
  b.set_text("12345");
  b.draw();
  EXPECT_EQ(scr(4, 10, 10), "12345 kHz ");
  EXPECT_TRUE(all_attr(4, 10, 5, colour(9)));
  EXPECT_EQ(attr(4, 15), colour(2));
}

TEST_F(controls, push_button_frames_lit_and_dark) {
  activation_box b;
  b.set_pos(2, 30);
  b.set_text("OK");
  b.set_on();
  b.draw();
  // The frame tells the state: double lines from the PC character set for a lit button, single
  // lines for a dark one. Both cover the same cells, so redrawing in the other state leaves
  // nothing behind.
  EXPECT_EQ(scr(2, 30, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(scr(3, 30, 4), "\xBAOK\xBA");
  EXPECT_EQ(scr(4, 30, 4), "\xC8\xCD\xCD\xBC");
  EXPECT_EQ(scr(3, 34, 1), " ");
  for (int r = 2; r <= 4; ++r) EXPECT_TRUE(all_attr(r, 30, 4, colour(9)));
  b.set_off();
  b.draw();
  EXPECT_EQ(scr(2, 30, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(scr(3, 30, 4), "\xB3OK\xB3");
  EXPECT_EQ(scr(4, 30, 4), "\xC0\xC4\xC4\xD9");
}

// The right frame stands at the button's column plus its width, so a button covers width + 1
// cells. The width is raised to the label length + 1 where it is smaller: "Cancel" has 6 letters,
// gets width 7 and covers 8 cells.
TEST_F(controls, push_button_width_grows_to_its_label) {
  struct {
    const char *label;
    int width;
    // Where a frame character comes before "Cancel" the literal is split in two. C and a are
    // hexadecimal digits, and in one piece the compiler would read them as part of the \xB3
    // escape.
    const char *middle;
  } cases[] = {
      {"X", 3, "\xB3X \xB3"},  // a blank fills the second place
      {"Cancel", 3,
       "\xB3"
       "Cancel\xB3"},              // raised to 7
      {"No", 6, "\xB3No   \xB3"},  // wider than needed: blanks
      {"", 3, "\xB3  \xB3"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // Without clearing, the right frame of "Cancel" in column 7 would still be there when the 7
    // cells of "No" are drawn, and the check for a blank after the button would fail.
    cur_win->clear();
    activation_box b;
    b.set_pos(10, 0);
    b.set_width(static_cast<std::uint16_t>(c.width));
    b.set_text(c.label);
    b.draw();
    const std::size_t n = std::strlen(c.middle);
    EXPECT_EQ(scr(11, 0, static_cast<int>(n)), c.middle);
    EXPECT_EQ(scr(10, 0, 1), "\xDA");
    EXPECT_EQ(scr(10, static_cast<int>(n) - 1, 1), "\xBF");
    EXPECT_EQ(scr(12, static_cast<int>(n) - 1, 1), "\xD9");
    EXPECT_EQ(scr(11, static_cast<int>(n), 1), " ");
  }
}

TEST_F(controls, push_button_focus_hides_cursor_and_leave_redraws) {
  activation_box b;
  b.set_pos(0, 0);
  b.set_text("OK");
  // The cursor is turned on first, so that finding it off afterwards is the work of run.
  cur_win->cursor_on();
  b.set_on();
  EXPECT_EQ(b.run(), 0);
  EXPECT_FALSE(hb().caret_visible());
  EXPECT_EQ(scr(0, 0, 1), "\xC9");
  // set_off changes the state word and leave then draws the button from it, so the order matters:
  // leave before set_off would draw it lit again.
  b.set_off();
  b.leave();
  EXPECT_EQ(scr(0, 0, 1), "\xDA");
  EXPECT_EQ(hb().keys_read(), 0);
}

TEST_F(controls, prompt_shows_placeholder_until_set_and_never_reads_keys) {
  prompt_box p;
  p.set_pos(6, 1);
  p.draw();
  EXPECT_EQ(scr(6, 1, 18), "Uninitiated prompt");
  EXPECT_TRUE(all_attr(6, 1, 18, colour(9)));
  p.set_text("Radio:");
  EXPECT_EQ(p.width(), 6);
  // set_text has just set the width to the text length, so a width of one's own must be set after
  // the text or it is lost.
  p.set_width(30);
  EXPECT_EQ(p.width(), 30);
  p.draw();
  EXPECT_EQ(scr(6, 1, 6), "Radio:");
  // A prompt answers Enter at once, without waiting for a key.
  EXPECT_EQ(p.run(), K_ENTER);
  EXPECT_EQ(hb().keys_read(), 0);
}
