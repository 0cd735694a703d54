// The parameter view window: window sizes, the bar and paging through a
// group of 40 parameters as worked out by hand, and the line of an edited
// parameter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/param_fixture.h"
#include "views/view_win.h"

namespace {

// Five bytes in group 2, forty in group 3, none in group 4.
std::string master_file() {
  std::string m;
  char line[128];
  for (int n = 1; n <= 5; ++n) {
    std::snprintf(line, sizeof line, "> 1  0  2  1 %3d 300  1   0  %2d   0  15\n", 100 + n, n);
    m += line;
  }
  for (int n = 1; n <= 40; ++n) {
    std::snprintf(line, sizeof line, "> 1  0  3  1 %3d 301  1   0  %2d   0 255\n", n, n);
    m += line;
  }
  return m;
}

struct view_state {
  int top, pos, bar;
};

view_state state_of(const view_win &v) {
  int pos = 0, count = 0;
  the_db.list_position(pos, count);
  return {view_top, pos, v.bar_row()};
}

// The parameter number shown on window row r (screen row 2 + r, from column 4).
int number_on_row(const platform::headless_backend &b, int r) {
  return std::atoi(b.text(2 + r, 4, 3).c_str());
}

}  // namespace

TEST(ViewWin, WindowHeightFollowsTheGroup) {
  struct {
    int group, rows;
  } cases[] = {{2, 5}, {3, 21}};
  for (const auto &c : cases) {
    param_world w(master_file());
    view_win v;
    w.then([&](platform::headless_backend &b) {
      EXPECT_EQ(v.height(), c.rows);
      EXPECT_EQ(v.width(), 78);
      // The frame lies one cell around the inner area at row 2, column 1.
      EXPECT_EQ(b.at(1, 0).ch, 0xDA);
      EXPECT_EQ(b.at(2 + c.rows, 0).ch, 0xC0);
      EXPECT_EQ(number_on_row(b, 0), c.group == 2 ? 101 : 1);
      EXPECT_EQ(number_on_row(b, c.rows - 1), c.group == 2 ? 105 : 21);
      b.push_key(K_ESC);
    });
    v.show_group(c.group);
    EXPECT_EQ(w.stages_left(), 0u);
    // view_close took the window away.
    EXPECT_NE(w.b->at(1, 0).ch, 0xDA);
  }
}

TEST(ViewWin, EmptyGroupShowsTheMessageAndNoWindow) {
  param_world w(master_file());
  view_win v;
  w.then([&](platform::headless_backend &b) {
    EXPECT_TRUE(w.on_screen(w.T(838)));
    EXPECT_FALSE(v.is_open());
    b.push_key(K_ESC);
  });
  v.show_group(4);
  EXPECT_EQ(w.stages_left(), 0u);
}

TEST(ViewWin, PagingThroughFortyParameters) {
  param_world w(master_file());
  view_win v;
  struct step {
    std::uint16_t key;
    view_state after;
    int first_shown;  // parameter on window row 0
  };
  const step steps[] = {
      {K_UP, {1, 1, 0}, 1},  // Up on the first parameter changes nothing
      {K_DOWN, {1, 2, 1}, 1},     {K_UP, {1, 1, 0}, 1},
      {K_PGDN, {20, 20, 0}, 20},   // 1 + 2 x 21 is not below 40: top 40 - 21 + 1
      {K_PGDN, {20, 40, 20}, 20},  // the bar goes to the last row, on parameter 40
      {K_DOWN, {20, 40, 20}, 20},  // Down on the last parameter changes nothing
      {K_PGUP, {1, 1, 0}, 1},     {K_END, {20, 40, 20}, 20},
      {K_HOME, {1, 1, 0}, 1},     {K_PGDN, {20, 20, 0}, 20},
      {K_UP, {19, 19, 0}, 19},  // scrolls one line
      {K_HOME, {1, 1, 0}, 1},
  };
  for (const step &s : steps) {
    w.then([&v, s](platform::headless_backend &b) { b.push_key(s.key); });
    w.then([&v, s](platform::headless_backend &b) {
      const view_state now = state_of(v);
      EXPECT_EQ(now.top, s.after.top) << std::hex << s.key;
      EXPECT_EQ(now.pos, s.after.pos) << std::hex << s.key;
      EXPECT_EQ(now.bar, s.after.bar) << std::hex << s.key;
      EXPECT_EQ(number_on_row(b, 0), s.first_shown) << std::hex << s.key << "\n" << b.dump();
      // The bar sits on the row of the current parameter.
      EXPECT_EQ(number_on_row(b, now.bar), now.pos);
      b.push_key(0x3B00);  // a key without an action only draws the bar
    });
    w.then([&v, s](platform::headless_backend &) { EXPECT_EQ(state_of(v).pos, s.after.pos); });
  }
  // Twenty Downs from the top scroll once the bar is on the last row.
  w.then([](platform::headless_backend &b) {
    for (int i = 0; i < 21; ++i) b.push_key(K_DOWN);
  });
  w.then([&v](platform::headless_backend &b) {
    const view_state now = state_of(v);
    EXPECT_EQ(now.top, 2);
    EXPECT_EQ(now.pos, 22);
    EXPECT_EQ(now.bar, 20);
    EXPECT_EQ(number_on_row(b, 0), 2);
    EXPECT_EQ(number_on_row(b, 20), 22);
    b.push_key(K_ESC);
  });
  v.show_group(3);
  EXPECT_EQ(w.stages_left(), 0u);
}

TEST(ViewWin, AnEditShowsTheNewValueAndTheChangedMark) {
  param_world w(master_file());
  view_win v;
  w.keys({K_DOWN, K_DOWN}).then([&](platform::headless_backend &b) {
    EXPECT_EQ(b.at(4, 7).ch, ' ');  // parameter 103, not changed
    b.push_key(K_ENTER);            // the edit dialog of parameter 103
  });
  w.then([&](platform::headless_backend &b) {
    EXPECT_TRUE(w.on_screen(w.T(750)));
    b.push_keys({'9', K_ENTER});
  });
  w.then([&](platform::headless_backend &b) {
    const std::string row = b.text(4, 4, 60);
    EXPECT_EQ(row.substr(0, 3), "103");
    EXPECT_EQ(static_cast<std::uint8_t>(row[3]), 0xF9);  // the changed mark
    EXPECT_NE(row.find("  9"), std::string::npos) << row;
    EXPECT_EQ(state_of(v).pos, 3);
    EXPECT_EQ(v.bar_row(), 2);
    b.push_key(K_ESC);
  });
  v.show_group(2);
  EXPECT_EQ(w.stages_left(), 0u);
  const par_byte *p = static_cast<const par_byte *>(param_world::find(103));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->value(), 9);
  EXPECT_TRUE(p->is_changed());
}
