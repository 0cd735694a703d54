// A scrolled list on a real terminal: the terminal backend lets the terminal
// move the lines of a scrolled window itself (a scroll region), and what the
// terminal then shows must be what a full redraw of the same screen shows.
// tmux is the terminal that reads both byte streams; the streams are made
// for xterm-256color, tmux-256color, screen-256color and the Linux console.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/compositor.h"
#include "platform/terminal_capture.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_types.h"

namespace {

using platform::compositor;
using platform::terminal_capture;

std::string run(const std::string &cmd) { return command_output(cmd); }

bool have_tools() { return std::system("tmux -V >/dev/null 2>&1 && bash -c true >/dev/null 2>&1") == 0; }

// The screen of an 80 x 25 tmux pane that has read `bytes`, with its
// attributes as escape sequences. The pane asks its terminal for the cursor
// position after the bytes and signals once the answer is back: by then
// tmux has taken in everything before it.
std::string shown_by_tmux(const temp_dir &dir, const std::string &name, const std::string &bytes) {
  dir.put(name + ".bytes", bytes);
  dir.put("tmux.conf", "set -g status off\n");
  dir.put("show.sh",
          "stty raw -echo\n"
          "cat \"$1\"\n"
          "printf '\\033[6n'\n"
          "IFS= read -r -d R reply\n"
          "tmux -S \"$2\" wait-for -S shown\n"
          "exec cat\n");
  const std::string sock = dir / (name + ".sock");
  const std::string tmux = "tmux -S " + sock + " -f " + (dir / "tmux.conf");
  run(tmux + " new-session -d -x 80 -y 25 'bash " + (dir / "show.sh") + " " + (dir / (name + ".bytes")) +
      " " + sock + "' 2>&1");
  run(tmux + " wait-for shown");
  std::string screen = run(tmux + " capture-pane -p -e");
  screen += "cursor " + run(tmux + " display -p '#{cursor_y},#{cursor_x}'");
  run(tmux + " kill-server >/dev/null 2>&1");
  return screen;
}

constexpr std::uint8_t normal = 0x71, bar = 0x17;
const char *const titles[] = {"Transmit power level", "Fleet identity", "Programming counter",
                              "Radio options",        "Home channel",   "Call timer",
                              "Emergency call number"};

std::string item(int n) {
  char line[80];
  std::snprintf(line, sizeof line, "%3d %-43s %6d", 100 + n, titles[n % 7], n * 37 % 1000);
  return line;
}

// The number and title of an item, as one run of text on the screen.
std::string label(int n) { return std::to_string(100 + n) + " " + titles[n % 7]; }

// A menu row, a help row and a framed list window of 21 rows over the full
// width, as the parameter view stands on the screen; its bar on `bar_row`.
struct list_screen {
  compositor c;
  int view = 0;
  int top = 0;  // the item on the first row
  int bar_row = 20;

  void draw() {
    const int back = c.create(25, 80, 0x70);
    c.write(back, 0, 2, "Radio  Files  Options  Help");
    c.write(back, 24, 1, "F1 Help  F5 Read  Alt-X Quit");
    c.show(back);
    view = c.create(21, 78, normal);
    c.place(view, 2, 1);
    c.set_frame(view, {0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0, 0xC2, 0xB4, 0xC1, 0xC3, 0xC5}, normal);
    c.set_title(view, " Parameters ");
    c.show(view);
    for (int r = 0; r < 21; ++r) c.write(view, r, 1, item(top + r));
    c.recolour(view, bar_row, 0, 78, bar);
  }
  // The bar on the last row and Down, or on the first row and Up: the
  // window's lines move by one and the new line comes in under the bar.
  void step(bool down) {
    c.recolour(view, bar_row, 0, 78, normal);
    c.scroll(view, down ? 0 : 1);
    top += down ? 1 : -1;
    c.write(view, bar_row, 1, item(down ? top + 20 : top));
    c.recolour(view, bar_row, 0, 78, bar);
  }
};

class terminal_scroll : public ::testing::TestWithParam<const char *> {
 protected:
  void TearDown() override { unsetenv("LC_ALL"); }
};

TEST_P(terminal_scroll, the_terminal_shows_what_a_full_redraw_shows) {
  if (!have_tools()) GTEST_SKIP() << "tmux or bash is not installed";
  const std::string term = GetParam();
  // The Linux console is run without UTF-8, the others with it.
  setenv("LC_ALL", term == "linux" ? "C" : "C.UTF-8", 1);
  std::string err;
  auto scrolled = terminal_capture::open(term, 25, 80, err);
  ASSERT_TRUE(scrolled) << err;
  list_screen s;
  s.c.set_backend(scrolled->share_backend());
  s.c.set_caret_visible(false);  // a list shows no cursor
  s.draw();
  s.c.flush();
  std::string bytes = scrolled->take_output();
  std::string steps;
  for (int k = 0; k < 4; ++k) {
    s.step(true);
    s.c.flush();
    steps += scrolled->take_output();
  }
  s.bar_row = 0;
  s.c.recolour(s.view, 20, 0, 78, normal);
  s.c.recolour(s.view, 0, 0, 78, bar);
  s.c.flush();
  steps += scrolled->take_output();
  for (int k = 0; k < 2; ++k) {
    s.step(false);
    s.c.flush();
    steps += scrolled->take_output();
  }
  // The window's rows, 3 to 23 of the terminal, are a scroll region.
  EXPECT_NE(steps.find("\x1b[3;23r"), std::string::npos) << term;
  // A field then shows the cursor: it must stand in its cell, wherever the
  // updates with a hidden cursor left it.
  s.c.place_cursor(s.view, 5, 10);
  s.c.set_caret_visible(true);
  s.c.flush();
  steps += scrolled->take_output();

  // The same screen sent whole to a terminal of its own (one terminal
  // backend at a time).
  scrolled.reset();
  auto fresh = terminal_capture::open(term, 25, 80, err);
  ASSERT_TRUE(fresh) << err;
  s.c.set_backend(fresh->share_backend());
  s.c.flush();
  const std::string whole = fresh->take_output();

  temp_dir dir;
  const std::string after_scrolls = shown_by_tmux(dir, "scrolled", bytes + steps);
  const std::string redrawn = shown_by_tmux(dir, "redrawn", whole);
  EXPECT_EQ(after_scrolls, redrawn);
  EXPECT_NE(after_scrolls.find("cursor 7,11"), std::string::npos) << after_scrolls;
  // The first two items went out at the top, the last two came back in.
  EXPECT_NE(redrawn.find(label(2)), std::string::npos) << redrawn;
  EXPECT_EQ(redrawn.find(label(1)), std::string::npos) << redrawn;
  EXPECT_NE(redrawn.find(label(22)), std::string::npos) << redrawn;
  EXPECT_EQ(redrawn.find(label(23)), std::string::npos) << redrawn;
}

INSTANTIATE_TEST_SUITE_P(terminals, terminal_scroll, terminal_types, terminal_test_name);

}  // namespace
