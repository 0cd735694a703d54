// The yes/no box and the ask box: layout, which button answers, the initial
// button states kept for the whole run, and the transfer question of the
// parameter database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "boxes/screen_listener.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "screen/qv_str.h"
#include "screen/qv_win.h"
#include "boxes/msg_box.h"
#include "app/quor_main.h"
#include "tests/support/msg_box_fixture.h"
#include "texts/txt.h"

namespace {

const std::string LIT = "\xC9", DARK = "\xDA";

std::unique_ptr<parameter> make(const char *line) {
  qv_str l(200);
  l.assign(line);
  return make_parameter(l, true);
}

std::string view_of(const parameter &p) {
  qv_str l(100);
  p.format_view(l);
  return l.text();
}

using question_test = msg_box_fixture;

// The screen of a fresh process: the shipped texts, the headless backend
// and the program's windows; the process ends with 3 when the texts do not
// load.
platform::headless_backend &fresh_screen() {
  the_txt.set_dir(QUOR_DATA_DIR);
  if (the_txt.load(0) != 0) std::exit(3);
  platform::headless_backend &b = platform::use_headless();
  screen_setup();
  return b;
}

// Yes/no box window at row 3, column 2; the 884 button at column 19 and
// the 883 button at column 29 of its group row 3, so their top rows are on
// screen row 3 + 4 and the corners at columns 2 + 19 and 2 + 29.
constexpr int YES_TOP = 7, NO_COL = 21, YES_COL = 31;
// Ask box window at row 15, column 1; 883 button at column 22, 884 at 32.
constexpr int ASK_TOP = 19, A883_COL = 23, A884_COL = 33;

}  // namespace

TEST_F(question_test, yes_box_layout_and_answers) {
  const answer_case cases[] = {
      {"enter on the lit No", {K_ENTER}, 0},
      {"esc with No lit", {K_ESC}, 0},
      {"tab to Yes, enter", {K_TAB, K_ENTER}, 1},
      {"esc while Yes is lit answers yes", {K_TAB, K_ESC}, 1},
      {"tab tab back to No", {K_TAB, K_TAB, K_ENTER}, 0},
      {"shift-tab to Yes", {K_SHIFT_TAB, K_ENTER}, 1},
      {"letters do nothing", {'y', 'j', K_SPACE, K_ENTER}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    yes_box q(882);
    answer_with(c.keys);
    EXPECT_EQ(q.ask(0), c.answer);
    EXPECT_EQ(keys_used(), c.keys.size());
    ASSERT_FALSE(seen.empty());
    const auto &s = seen[0];
    // 8 x 50 window at row 3, column 2, titled with text 885.
    EXPECT_EQ(s[2][1], '\xDA');
    EXPECT_EQ(s[2][52], '\xBF');
    EXPECT_EQ(s[11][1], '\xC0');
    EXPECT_NE(s[2].find(t(885)), std::string::npos);
    EXPECT_EQ(s[4].substr(7, t(882).size()), t(882));
    EXPECT_EQ(s[YES_TOP + 1].substr(NO_COL + 1, t(884).size()), t(884));
    EXPECT_EQ(s[YES_TOP + 1].substr(YES_COL + 1, t(883).size()), t(883));
    // The 884 button starts lit, the 883 button dark.
    EXPECT_EQ(s[YES_TOP].substr(NO_COL, 1), LIT);
    EXPECT_EQ(s[YES_TOP].substr(YES_COL, 1), DARK);
    EXPECT_EQ(hb->row_text(4), std::string(80, ' '));  // gone again
    EXPECT_EQ(cur_win, &screen_win);
  }
}

TEST_F(question_test, yes_box_throws_away_keys_typed_ahead) {
  yes_box q(857);
  hb->push_keys({K_TAB, K_ENTER});
  answer_with({K_ENTER});
  EXPECT_EQ(q.ask(0), 0);
  EXPECT_EQ(hb->keys_read(), 1);
}

// The stored initial states belong to the whole run, so the first call of
// the run is looked at in a fresh process.
TEST(question_start_states, yes_box_keep_1_before_any_keep_0_starts_with_883_lit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::headless_backend &b = fresh_screen();
        std::string yes_corner;
        b.on_empty([&](platform::headless_backend &h) {
          yes_corner = h.text(YES_TOP, YES_COL, 1);
          h.push_key(K_ENTER);
        });
        yes_box q(882);
        const int first = q.ask(1);
        const bool first_ok = first == 1 && yes_corner == LIT;
        const int zero = q.ask(0);  // from now on 884 starts lit
        yes_corner.clear();
        const int again = q.ask(1);
        const bool again_ok = again == 0 && yes_corner == DARK;
        std::exit(first_ok && zero == 0 && again_ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(question_start_states, ask_box_keep_0_lights_884_for_the_rest_of_the_run) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::headless_backend &b = fresh_screen();
        std::string c884;
        b.on_empty([&](platform::headless_backend &h) {
          c884 = h.text(ASK_TOP, A884_COL, 1);
          h.push_key(K_ENTER);
        });
        auto p = make(">1 0 1 1 745 700 1 0 12 0 255");
        ask_box q(888);
        bool ok = q.ask_param(1, *p) == 1 && c884 == DARK;  // 883 starts lit
        // Keep 0 stores 884 lit; the 883 button still lights when its group,
        // the first one, takes the focus.
        q.ask_param(0, *p);
        ok = ok && c884 == LIT;
        q.ask_param(1, *p);
        ok = ok && c884 == LIT;  // and so it stays
        // The compare layout keeps words of its own.
        ok = ok && q.ask_compare(1, *p, *p) == 1 && c884 == DARK;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(question_test, ask_compare_layout_and_answers) {
  auto mine = make(">1 0 1 1 745 700 1 0 12 0 255");
  auto radio = make(">1 0 1 1 745 700 1 0 99 0 255");
  ASSERT_TRUE(mine && radio);
  const answer_case cases[] = {
      {"enter with 883 lit", {K_ENTER}, 1},
      {"esc with 883 lit", {K_ESC}, 1},
      {"tab to 884", {K_TAB, K_ENTER}, 0},
      {"esc on 884", {K_TAB, K_ESC}, 0},
      {"wrap back to 883", {K_TAB, K_TAB, K_ENTER}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ask_box q(888);
    answer_with(c.keys);
    EXPECT_EQ(q.ask_compare(1, *mine, *radio), c.answer);
    ASSERT_FALSE(seen.empty());
    const auto &s = seen[0];
    // 7 x 78 window at row 15, column 1.
    EXPECT_EQ(s[14][0], '\xDA');
    EXPECT_EQ(s[14][79], '\xBF');
    EXPECT_EQ(s[22][0], '\xC0');
    // The prompts start at screen column 2; the window ends at column 78.
    const std::string pc = (t(886) + view_of(*mine)).substr(0, 77);
    const std::string rd = (t(887) + view_of(*radio)).substr(0, 77);
    EXPECT_EQ(s[16].substr(2, pc.size()), pc);
    EXPECT_EQ(s[17].substr(2, rd.size()), rd);
    EXPECT_EQ(s[20].substr(6, t(888).size()), t(888));
    EXPECT_EQ(s[ASK_TOP].substr(A883_COL, 1), LIT);
    EXPECT_EQ(s[ASK_TOP].substr(A884_COL, 1), DARK);
    EXPECT_EQ(s[ASK_TOP + 1].substr(A883_COL + 1, t(883).size()), t(883));
    EXPECT_EQ(s[ASK_TOP + 1].substr(A884_COL + 1, t(884).size()), t(884));
  }
}

TEST_F(question_test, ask_param_shows_the_title_line_with_its_index) {
  auto p = make(">9 0 1 1 746 700 1 3 99");
  ASSERT_TRUE(p);
  qv_str title(100);
  p->title_line(title, true);
  const std::string want = title.text();
  ASSERT_NE(want.find(" 3"), std::string::npos);
  ask_box q(888);
  answer_with({K_TAB, K_ENTER});
  EXPECT_EQ(q.ask_param(1, *p), 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0][16].substr(2, t(896).size()), t(896));
  EXPECT_EQ(seen[0][17].substr(2, want.size()), want);
  EXPECT_EQ(seen[0][20].substr(6, t(888).size()), t(888));
}

TEST_F(question_test, database_question_goes_through_the_ask_box) {
  screen_listener screen;
  auto p = make(">1 0 1 1 745 700 1 0 12 0 255");
  auto r = make(">1 0 1 1 745 700 1 0 13 0 255");
  struct {
    bool compare;
    std::vector<key_code> keys;
    bool go_on;
  } cases[] = {
      {false, {K_ENTER}, true},
      {false, {K_TAB, K_ENTER}, false},
      {true, {K_ENTER}, true},
      {true, {K_TAB, K_ESC}, false},
  };
  for (const auto &c : cases) {
    answer_with(c.keys);
    EXPECT_EQ(screen.go_on_after(*p, c.compare ? r.get() : nullptr), c.go_on);
    ASSERT_FALSE(seen.empty());
    const bool shows_radio = seen[0][17].find(t(887)) != std::string::npos;
    EXPECT_EQ(shows_radio, c.compare);
  }
}
