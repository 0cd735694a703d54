// Tests of the terminal backend on a pseudo-terminal: what it sends for
// changes, characters by locale, colours, the cursor, the request to enlarge
// a small terminal, keys typed on it, and the terminal's mode given back.
// What holds for every terminal runs under each terminal type technicians
// use: xterm-256color, tmux-256color, screen-256color and linux.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/terminal_capture.h"
#include "tests/support/terminal_types.h"

namespace {

using platform::compositor;
using platform::terminal_capture;

// A captured terminal under the program's compositor, in a chosen locale.
class terminal_test : public ::testing::Test {
 protected:
  void start(const char *term, const char *locale, int rows = 25, int cols = 80) {
    setenv("LC_ALL", locale, 1);
    platform::use_headless(3);
    std::string err;
    cap = terminal_capture::open(term, rows, cols, err);
    ASSERT_TRUE(cap) << err;
    platform::the_compositor().set_backend(cap->share_backend());
    platform::flush_screen();
    first = cap->take_output();
  }
  void TearDown() override {
    platform::use_headless(3);
    cap.reset();
    unsetenv("LC_ALL");
  }
  // Flushes and returns what was sent.
  std::string sent() {
    platform::flush_screen();
    return cap->take_output();
  }
  compositor &c() { return platform::the_compositor(); }
  std::unique_ptr<terminal_capture> cap;
  std::string first;
};

// The same under each of the terminal types technicians use.
class any_terminal : public terminal_test, public ::testing::WithParamInterface<const char *> {};

INSTANTIATE_TEST_SUITE_P(terminals, any_terminal, terminal_types, terminal_test_name);

bool cursor_shown(const std::string &out);

// A screen full of text, as the program shows it at work.
void fill_screen(compositor &c) {
  int h = c.create(25, 80, 0x31);
  c.show(h);
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>('A' + (r * 7 + i) % 26));
    c.write(h, r, 0, line);
  }
}

TEST_P(any_terminal, sends_only_what_changes) {
  start(GetParam(), "C.UTF-8");
  fill_screen(c());
  std::string full = sent();
  EXPECT_GT(full.size(), 2000u);

  cap->backend().notice_resize();  // the whole screen once more
  const std::size_t redraw = sent().size();
  EXPECT_GT(redraw, 2000u);

  int w = c().create(10, 40, 0x71);
  c().place(w, 5, 20);
  platform::frame_chars single = {0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0, 0xC2, 0xB4, 0xC1, 0xC3, 0xC5};
  c().set_frame(w, single, 0x71);
  c().show(w);
  for (int r = 0; r < 10; ++r) c().write(w, r, 1, "Parameter " + std::to_string(r));
  const std::size_t open_bytes = sent().size();
  EXPECT_LT(open_bytes, redraw);
  EXPECT_GT(open_bytes, 400u) << "the window itself must have been sent";

  c().recolour(w, 3, 0, 40, 0x17);
  sent();
  c().recolour(w, 3, 0, 40, 0x71);
  c().recolour(w, 4, 0, 40, 0x17);
  const std::size_t bar_bytes = sent().size();
  EXPECT_LE(bar_bytes, 300u);
  EXPECT_GT(bar_bytes, 0u);

  EXPECT_EQ(sent().size(), 0u) << "nothing changed, nothing sent";
}

TEST_P(any_terminal, code_page_437_as_utf8) {
  start(GetParam(), "C.UTF-8");
  EXPECT_TRUE(cap->backend().utf8());
  int w = c().create(1, 10, 0x07);
  c().show(w);
  c().write(w, 0, 0, "\xC9\xCD\xBB \x84\x94\x8E");
  std::string out = sent();
  EXPECT_NE(out.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"), std::string::npos);  // ╔═╗
  EXPECT_NE(out.find("\xC3\xA4\xC3\xB6\xC3\x84"), std::string::npos);              // äöÄ
}

TEST_P(any_terminal, ascii_look_alikes_outside_utf8) {
  start(GetParam(), "C");
  EXPECT_FALSE(cap->backend().utf8());
  int w = c().create(1, 10, 0x07);
  c().show(w);
  c().write(w, 0, 0, "\xDA\xC4\xBF\xB3\x84\x99\xB0");
  std::string out = sent();
  EXPECT_NE(out.find("+-+|aO#"), std::string::npos) << out;
  for (unsigned char ch : out) EXPECT_LT(ch, 0x80);
}

TEST_F(terminal_test, colour_depth_follows_the_terminal) {
  // Bright white on red: 16 colours name the bright white; 8 colours use
  // white with bold; without colour only bold is left.
  struct row {
    const char *term;
    platform::colour_depth depth;
    std::vector<std::string> want;
  };
  const row rows[] = {
      {"xterm-256color", platform::colour_depth::sixteen, {"\x1b[97m", "\x1b[41m"}},
      {"xterm", platform::colour_depth::eight, {"1m", "\x1b[37m", "\x1b[41m"}},
      {"linux", platform::colour_depth::eight, {"1m", "\x1b[37m", "\x1b[41m"}},
      {"vt100", platform::colour_depth::none, {"\x1b[0;1m"}},
  };
  for (const row &r : rows) {
    start(r.term, "C.UTF-8");
    EXPECT_EQ(cap->backend().depth(), r.depth) << r.term;
    int w = c().create(1, 4, 0x4F);
    c().show(w);
    c().write(w, 0, 0, "ab");
    std::string out = sent();
    EXPECT_NE(out.find("ab"), std::string::npos) << r.term;
    for (const std::string &w : r.want) EXPECT_NE(out.find(w), std::string::npos) << r.term << ": " << w;
    if (r.depth == platform::colour_depth::none) {
      EXPECT_EQ(out.find("\x1b[4"), std::string::npos) << r.term;
      EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << r.term;
    }
    TearDown();
  }
}

TEST_F(terminal_test, text_modes_change_how_attributes_look) {
  // Text mode 2 shows the colours as greys (the 256-colour ramp here);
  // mode 7 follows the monochrome rules (0x70 inverse, foreground 1
  // underlined).
  start("xterm-256color", "C.UTF-8");
  c().set_text_mode(2);
  int w = c().create(1, 4, 0x4F);
  c().show(w);
  c().write(w, 0, 0, "ab");
  std::string grey = sent();
  EXPECT_NE(grey.find("\x1b[38;5;231m"), std::string::npos);
  EXPECT_NE(grey.find("\x1b[48;5;237m"), std::string::npos);
  EXPECT_EQ(grey.find("\x1b[41m"), std::string::npos);
  c().set_text_mode(7);
  c().set_attr(w, 0x01);
  c().write(w, 0, 0, "u");
  std::string mono = sent();
  EXPECT_NE(mono.find(";4m"), std::string::npos) << "underline";
  EXPECT_EQ(mono.find("\x1b[34m"), std::string::npos) << "no blue in monochrome";
}

TEST_P(any_terminal, small_terminal_shows_a_request_until_large_enough) {
  start(GetParam(), "C.UTF-8", 20, 70);
  EXPECT_TRUE(cap->backend().too_small());
  EXPECT_NE(first.find("Please enlarge the terminal to 80 x 25"), std::string::npos) << first;
  int w = c().create(1, 10, 0x07);
  c().show(w);
  c().write(w, 0, 0, "hidden");
  EXPECT_EQ(sent().find("hidden"), std::string::npos);
  cap->type("x");
  EXPECT_FALSE(platform::keys_waiting()) << "keys typed blind are dropped";

  cap->resize(25, 80);
  EXPECT_FALSE(cap->backend().too_small());
  std::string out = sent();
  EXPECT_NE(out.find("hidden"), std::string::npos) << "the screen is drawn again";
}

TEST_P(any_terminal, keys_typed_on_the_terminal) {
  start(GetParam(), "C.UTF-8");
  cap->type("\x1b[1;3P\x7f\x08\xc3\xa4\r\x1bx");
  const std::uint16_t want[] = {0x6800, 8, 127, 0x84, 13, 0x2D00};
  for (std::uint16_t k : want) EXPECT_EQ(platform::read_key(), k);
  cap->type("\x1b");
  EXPECT_EQ(platform::read_key(), 27) << "a lone Esc after the delay";
  cap->type("abc");
  while (!platform::keys_waiting()) {
  }
  platform::drain_keys();
  EXPECT_FALSE(platform::keys_waiting());
}

// An Esc typed a moment before a long operation looks for it (the pause
// between two files of a transfer) has been read, but is not yet known for
// Esc: the look waits it out instead of leaving it to the next drain.
TEST_P(any_terminal, an_esc_not_yet_told_apart_is_not_lost) {
  start(GetParam(), "C.UTF-8");
  cap->type("\x1b");
  // The byte has arrived: the decoder holds it, waiting for more (or, on
  // a slow run, has told it apart already).
  while (!c().out().key_pending() && !platform::keys_waiting()) {
  }
  EXPECT_TRUE(platform::esc_among_waiting_keys());
  platform::drain_keys();
  EXPECT_FALSE(platform::keys_waiting());
}

TEST_P(any_terminal, gives_the_terminal_back_at_the_end) {
  start(GetParam(), "C.UTF-8");
  EXPECT_FALSE(cap->cooked());
  c().set_caret_visible(false);
  sent();
  cap->backend().end();
  EXPECT_TRUE(cap->cooked());
  std::string out = cap->take_output();
  // The Linux console has no alternate screen.
  if (std::string(GetParam()) != "linux") {
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "left the alternate screen";
  }
  EXPECT_TRUE(cursor_shown(first + out)) << "the shell gets a visible cursor";
}

// Whether the terminal shows its cursor after `out`: the last private mode
// sequence (ESC [ ? n;n... h or l) that names DEC mode 25, which all four
// terminals use, decides; a terminal starts with its cursor shown.
bool cursor_shown(const std::string &out) {
  bool shown = true;
  for (std::size_t at = out.find("\x1b[?"); at != std::string::npos; at = out.find("\x1b[?", at + 1)) {
    std::size_t i = at + 3;
    bool names_25 = false;
    while (i < out.size()) {
      std::size_t j = i;
      while (j < out.size() && out[j] >= '0' && out[j] <= '9') ++j;
      if (out.compare(i, j - i, "25") == 0) names_25 = true;
      if (j >= out.size() || out[j] != ';') {
        i = j;
        break;
      }
      i = j + 1;
    }
    if (names_25 && i < out.size() && (out[i] == 'h' || out[i] == 'l')) shown = out[i] == 'h';
  }
  return shown;
}

// A dialog's field shows a block cursor, a list hides it, a field shows it
// again; after a window without one the underline comes back. On tmux and
// screen the sequence for the block (cvvis) does not show a hidden cursor
// by itself.
TEST_P(any_terminal, the_cursor_shows_in_every_shape) {
  start(GetParam(), "C.UTF-8");
  int w = c().create(10, 40, 0x71);
  c().place(w, 3, 5);
  c().show(w);
  std::string all = first;
  struct step {
    const char *what;
    bool visible;
    platform::cursor_shape shape;
  } steps[] = {
      {"hidden at the start", false, platform::cursor_shape::underline},
      {"block in a field", true, platform::cursor_shape::block},
      {"hidden in a list", false, platform::cursor_shape::block},
      {"block in the next field", true, platform::cursor_shape::block},
      {"underline", true, platform::cursor_shape::underline},
      {"hidden again", false, platform::cursor_shape::underline},
      {"underline from hidden", true, platform::cursor_shape::underline},
      {"block from underline", true, platform::cursor_shape::block},
  };
  for (const step &st : steps) {
    c().set_cursor_shape(st.shape);
    c().set_caret_visible(st.visible);
    c().place_cursor(w, 1, 4);
    all += sent();
    EXPECT_EQ(cursor_shown(all), st.visible) << GetParam() << ": " << st.what;
  }
}

}  // namespace

namespace {

TEST(terminal_open, refuses_what_it_cannot_drive) {
  std::string err;
  EXPECT_FALSE(terminal_capture::open("no-such-terminal-type", 25, 80, err));
  EXPECT_NE(err.find("no-such-terminal-type"), std::string::npos) << err;
  // A terminal without cursor addressing cannot show windows.
  err.clear();
  EXPECT_FALSE(terminal_capture::open("dumb", 25, 80, err));
  EXPECT_EQ(err, "the terminal type 'dumb' cannot move the cursor to a place on the screen");
  // A pipe is no terminal.
  platform::terminal_options opt;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  opt.in_fd = fds[0];
  opt.out_fd = fds[1];
  opt.term = "xterm";
  err.clear();
  EXPECT_FALSE(platform::terminal_backend::open(opt, err));
  EXPECT_FALSE(err.empty());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
