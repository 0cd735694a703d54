// Dialog boxes: the group loop, the push-button rules of Tab and Shift-Tab,
// Enter and Esc, the window the controls draw into.
#include <memory>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "screen/opt_array.h"

namespace {

// The box every edit dialog builds: one input field, OK (lit) and Cancel.
struct edit_dialog {
  std::int16_t ok_init[1] = {1}, cancel_init[1] = {0};
  // These arrays lead first to the initial words and, once the groups are built, to the state
  // words inside the buttons. `*ok[0]` therefore shows the present state, but is valid only as
  // long as `ok_grp` lives.
  std::int16_t *ok[1], *cancel[1];
  const char *field[1] = {"12"};
  const char *ok_label[1] = {"OK"}, *cancel_label[1] = {"Cancel"};
  dial_box box{"Edit", 2, 2, 10, 60};
  // The box is given plain pointers and does not own its groups. They are owned here, so they last
  // as long as the box that uses them.
  std::unique_ptr<dial_grp> input, ok_grp, cancel_grp;

  explicit edit_dialog(bool with_prompt = false) {
    // The groups read their initial states through these pointers, so the arrays must be filled
    // before the groups are made.
    ptr_array(ok_init, ok, 1);
    ptr_array(cancel_init, cancel, 1);
    if (with_prompt) {
      prompt_texts[0] = "heading";
      prompt = std::make_unique<dial_grp>(GRP_PROMPT, "", 6, 1, 1, nullptr, prompt_texts);
      // The prompt goes in ahead of the input field, so the box has to pass over its first group
      // to find one that can take the focus.
      box.add(prompt.get());
    }
    input = std::make_unique<dial_grp>(GRP_INPUT, "Value", 1, 1, 1, nullptr, field);
    ok_grp = std::make_unique<dial_grp>(GRP_BUTTON, "", 1, 49, 1, ok, ok_label);
    cancel_grp = std::make_unique<dial_grp>(GRP_BUTTON, "", 5, 49, 1, cancel, cancel_label);
    box.add(input.get());
    box.add(ok_grp.get());
    box.add(cancel_grp.get());
  }
  bool accepted(int result) const { return result == 1 && *ok[0] == 1; }

  const char *prompt_texts[1] = {nullptr};
  std::unique_ptr<dial_grp> prompt;
};

// Screen cells of the box window (inside the frame at row 2, column 2).
constexpr int R = 2, C = 2;

}  // namespace

using box = dial_test;

TEST_F(box, enter_tab_and_esc_decide_the_answer) {
  struct {
    const char *name;
    std::vector<key_code> keys;
    // The result tells Enter (1) from Esc (0) and nothing about the button: Enter on Cancel gives
    // 1 as well. A caller has to look at the OK word too before it takes the input as accepted.
    int result;
    int ok, cancel;
    const char *text;
  } cases[] = {
      {"enter in the field with OK lit", {'7', K_ENTER}, 1, 1, 0, "7"},
      {"tab tab enter: on Cancel", {'7', K_TAB, K_TAB, K_ENTER}, 1, 0, 1, "7"},
      {"tab enter: on OK", {K_TAB, K_ENTER}, 1, 1, 0, "12"},
      {"esc in the field", {'7', K_ESC}, 0, 1, 0, "12"},
      {"esc on Cancel", {K_TAB, K_TAB, K_ESC}, 0, 0, 1, "12"},
      {"tab from Cancel wraps and lights OK", {K_TAB, K_TAB, K_TAB, K_ENTER}, 1, 1, 0, "12"},
      {"shift-tab from the field lands on Cancel", {K_SHIFT_TAB, K_ENTER}, 1, 0, 1, "12"},
      {"shift-tab from Cancel to OK", {K_SHIFT_TAB, K_SHIFT_TAB, K_ENTER}, 1, 1, 0, "12"},
      {"shift-tab from OK to the field lights OK", {K_TAB, K_SHIFT_TAB, K_ENTER}, 1, 1, 0, "12"},
      {"ctrl-enter confirms", {K_TAB, K_TAB, K_CTRL_ENTER}, 1, 0, 1, "12"},
      {"space on a button does nothing", {K_TAB, K_SPACE, K_DOWN, K_ENTER}, 1, 1, 0, "12"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, because button states and field text outlast a run and would
    // change the starting point of the next case.
    edit_dialog d;
    script(c.keys);
    EXPECT_EQ(d.box.run(), c.result);
    // Fewer keys used than scripted would mean that the box closed too early, even if result and
    // text happened to match.
    EXPECT_EQ(keys_used(), c.keys.size());
    EXPECT_EQ(*d.ok[0], c.ok);
    EXPECT_EQ(*d.cancel[0], c.cancel);
    EXPECT_STREQ(d.field[0], c.text);
    d.box.close();
  }
}

TEST_F(box, screen_shows_which_button_is_lit) {
  edit_dialog d;
  std::vector<std::string> ok_corner, cancel_corner;
  std::vector<key_code> keys = {K_TAB, K_TAB, K_SHIFT_TAB, K_SHIFT_TAB, K_ESC};
  std::size_t next = 0;
  // `script` records the cursor but not the screen, so this test installs its own key source. It
  // reads the top left corner of both buttons before it hands out a key, giving five looks for
  // five keys.
  hb().on_empty([&](platform::headless_backend &b) {
    // The OK group stands at window row 1 and its button one row below, hence R + 2. Cancel's
    // group is at row 5, hence R + 6.
    ok_corner.push_back(b.text(R + 2, C + 49, 1));
    cancel_corner.push_back(b.text(R + 6, C + 49, 1));
    if (next < keys.size()) b.push_key(keys[next++]);
  });
  EXPECT_EQ(d.box.run(), 0);
  const std::string lit = "\xC9", dark = "\xDA";
  // field, OK, Cancel, OK (Shift-Tab), field (Shift-Tab)
  EXPECT_EQ(ok_corner, (std::vector<std::string>{lit, lit, dark, lit, lit}));
  // Cancel is lit just while it has the focus. OK is also lit while the field has it, because
  // Enter in the field counts as OK.
  EXPECT_EQ(cancel_corner, (std::vector<std::string>{dark, dark, lit, dark, dark}));
  // Esc redraws the buttons as they are.
  EXPECT_EQ(hb().text(R + 2, C + 49, 1), lit);
  d.box.close();
}

TEST_F(box, window_geometry_title_and_cur_win) {
  qv_win *before = cur_win;
  edit_dialog d;
  script({K_ENTER});
  d.box.run();
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].win, &d.box.window());
  // The end of the run does not close the window: it stays open and current until close is called.
  EXPECT_EQ(cur_win, &d.box.window());
  EXPECT_TRUE(d.box.window().is_open());
  EXPECT_EQ(d.box.window().normal_colour(), 4);  // colour set 5
  EXPECT_EQ(d.box.window().highlight_colour(), 3);
  // Frame one cell outside the 10 x 60 window at row 2, column 2.
  EXPECT_EQ(scr(R - 1, C - 1, 1), "\xDA");
  EXPECT_EQ(scr(R - 1, C + 60, 1), "\xBF");
  // The window covers rows 2 to 11 and columns 2 to 61, so the frame lies on rows 1 and 12 and
  // columns 1 and 62.
  EXPECT_EQ(scr(R + 10, C - 1, 1), "\xC0");
  EXPECT_NE(hb().row_text(R - 1).find("Edit"), std::string::npos);
  // Group titles and controls at window-relative places.
  EXPECT_EQ(scr(R + 1, C + 1, 5), "Value");
  EXPECT_EQ(scr(R + 2, C + 1, 9), "12       ");
  EXPECT_EQ(attr(R + 2, C + 1), colour(3));
  EXPECT_EQ(scr(R + 7, C + 49, 8),
            "\xB3"
            "Cancel\xB3");
  // close gives back the previous current window and takes the box off the screen, so everything
  // that looks at its cells has to come before.
  d.box.close();
  EXPECT_EQ(cur_win, before);
  EXPECT_FALSE(d.box.window().is_open());
  EXPECT_EQ(scr(R + 2, C + 1, 9), std::string(9, ' '));
}

TEST_F(box, prompt_groups_never_get_the_focus) {
  edit_dialog d(true);
  // Three Tabs go from the field to OK, to Cancel and back to the field. Were the prompt part of
  // the round, the third would stop there and '6' would be lost. The '5' replaces "12", while '6'
  // on the second visit is added to it.
  script({'5', K_TAB, K_TAB, K_TAB, '6', K_ENTER});
  EXPECT_EQ(d.box.run(), 1);
  EXPECT_STREQ(d.field[0], "56");
  EXPECT_STREQ(d.prompt_texts[0], "heading");
  EXPECT_EQ(scr(R + 7, C + 1, 7), "heading");
  d.box.close();
}

TEST_F(box, box_without_buttons_and_box_without_focus) {
  {
    const char *field[1] = {"a"};
    dial_grp g(GRP_INPUT, "", 0, 0, 1, nullptr, field);
    dial_box b("", 5, 5, 3, 20);
    b.add(&g);
    // With a single group Tab and Shift-Tab both lead back to it. Nothing was typed on the way, so
    // 'b' still replaces the "a" it starts with.
    script({K_TAB, K_SHIFT_TAB, 'b', K_ENTER});
    EXPECT_EQ(b.run(), 1);
    EXPECT_STREQ(field[0], "b");
    b.close();
  }
  {
    const char *text[1] = {"only text"};
    dial_grp g(GRP_PROMPT, "", 0, 0, 1, nullptr, text);
    dial_box b("", 5, 5, 3, 20);
    b.add(&g);
    // With no group to focus the box reads the keys itself: 'x' and Tab are used up without effect
    // and Esc ends the run.
    script({'x', K_TAB, K_ESC});
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(keys_used(), 3u);
    b.close();
  }
}

TEST_F(box, check_box_group_results_after_the_run) {
  std::int16_t init[4] = {1, 0, 2, 0};
  std::int16_t *values[4];
  ptr_array(init, values, 4);
  const char *labels[4] = {"AP1", "AP2", "AP3", "AP4"};
  std::int16_t ok_init[1] = {1}, cancel_init[1] = {0};
  std::int16_t *ok[1], *cancel[1];
  ptr_array(ok_init, ok, 1);
  ptr_array(cancel_init, cancel, 1);
  const char *okl[1] = {"OK"}, *cl[1] = {"Cancel"};
  dial_grp files(GRP_CHECK, "", 1, 1, 4, values, labels);
  dial_grp okg(GRP_BUTTON, "", 8, 39, 1, ok, okl);
  dial_grp cg(GRP_BUTTON, "", 11, 39, 1, cancel, cl);
  dial_box b("Write", 5, 26, 16, 52);
  b.add(&files);
  b.add(&okg);
  b.add(&cg);
  // Space unchecks AP1. The first Down goes to AP2, the second skips the hidden AP3 and lands on
  // AP4, which the second Space checks. Enter then confirms with OK still lit.
  script({K_SPACE, K_DOWN, K_DOWN, K_SPACE, K_ENTER});
  EXPECT_EQ(b.run(), 1);
  b.close();
  // The words live in the check boxes of the group, not in the window, so they can still be read
  // after close.
  EXPECT_EQ(*values[0], 0);
  EXPECT_EQ(*values[1], 0);
  EXPECT_EQ(*values[2], 2);
  EXPECT_EQ(*values[3], 1);
  EXPECT_TRUE(files.changed());
  EXPECT_EQ(*ok[0], 1);
}

TEST_F(box, destroying_a_box_without_close_gives_cur_win_back) {
  qv_win *before = cur_win;
  {
    const char *field[1] = {"a"};
    dial_grp g(GRP_INPUT, "", 0, 0, 1, nullptr, field);
    // The box is declared after its group and so is destroyed first, while the group it points to
    // still exists.
    dial_box b("", 5, 5, 3, 20);
    b.add(&g);
    script({K_ENTER});
    b.run();
  }
  EXPECT_EQ(cur_win, before);
}
