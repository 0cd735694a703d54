// Tests of qv_win on the headless backend: stacking, frames, titles, the
// highlight bar, scrolling, colours and the screen set-up.
#include "screen/qv_win.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"

namespace {

// Starts each test on a headless screen in text mode 3 and reads back what the windows put there,
// as characters and as attribute bytes. Windows hold logical colour numbers, so expected
// attributes go through colour(), which asks the compositor for the byte behind a number. The
// fixture only borrows the backend that hb points to.
class qv_win_test : public ::testing::Test {
 protected:
  void SetUp() override { hb = &platform::use_headless(3); }
  std::string row(int r) { return hb->row_text(r); }
  std::string text(int r, int c, int n) { return hb->text(r, c, n); }
  std::uint8_t attr(int r, int c) { return hb->at(r, c).attr; }
  std::uint8_t colour(int logical) { return platform::the_compositor().colour(logical); }
  platform::headless_backend *hb = nullptr;
};

// A window filled with one letter, so overlaps are easy to see.
void fill(qv_win &w, char ch) {
  // width() and height() cover the inside of a window only, so filling it leaves the frame
  // untouched.
  std::string line(static_cast<std::size_t>(w.width()), ch);
  for (int r = 0; r < w.height(); ++r) {
    w.set_cursor(r, 0);
    w.print_text(line.c_str());
  }
}

// Takes ints because frame characters such as 0xDA lie above the range of a signed char, and a
// braced list of char would reject them as narrowing.
std::string cp(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST_F(qv_win_test, defaults) {
  qv_win w;
  EXPECT_EQ(w.col(), 1);
  EXPECT_EQ(w.row(), 1);
  EXPECT_EQ(w.width(), 15);
  EXPECT_EQ(w.height(), 1);
  EXPECT_EQ(w.bar_width(), 15);
  EXPECT_TRUE(w.is_framed());
  EXPECT_EQ(w.handle(), 0);
  // The colours before any call of colour_set are those of set 2.
  EXPECT_EQ(w.normal_colour(), 1);
  EXPECT_EQ(w.highlight_colour(), 9);
  EXPECT_EQ(w.frame_colour(), 1);
}

TEST_F(qv_win_test, overlapping_windows_restore_what_lies_under_them) {
  // Opens the full-screen window at the bottom of the stack; its colour 2 is what must reappear
  // once the three windows are closed.
  screen_setup();
  qv_win a, b, c;
  a.set_size(5, 20);
  a.set_pos(2, 2);
  a.unframed();
  a.open();
  fill(a, 'A');
  b.set_size(5, 20);
  b.set_pos(4, 10);
  b.unframed();
  b.open();
  fill(b, 'B');
  c.set_size(3, 6);
  c.set_pos(5, 8);
  c.open();  // framed: rows 4..8, columns 7..14
  fill(c, 'C');
  const std::string with_all = hb->dump();

  EXPECT_EQ(text(3, 2, 20), std::string(20, 'A'));
  // Row 5 crosses all three windows: A covers columns 2 to 21, the frame of C stands at 7 and 14
  // with its text between them, and B shows from 15 on.
  EXPECT_EQ(text(5, 2, 22), "AAAAA" + cp({0xB3}) + "CCCCCC" + cp({0xB3}) + "BBBBBBBBB");

  // Hiding the window in the middle brings back A under it and shows B's
  // hidden part too, since the screen is recomposed.
  b.hide();
  // Without B, A shows again from column 15 to its last column 21, and 22 and 23 are blank.
  EXPECT_EQ(text(5, 2, 22), "AAAAA" + cp({0xB3}) + "CCCCCC" + cp({0xB3}) + "AAAAAAA  ");
  EXPECT_EQ(text(8, 2, 22),
            "     " + cp({0xC0}) + std::string(6, char(0xC4)) + cp({0xD9}) + std::string(9, ' '));
  b.show();  // back on top, over C
  // show puts B above C, so C keeps only its left side and columns 8 and 9.
  EXPECT_EQ(text(5, 2, 22), "AAAAA" + cp({0xB3}) + "CC" + std::string(14, 'B'));
  EXPECT_EQ(text(5, 10, 20), std::string(20, 'B'));

  // Writing into a covered window changes only what shows of it.
  a.set_cursor(3, 0);
  a.print_text("zzzzzzzzzzzzzzzzzzzz");
  EXPECT_EQ(text(5, 2, 5), "zzzzz");
  EXPECT_EQ(text(5, 10, 3), "BBB");

  c.close();
  b.close();
  EXPECT_EQ(text(5, 2, 20), std::string(20, 'z'));
  a.close();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << hb->dump();
  EXPECT_EQ(attr(5, 5), colour(2)) << "the screen window's colour shows again";
  EXPECT_NE(with_all, hb->dump());
}

TEST_F(qv_win_test, frames_of_both_sets_and_titles) {
  qv_win s, d;
  s.set_size(2, 10);
  s.set_pos(1, 1);
  s.open();
  s.set_title("Ti");
  d.set_frame_chars(frame_double);
  d.set_size(1, 4);
  d.set_pos(10, 30);
  // Chosen before open, because the frame keeps the colour it was drawn with; a later colour_set
  // changes only the text.
  d.colour_set(6);
  d.open();
  d.set_title(" A long title ");

  // set_pos places the inside of the window, so the frame starts one row and one column before it.
  // The title is centred: (10 - 2) / 2 = 4 line characters stand on each side of it.
  EXPECT_EQ(text(0, 0, 12), cp({0xDA, 0xC4, 0xC4, 0xC4, 0xC4}) + "Ti" + cp({0xC4, 0xC4, 0xC4, 0xC4, 0xBF}));
  EXPECT_EQ(text(1, 0, 12), cp({0xB3}) + std::string(10, ' ') + cp({0xB3}));
  EXPECT_EQ(text(3, 0, 12), cp({0xC0}) + std::string(10, char(0xC4)) + cp({0xD9}));
  EXPECT_EQ(attr(0, 0), colour(1));
  // The title is cut to the width of the window.
  EXPECT_EQ(text(9, 29, 6), cp({0xC9}) + " A l" + cp({0xBB}));
  EXPECT_EQ(text(10, 29, 6), cp({0xBA}) + "    " + cp({0xBA}));
  EXPECT_EQ(text(11, 29, 6), cp({0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC}));
  EXPECT_EQ(attr(9, 29), colour(5));
}

TEST_F(qv_win_test, a_frame_that_does_not_fit_is_left_off) {
  qv_win w;
  w.set_size(1, 80);
  // A frame needs a free row and column on every side. Here it would fall on columns -1 and 80 and
  // on row 25, so the window opens without one.
  w.set_pos(24, 0);
  w.colour_set(4);
  w.open();
  w.print_text("help");
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(text(24, 0, 5), "help ");
  EXPECT_EQ(row(23), std::string(80, ' '));
  qv_win edge;
  edge.set_size(3, 3);
  edge.set_pos(0, 5);
  edge.open();
  // Columns 4 and 8 are where the sides would stand: the whole frame is dropped, not just the edge
  // that falls off the screen.
  EXPECT_EQ(text(0, 4, 5), "     ") << "no frame above row 0";
}

TEST_F(qv_win_test, bar_changes_colours_only) {
  qv_win w;
  w.set_size(4, 10);
  w.set_pos(5, 5);
  w.open();
  for (int r = 0; r < 4; ++r) {
    w.set_cursor(r, 0);
    w.print_text(("line " + std::to_string(r)).c_str());
  }
  const std::string before = row(6);
  // The arguments are row, column and width within the window, so this bar covers screen row 5 + 1
  // = 6 and columns 7 to 11.
  w.set_bar(1, 2, 5);
  w.draw_bar();
  EXPECT_EQ(row(6), before);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(attr(6, 5 + c), (c >= 2 && c < 7) ? colour(9) : colour(1)) << c;
  // Output after the bar is drawn is in the normal colour again.
  w.set_cursor(3, 8);
  w.print_char('x');
  EXPECT_EQ(attr(8, 13), colour(1));
  w.remove_bar();
  EXPECT_EQ(row(6), before);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(attr(6, 5 + c), colour(1)) << c;
}

TEST_F(qv_win_test, bar_moves_within_the_rows) {
  qv_win w;
  w.set_size(3, 8);
  w.set_pos(2, 2);
  w.open();
  // A width of -1 stretches the bar over the full width of the window.
  w.set_bar(0, 0, -1);
  w.draw_bar();
  w.bar_up();
  EXPECT_EQ(w.bar_row(), 0);
  EXPECT_EQ(attr(2, 2), colour(9));
  // Three steps down from row 0 stop at row 2, the last one; the bar does not wrap round. Each
  // step also repaints, so the rows it leaves are back in the normal colour.
  w.bar_down();
  w.bar_down();
  w.bar_down();
  EXPECT_EQ(w.bar_row(), 2);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(attr(2 + r, 5), r == 2 ? colour(9) : colour(1)) << r;
  // Hiding takes the bar off; showing again does not bring it back.
  w.hide();
  w.show();
  EXPECT_EQ(attr(4, 5), colour(1));
}

// A list whose bar moves while another window lies over it comes back on
// top, as a menu bar does under the full-screen window opened after it; a
// hidden window stays hidden.
TEST_F(qv_win_test, drawing_the_bar_brings_the_window_on_top) {
  qv_win list, over;
  list.set_size(3, 10);
  list.set_pos(2, 2);
  list.unframed();
  list.open();
  fill(list, 'L');
  over.set_size(5, 20);
  over.set_pos(0, 0);
  over.unframed();
  over.open();
  fill(over, 'O');
  ASSERT_EQ(text(3, 2, 10), std::string(10, 'O'));
  list.set_bar(1, 0, -1);
  list.draw_bar();
  EXPECT_EQ(text(3, 2, 10), std::string(10, 'L'));
  EXPECT_EQ(attr(3, 2), colour(9));
  // Puts the other window on top again, so that the next check shows remove_bar raising the list
  // by itself.
  over.show();
  list.remove_bar();
  EXPECT_EQ(text(3, 2, 10), std::string(10, 'L'));
  EXPECT_EQ(attr(3, 2), colour(1));
  // Moving the bar draws it even after remove_bar: it goes from row 1 to row 2, which is screen
  // row 4.
  list.bar_down();
  EXPECT_EQ(attr(4, 2), colour(9));

  over.show();
  list.hide();
  list.draw_bar();
  list.remove_bar();
  list.clamp_bar();
  EXPECT_EQ(text(3, 2, 10), std::string(10, 'O'));
  // With the upper window gone as well, a blank row proves that the calls above did not show the
  // hidden list underneath it.
  over.hide();
  EXPECT_EQ(row(3), std::string(80, ' ')) << hb->dump();
  // Hiding or closing a window does not raise it on its way out.
  list.show();
  over.show();
  list.close();
  EXPECT_EQ(text(3, 2, 10), std::string(10, 'O'));
}

TEST_F(qv_win_test, set_bar_width_and_clamp_bar) {
  qv_win w;
  w.set_size(5, 40);
  w.set_pos(3, 3);
  w.open();
  struct row {
    int width, want;
  };
  // A width below 0 or above that of the window falls back to the full 40, while 0 is kept as it
  // is.
  for (row r : {row{-1, 40}, row{41, 40}, row{0, 0}, row{40, 40}, row{7, 7}}) {
    w.set_bar(0, 0, r.width);
    EXPECT_EQ(w.bar_width(), r.want) << r.width;
  }
  // set_bar may be given a place outside the window; clamp_bar brings it to the nearest row and
  // column and draws it. Row 9 and column 55 become 4 and 39, screen row 7 and column 42, where
  // just one of the seven cells fits inside.
  w.set_bar(9, 55, 7);
  w.clamp_bar();
  EXPECT_EQ(w.bar_row(), 4);
  EXPECT_EQ(w.bar_col(), 39);
  EXPECT_EQ(attr(7, 42), colour(9));
  EXPECT_EQ(attr(7, 41), colour(1));
  w.remove_bar();
  EXPECT_EQ(attr(7, 42), colour(1));
  w.set_bar(-3, -2, 3);
  w.clamp_bar();
  EXPECT_EQ(w.bar_row(), 0);
  EXPECT_EQ(w.bar_col(), 0);
  EXPECT_EQ(attr(3, 3), colour(9));
  EXPECT_EQ(attr(3, 6), colour(1));
}

TEST_F(qv_win_test, scroll_both_ways) {
  qv_win w;
  w.set_size(3, 5);
  w.set_pos(1, 1);
  w.unframed();
  w.open();
  const char *lines[] = {"one", "two", "six"};
  for (int r = 0; r < 3; ++r) {
    w.set_cursor(r, 0);
    w.print_text(lines[r]);
  }
  w.highlight();  // the freed line is still blank in the normal colour
  // An argument of 0 moves the lines up and frees the last row; 1 moves them down and frees the
  // first.
  w.scroll(0);
  EXPECT_EQ(text(1, 1, 5), "two  ");
  EXPECT_EQ(text(2, 1, 5), "six  ");
  EXPECT_EQ(text(3, 1, 5), "     ");
  EXPECT_EQ(attr(3, 1), colour(1));
  w.scroll(1);
  w.scroll(1);
  EXPECT_EQ(text(1, 1, 5), "     ");
  EXPECT_EQ(text(2, 1, 5), "     ");
  // The two steps down push the blank line and then "six" out at the bottom, which leaves "two" in
  // the last row.
  EXPECT_EQ(text(3, 1, 5), "two  ");
  EXPECT_EQ(text(4, 1, 5), "     ") << "nothing leaks below the window";
}

TEST_F(qv_win_test, output_is_cut_at_the_right_edge_and_cursor_follows) {
  qv_win w;
  w.set_size(2, 6);
  w.set_pos(1, 1);
  w.unframed();
  w.open();
  w.set_cursor(0, 3);
  w.print_text("abcdef");
  EXPECT_EQ(text(1, 1, 7), "   abc ");
  // The cursor counts the characters that were cut as well: 3 + 6 = 9, beyond the width of 6.
  EXPECT_EQ(w.cursor_col(), 9);
  w.set_cursor(1, 0);
  w.print_ulong(0);
  w.print_ulong(4294967295u);
  EXPECT_EQ(text(2, 1, 6), "042949");
  w.set_cursor(1, 0);
  w.highlight();
  w.print_char('H');
  EXPECT_EQ(attr(2, 1), colour(9));
  // show also sets the text colour back to normal, so a highlight chosen earlier does not carry
  // over it.
  w.show();
  w.print_char('n');
  EXPECT_EQ(attr(2, 2), colour(1));
}

TEST_F(qv_win_test, colour_sets) {
  // Each entry gives the normal, highlight and frame colour of one set. A number past the last
  // set, such as 8 below, leaves the colours as they were.
  const int want[8][3] = {{2, 9, 2}, {15, 7, 1}, {1, 9, 1}, {4, 3, 4},
                          {3, 3, 3}, {4, 3, 4},  {5, 6, 5}, {5, 6, 5}};
  for (int s = 0; s < 8; ++s) {
    qv_win w;
    w.colour_set(s);
    EXPECT_EQ(w.normal_colour(), want[s][0]) << s;
    EXPECT_EQ(w.highlight_colour(), want[s][1]) << s;
    EXPECT_EQ(w.frame_colour(), want[s][2]) << s;
  }
  qv_win w;
  w.colour_set(8);
  EXPECT_EQ(w.normal_colour(), 1);
  // On an open window the text colour follows at once.
  w.set_pos(2, 2);
  w.open();
  w.colour_set(6);
  w.print_char('q');
  EXPECT_EQ(attr(2, 2), colour(5));
  EXPECT_EQ(attr(1, 1), colour(1)) << "the frame keeps its colour";
}

TEST_F(qv_win_test, palette_columns_follow_the_text_mode_of_the_first_window) {
  const std::uint8_t colour_col[16] = {0x71, 0x31, 0x20, 0x12, 0x4F, 0x50, 0x70, 0x60,
                                       0x17, 0x13, 0x02, 0x21, 0x74, 0x05, 0x07, 0x06};
  const std::uint8_t mono_col[16] = {0x07, 0x0F, 0x07, 0x0F, 0x70, 0x07, 0x0F, 0x70,
                                     0x70, 0x07, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07};
  for (int mode : {2, 3, 7}) {
    // hb still points to the backend made in SetUp, so this test reads colours through the
    // compositor alone.
    platform::use_headless(mode);
    screen_setup();
    const std::uint8_t *col = mode == 7 ? mono_col : colour_col;
    for (int i = 1; i <= 64; ++i) {
      // Colour numbers start at 1 and the column repeats every 16 entries, so entry 33 equals
      // entry 1. Entries 17 to 20 are exceptions, with the same values in every mode.
      std::uint8_t want = col[(i - 1) % 16];
      if (i == 17) want = 0x1E;
      if (i == 18) want = 0x01;
      if (i == 19) want = 0x1D;
      if (i == 20) want = 0x51;
      EXPECT_EQ(colour(i), want) << "mode " << mode << " entry " << i;
    }
    // Changing the mode once windows exist leaves the palette alone.
    platform::the_compositor().set_text_mode(mode == 7 ? 3 : 7);
    EXPECT_EQ(colour(1), col[0]) << mode;
  }
  // Numbers outside 1 to 64 give 0x07 in place of a palette entry.
  EXPECT_EQ(colour(0), 0x07);
  EXPECT_EQ(colour(65), 0x07);
}

TEST_F(qv_win_test, screen_setup) {
  screen_setup();
  EXPECT_EQ(cur_win, &screen_win);
  EXPECT_TRUE(screen_win.is_open());
  EXPECT_FALSE(screen_win.is_framed());
  EXPECT_EQ(screen_win.width(), 80);
  EXPECT_EQ(screen_win.height(), 25);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(row(r), std::string(80, ' '));
    // The screen window is drawn in normal colour 2, which is 0x31 in the colour palette of mode
    // 3.
    EXPECT_EQ(hb->attrs(r), std::string(80, char(0x31)));
  }
}

// The destructor does not close the window, so a box stays visible after the function that opened
// it returns. Code that wants it gone must call close while the object still exists.
TEST_F(qv_win_test, destroying_the_object_keeps_its_window) {
  {
    qv_win box;
    box.set_size(2, 10);
    box.set_pos(8, 20);
    box.open();
    box.print_text("info");
  }
  EXPECT_EQ(text(8, 20, 4), "info");
  EXPECT_EQ(platform::the_compositor().windows(), 1);
}

TEST_F(qv_win_test, reopen_and_closed_window_output) {
  qv_win w;
  w.print_text("ignored");  // not open: no effect, no crash
  w.draw_bar();
  w.scroll(0);
  w.set_size(1, 5);
  w.set_pos(3, 3);
  w.unframed();
  w.open();
  w.print_text("first");
  w.close();
  EXPECT_EQ(w.handle(), 0);
  EXPECT_EQ(text(3, 3, 5), "     ");
  w.open();
  EXPECT_GT(w.handle(), 0);
  EXPECT_EQ(text(3, 3, 5), "     ") << "a new window is blank";
  w.open();  // opening twice leaves one window
  EXPECT_EQ(platform::the_compositor().windows(), 1);
}

TEST_F(qv_win_test, failed_open_has_no_effect) {
  qv_win w;
  w.set_size(0, 10);
  w.open();
  // A failed open may leave a negative handle as well as 0, so only a handle above 0 means an open
  // window. Output to such a window is ignored.
  EXPECT_LE(w.handle(), 0);
  w.print_text("x");
  w.clear();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), std::string(80, ' '));
}

TEST_F(qv_win_test, cursor_placement) {
  qv_win w;
  w.set_size(3, 10);
  w.set_pos(4, 6);
  w.open();
  w.set_cursor(2, 3);
  w.place_cursor();
  w.cursor_off();
  platform::flush_screen();
  // The caret lands at the window position plus the cursor: 4 + 2 = 6 and 6 + 3 = 9. cursor_off
  // hides it without losing that place.
  EXPECT_EQ(hb->caret_row(), 6);
  EXPECT_EQ(hb->caret_col(), 9);
  EXPECT_FALSE(hb->caret_visible());
  w.cursor_on();
  platform::set_cursor_shape(platform::cursor_shape::block);
  EXPECT_TRUE(hb->caret_visible());
  EXPECT_EQ(hb->shape(), platform::cursor_shape::block);
}

}  // namespace
