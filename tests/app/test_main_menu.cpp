// Scripted runs of quor with the shipped data: the start-up screen, the menu
// bar and its pull-downs, the hot keys, the about box and quitting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen/help_bar.h"
#include "boxes/about_box.h"
#include "texts/qv_cfg.h"
#include "tests/support/quor_script.h"
#include "tests/support/ui_test_clock.h"

namespace {

constexpr int title_col[4] = {0, 15, 35, 50};
constexpr int box_col[4] = {1, 16, 36, 51};
constexpr int box_items[4] = {6, 17, 5, 2};
constexpr int box_width[4] = {23, 30, 33, 18};
constexpr int menu_texts[4][17] = {
    {660, 661, 659, 658, 657, 662},
    {670, 671, 672, 674, 675, 677, 678, 679, 706, 707, 708, 691, 692, 693, 694, 695, 696},
    {666, 667, 668, 669, 665},
    {663, 664},
};
constexpr int bar_on = 0x70;   // menu bar title under the bar (colour set 1)
constexpr int item_on = 0x17;  // pull-down item under the bar (colour set 2)

// The menu whose title carries the bar, -1 when none does.
int lit_title(const platform::headless_backend &b) {
  int lit = -1;
  for (int m = 0; m < 4; ++m)
    if (b.at(0, title_col[m]).attr == bar_on) lit = lit == -1 ? m : -2;
  return lit;
}

// True when pull-down `m` is on the screen showing all its items.
bool pull_down_shown(const platform::headless_backend &b, int m) {
  for (int i = 0; i < box_items[m]; ++i) {
    const std::string item = T(menu_texts[m][i]).substr(0, static_cast<std::size_t>(box_width[m]));
    if (b.text(2 + i, box_col[m], static_cast<int>(item.size())) != item) return false;
  }
  return true;
}

// The item under the pull-down's bar, -1 when none is lit.
int lit_item(const platform::headless_backend &b, int m) {
  int lit = -1;
  for (int i = 0; i < box_items[m]; ++i)
    if (b.at(2 + i, box_col[m]).attr == item_on) lit = i;
  return lit;
}

}  // namespace

TEST(MainMenu, StartsWithMenuBarHelpLineAndInformationBox) {
  quor_script s;
  s.then([](frame_backend &b) {
    for (int m = 0; m < 4; ++m)
      EXPECT_EQ(b.text(0, title_col[m], static_cast<int>(T(650 + m).size())), T(650 + m));
    EXPECT_EQ(lit_title(b), 0);
    // Help line 0 is texts 500 and 501 on the bottom row.
    const std::string help = (T(500) + T(501)).substr(0, 79);
    EXPECT_EQ(b.text(24, 0, static_cast<int>(help.size())), help);
    // The information box: 11 x 33 at row 8, column 20.
    EXPECT_EQ(b.text(8, 20, static_cast<int>(T(900).size())), T(900));
    // The identification line: program, radio family, software build.
    EXPECT_EQ(b.text(11, 20, 33), std::string("QUOR, MPT 1327 radios, ") + software_build);
    EXPECT_EQ(b.text(13, 26, static_cast<int>(T(901).size())), T(901));
    EXPECT_EQ(b.text(13, 35, 4), "2.17");
    EXPECT_EQ(b.text(13, 41, 7), "Service");
    EXPECT_EQ(b.text(15, 28, static_cast<int>(T(633).size())), T(633));
    EXPECT_EQ(b.text(15, 40, 7), "5208364");
    EXPECT_FALSE(b.caret_visible());
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.exit_code, 0);
  // Quitting takes every window away.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.backend->row_text(r), std::string(80, ' ')) << r;
}

TEST(MainMenu, EachPullDownLeftRightLimitsAndEsc) {
  quor_script s;
  s.keys({K_LEFT})  // on menu 0 Left changes nothing
      .then([](frame_backend &b) {
        EXPECT_EQ(lit_title(b), 0);
        b.push_key(K_ESC);  // Esc on the bar does nothing
      })
      .then([](frame_backend &b) {
        EXPECT_EQ(lit_title(b), 0);
        EXPECT_FALSE(pull_down_shown(b, 0));
        b.push_key(K_ENTER);
      });
  for (int m = 0; m < 4; ++m) {
    s.then([m](frame_backend &b) {
      EXPECT_EQ(lit_title(b), m);
      EXPECT_TRUE(pull_down_shown(b, m)) << b.dump();
      EXPECT_EQ(lit_item(b, m), 0);
      b.push_keys({K_DOWN, K_DOWN});
    });
    s.then([m](frame_backend &b) {
      EXPECT_EQ(lit_item(b, m), m == 3 ? 1 : 2);  // not beyond the last item
      b.push_keys({K_UP, K_UP, K_UP});
    });
    s.then([m](frame_backend &b) {
      EXPECT_EQ(lit_item(b, m), 0);  // not above the first
      b.push_key(K_ESC);
    });
    s.then([m](frame_backend &b) {
      // Esc closes the pull-down and leaves the bar on its title.
      EXPECT_FALSE(pull_down_shown(b, m));
      EXPECT_EQ(lit_title(b), m);
      b.push_key(m < 3 ? K_RIGHT : K_RIGHT);
    });
    s.then([m](frame_backend &b) {
      EXPECT_EQ(lit_title(b), m < 3 ? m + 1 : 3);  // Right on menu 3 stays
      b.push_key(m < 3 ? K_DOWN : K_ESC);
    });
  }
  // Inside a pull-down Right and Left move to the next and previous one.
  s.keys({K_ENTER})
      .then([](frame_backend &b) {
        EXPECT_TRUE(pull_down_shown(b, 3));
        b.push_key(K_LEFT);
      })
      .then([](frame_backend &b) {
        EXPECT_TRUE(pull_down_shown(b, 2));
        EXPECT_FALSE(pull_down_shown(b, 3));
        EXPECT_EQ(lit_title(b), 2);
        b.push_keys({K_LEFT, K_LEFT, K_LEFT});
      })
      .then([](frame_backend &b) {
        EXPECT_TRUE(pull_down_shown(b, 0));
        EXPECT_EQ(lit_title(b), 0);
        b.push_keys({K_ESC, K_ALT_X});
      });
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.exit_code, 0);
}

TEST(MainMenu, EveryHotKeyLandsOnItsItem) {
  struct hot {
    std::uint16_t key;
    int menu, item;
  };
  const hot keys[] = {
      {K_F3, 0, 0},     {K_F2, 0, 1},       {K_ALT_F1, 1, 1},   {K_ALT_F2, 1, 2},   {K_ALT_F3, 1, 3},
      {K_ALT_F4, 1, 4}, {K_ALT_F5, 1, 5},   {K_ALT_F6, 1, 6},   {K_ALT_F7, 1, 7},   {K_ALT_F8, 1, 8},
      {K_ALT_F9, 1, 9}, {K_ALT_F10, 1, 10}, {K_ALT_F11, 1, 11}, {K_ALT_F12, 1, 12}, {K_F5, 2, 0},
      {K_F6, 2, 1},     {K_F7, 2, 2},       {K_F8, 2, 3},       {K_ALT_O, 3, 0},    {K_F9, 3, 1},
  };
  // F8 finds no radio: its message closes with Esc like the boxes.
  quor_script s;
  s.with_env = [](platform::environment &e) { e.com1 = "/nonexistent/quor-no-radio"; };
  for (const hot &h : keys) {
    // Views, sub-menus, the file and transfer boxes, messages and the
    // options box close with one Esc; saving the configuration needs none.
    const bool needs_esc = h.key != K_F9;
    // Message boxes throw away keys typed ahead: the Esc comes on its own.
    s.keys({h.key});
    if (needs_esc) s.keys({K_ESC});
    s.then([h](frame_backend &b) {
      EXPECT_EQ(lit_title(b), h.menu) << std::hex << h.key;
      EXPECT_TRUE(pull_down_shown(b, h.menu)) << std::hex << h.key << "\n" << b.dump();
      EXPECT_EQ(lit_item(b, h.menu), h.item) << std::hex << h.key;
      // The help line is back on line 0 after the command.
      EXPECT_TRUE(b.on_row(24, the_help.line(0).substr(0, 20)));
      b.push_key(K_ESC);
    });
  }
  s.keys({K_ALT_X});
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.exit_code, 0);
  // F9 wrote the configuration back into the program directory.
  EXPECT_TRUE(s.home.has("QUOR.CFG"));
}

TEST(MainMenu, AltF12OpensSubMenuB) {
  quor_script s;
  s.keys({K_ALT_F12}).then([](frame_backend &b) {
    // Sub-menu B: 7 items at row 8, column 18, bar on its first item.
    const int texts[] = {671, 672, 674, 675, 676, 677, 678};
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(b.text(8 + i, 18, static_cast<int>(T(texts[i]).size())), T(texts[i]));
    EXPECT_EQ(b.at(8, 18).attr, item_on);
    EXPECT_EQ(lit_title(b), 1);
    b.push_keys({K_ESC, K_ESC, K_ALT_X});
  });
  EXPECT_TRUE(s.run());
}

TEST(MainMenu, AltF7OpensSubMenuA) {
  quor_script s;
  s.keys({K_ALT_F7}).then([](frame_backend &b) {
    const int texts[] = {680, 681, 682, 685, 687, 689};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(b.text(4 + i, 18, static_cast<int>(T(texts[i]).size())), T(texts[i]));
    b.push_keys({K_ESC, K_ESC, K_ALT_X});
  });
  EXPECT_TRUE(s.run());
}

TEST(MainMenu, AboutBoxClosesByItself) {
  quor_script s;
  const ui_test_clock &clock = s.pause_clock;
  int reads_before = 0;
  s.then([&](frame_backend &b) {
     reads_before = b.keys_read();
     b.frames.clear();
     b.push_key(K_ALT_I);
   }).then([&](frame_backend &b) {
    // Shown at some flush...
    bool shown = false;
    for (const std::string &f : b.frames)
      if (f.find("QUORVA CONFIGURATION PROGRAM") != std::string::npos &&
          f.find("Available memory : ") != std::string::npos &&
          f.find("QUOR release time : ") != std::string::npos)
        shown = true;
    EXPECT_TRUE(shown);
    // ...and gone again when the menu asks for the next key, which is the
    // first key read after Alt-I.
    EXPECT_FALSE(b.showing("QUORVA CONFIGURATION PROGRAM"));
    EXPECT_EQ(b.keys_read(), reads_before + 1);
    EXPECT_EQ(clock.pauses, std::vector<std::uint32_t>{1500});
    EXPECT_EQ(lit_title(b), 0);
    EXPECT_FALSE(pull_down_shown(b, 1));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run());
}

TEST(MainMenu, QuitWithoutChangesEndsAtOnce) {
  quor_script s;
  s.keys({K_ENTER, K_UP, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});  // menu 0, last item
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.exit_code, 0);
}
