// Counts the bytes the terminal backend sends on a pseudo-terminal for
// typical screen changes: a full redraw, opening a 10 x 40 window on a full
// screen, moving a highlight bar one row, closing the window again, and a
// parameter view scrolled by one line and paged down. --smoke: the same
// (it takes milliseconds).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/figures.h"
#include "platform/headless.h"
#include "platform/terminal_capture.h"
#include "screen/qv_win.h"

namespace {

struct figure {
  const char *what;
  std::size_t bytes;
};

void run(bench_figures &fig, const char *term, const char *locale) {
  setenv("LC_ALL", locale, 1);
  platform::use_headless(3);
  std::string err;
  auto cap = platform::terminal_capture::open(term, 25, 80, err);
  if (!cap) {
    fig.unmeasured(std::string(term) + ": every figure", err);
    return;
  }
  platform::the_compositor().set_backend(cap->share_backend());
  auto sent = [&] {
    platform::flush_screen();
    return cap->take_output().size();
  };
  sent();

  // A full working screen: every row of the background holds text.
  screen_setup();
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>('a' + (r * 3 + i) % 26));
    screen_win.set_cursor(r, 0);
    screen_win.print_text(line.c_str());
  }
  std::size_t first = sent();
  cap->backend().notice_resize();
  std::size_t full = sent();

  qv_win w;
  w.set_size(10, 40);
  w.set_pos(6, 20);
  w.colour_set(2);
  w.open();
  w.set_title(" Parameters ");
  for (int r = 0; r < 10; ++r) {
    w.set_cursor(r, 1);
    std::string line = "Parameter " + std::to_string(100 + r) + "   value " + std::to_string(r * 17);
    w.print_text(line.c_str());
  }
  std::size_t open_bytes = sent();
  w.set_bar(0, 0, -1);
  w.draw_bar();
  sent();
  w.bar_down();
  std::size_t bar = sent();
  w.close();
  std::size_t close_bytes = sent();

  // A parameter view: a framed window over the full width, a line per
  // parameter, the bar on its last row; one step down scrolls it a line.
  qv_win view;
  view.set_size(21, 78);
  view.set_pos(2, 1);
  view.open();
  view.cursor_off();  // a list shows no cursor
  static const char *const titles[] = {"Transmit power level", "Fleet identity", "Programming counter",
                                       "Radio options",        "Home channel",   "Emergency call number",
                                       "Status message",       "Scan list",      "Call timer limit"};
  auto view_line = [&](int row, int n) {
    char line[100];
    std::snprintf(line, sizeof line, "%3d %-43s %6d", 100 + n, titles[n % 9], n * 37 % 1000);
    view.set_cursor(row, 1);
    view.print_text(line);
  };
  for (int r = 0; r < 21; ++r) view_line(r, r);
  view.set_bar(20, 0, -1);
  view.draw_bar();
  sent();
  std::size_t scroll_bytes = 0;
  const int steps = 20;
  for (int n = 21; n < 21 + steps; ++n) {
    view.remove_bar();
    view.scroll(0);
    view_line(20, n);
    view.draw_bar();
    scroll_bytes += sent();
  }
  const std::size_t scroll = scroll_bytes / steps;
  // A page further on (PgDn): every line new.
  view.remove_bar();
  for (int r = 0; r < 21; ++r) view_line(r, 100 + r);
  view.draw_bar();
  const std::size_t page = sent();
  view.close();
  sent();

  const figure figs[] = {{"first screen", first},
                         {"full redraw", full},
                         {"open 10 x 40 window", open_bytes},
                         {"bar one row down", bar},
                         {"close the window", close_bytes},
                         {"view scroll step", scroll},
                         {"view page down", page}};
  fig.heading(std::string(term) + ", " + locale);
  for (const figure &f : figs) fig.note(f.what, static_cast<double>(f.bytes), "bytes", 0);
  platform::use_headless(3);
  if (full == 0 || page == 0 || bar == 0 || scroll == 0) {
    fig.unmeasured("the targets", "a change sent no bytes");
    return;
  }
  // The terminal scrolls the view's lines itself: a step sends the two
  // lines that change, not every line of the page.
  fig.at_most("open the window / full redraw", static_cast<double>(open_bytes) / static_cast<double>(full), "x",
              0.99);
  fig.at_most("bar one row down", static_cast<double>(bar), "bytes", 300, 0);
  fig.at_most("view scroll step / page down", static_cast<double>(scroll) / static_cast<double>(page), "x", 0.5);
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_screen_bytes", argc, argv);
  run(fig, "xterm-256color", "C.UTF-8");
  run(fig, "xterm", "C.UTF-8");
  run(fig, "tmux-256color", "C.UTF-8");
  run(fig, "linux", "C");
  return fig.finish();
}
