// quor in a real terminal: tmux, 80 x 25, as xterm-256color, tmux-256color,
// screen-256color and the Linux console. The program starts with its menu
// bar, help line and information box, moves through the menus with arrows
// and function keys, shows the cursor in a dialog's field, quits with Alt-X
// and leaves the terminal settings as it found them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "commands/batch_progress.h"
#include "texts/txt.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_types.h"
#include "tests/support/tmux_session.h"

namespace {

// A language text as the terminal shows it.
std::string utf8(int n) {
  const std::string out = console_text(text_of(n), true);
  // Leading and trailing blanks are not part of what we look for.
  const auto b = out.find_first_not_of(' ');
  const auto e = out.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

class TmuxQuor : public testing::TestWithParam<const char *> {};

// A program directory with the shipped files and a script that runs quor
// (with the words `args`) under terminal type `term` and notes its exit code
// and the terminal mode before and after.
void prepare(const temp_dir &dir, const std::string &term, const std::string &args = "") {
  const std::string quor = std::string(QUOR_BIN_DIR) + "quor";
  ASSERT_TRUE(std::filesystem::exists(quor));
  for (const char *name : {"QUOR.CFG", "QV_TXT.ENG", "QUOR_PAR.AP0"})
    std::filesystem::copy_file(std::string(QUOR_BIN_DIR) + name, dir / name);
  the_txt.set_dir(dir.path());
  ASSERT_EQ(the_txt.load(0), 0);
  dir.put("run.sh", "cd '" + dir.path() +
                        "'\n"
                        "stty -g > stty_before\n"
                        "echo READY-MARK\n"
                        "QUOR_HOME='" +
                        dir.path() + "' TERM=" + term + " '" + quor + "'" + args +
                        "\n"
                        "echo $? > rc\n"
                        "stty -g > stty_after\n"
                        "echo DONE-MARK\n"
                        "exec sleep 600\n");
}

}  // namespace

TEST_P(TmuxQuor, StartsMovesThroughMenusAndQuits) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  temp_dir dir;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, GetParam()));
  tmux_session t(dir, dir / "run.sh");

  // The start: menu bar, help line, information box.
  ASSERT_TRUE(t.wait_for(utf8(653))) << t.screen();
  ASSERT_TRUE(t.wait_for("5208364")) << t.screen();
  std::string s = t.screen();
  const std::string first_row = s.substr(0, s.find('\n'));
  for (int n = 650; n <= 653; ++n) EXPECT_NE(first_row.find(utf8(n)), std::string::npos) << n << "\n" << s;
  EXPECT_NE(s.find(utf8(500)), std::string::npos) << s;
  EXPECT_NE(s.find(utf8(900)), std::string::npos) << s;

  // Right, Down: the parameter menu opens.
  t.keys("Right");
  t.keys("Down");
  EXPECT_TRUE(t.wait_for(utf8(679))) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(679), false)) << t.screen();
  // F5 opens the read box over the radio menu; Esc cancels the box and the
  // menu stays open.
  t.keys("F5");
  EXPECT_TRUE(t.wait_for(utf8(611))) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(665))) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(665), false)) << t.screen();
  // Alt-F12 opens sub-menu B.
  t.keys("M-F12");
  EXPECT_TRUE(t.wait_for(utf8(676))) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(676), false)) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(679), false)) << t.screen();

  // Alt-X with nothing changed quits at once.
  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("DONE-MARK")) << t.screen();
  s = t.screen();
  // An xterm gets the screen from before the program back (the alternate
  // screen); the Linux console has none and is left cleared. Either way
  // nothing of the program stays.
  if (std::string(GetParam()) != "linux") {
    EXPECT_NE(s.find("READY-MARK"), std::string::npos) << s;
  }
  EXPECT_EQ(s.find("5208364"), std::string::npos) << s;
  EXPECT_EQ(s.find(utf8(653)), std::string::npos) << s;
  EXPECT_EQ(dir.get("rc"), "0\n");
  EXPECT_EQ(dir.get("stty_after"), dir.get("stty_before"));
  EXPECT_FALSE(dir.get("stty_before").empty());
}

// In the options box Tab Tab Tab gives the lines-per-page field the focus:
// the terminal shows the cursor there (the box's inside starts at row 2,
// column 5; the field's group title stands at its row 1, column 30, the
// field under it). Esc closes the box and the cursor goes again.
TEST_P(TmuxQuor, TheCursorShowsInADialogField) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  temp_dir dir;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, GetParam()));
  tmux_session t(dir, dir / "run.sh");
  ASSERT_TRUE(t.wait_for("5208364")) << t.screen();
  t.keys("M-o");
  ASSERT_TRUE(t.wait_for(utf8(40))) << t.screen();
  t.keys("Tab");
  t.keys("Tab");
  t.keys("Tab");
  EXPECT_TRUE(t.wait_for_cursor_on_row(2 + 2)) << "cursor " << t.cursor() << "\n" << t.screen();
  int flag = -1, x = -1, y = -1;
  std::sscanf(t.cursor().c_str(), "%d %d %d", &flag, &x, &y);
  // After the number the field shows (1 to 4 characters), inside the field.
  EXPECT_GE(x, 5 + 30 + 1);
  EXPECT_LE(x, 5 + 30 + 4);
  t.keys("Escape");
  EXPECT_TRUE(t.wait_for(utf8(40), false)) << t.screen();
  EXPECT_EQ(t.cursor().substr(0, 1), "0") << t.cursor();
  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("DONE-MARK")) << t.screen();
  EXPECT_EQ(dir.get("rc"), "0\n");
}

// Words that are no switches are reported on the standard output. While
// the program shows its screen that output would land among the windows
// and vanish with them: it comes once the terminal is given back.
TEST_P(TmuxQuor, InvalidSwitchesStayInTheTerminalAfterTheEnd) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  temp_dir dir;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, GetParam(), " -x hello"));
  tmux_session t(dir, dir / "run.sh");

  ASSERT_TRUE(t.wait_for("5208364")) << t.screen();
  std::string s = t.screen();
  const std::string first_row = s.substr(0, s.find('\n'));
  for (int n = 650; n <= 653; ++n) EXPECT_NE(first_row.find(utf8(n)), std::string::npos) << n << "\n" << s;
  EXPECT_EQ(s.find("Invalid switch"), std::string::npos) << s;

  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("DONE-MARK")) << t.screen();
  s = t.screen();
  const auto x = s.find("Invalid switch  -x");
  const auto hello = s.find("Invalid switch  hello");
  ASSERT_NE(x, std::string::npos) << s;
  ASSERT_NE(hello, std::string::npos) << s;
  EXPECT_LT(x, hello);
  EXPECT_LT(hello, s.find("DONE-MARK"));
}

// At 80 x 24 the program asks for a larger terminal and says how to quit;
// q, Esc and Ctrl-C quit at once with 0 and the terminal as it was, and a
// terminal made larger goes on to the menu.
TEST_P(TmuxQuor, TooSmallATerminalSaysHowToQuitAndQuits) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (const char *key : {"q", "Escape", "C-c", "enlarge"}) {
    SCOPED_TRACE(key);
    temp_dir dir;
    ASSERT_NO_FATAL_FAILURE(prepare(dir, GetParam()));
    tmux_session t(dir, dir / "run.sh", 24);
    ASSERT_TRUE(t.wait_for("Please enlarge the terminal to 80 x 25 (it is 80 x 24 now).")) << t.screen();
    EXPECT_TRUE(t.wait_for("Press q or Esc to quit.")) << t.screen();
    if (std::string(key) == "enlarge") {
      t.resize(25);
      ASSERT_TRUE(t.wait_for(utf8(653))) << t.screen();
      EXPECT_TRUE(t.wait_for("Press q or Esc to quit.", false)) << t.screen();
      t.keys("M-x");
    } else {
      t.keys(key);
    }
    ASSERT_TRUE(t.wait_for("DONE-MARK")) << t.screen();
    EXPECT_EQ(dir.get("rc"), "0\n");
    EXPECT_EQ(dir.get("stty_after"), dir.get("stty_before"));
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxQuor, terminal_types, terminal_test_name);
