// The question box and the note box on the headless screen, with the
// shipped English texts: answers by letter, keys typed ahead, geometry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"
#include "boxes/msg_box.h"
#include "tests/support/msg_box_fixture.h"
#include "texts/txt.h"
#include "tests/support/ui_test_clock.h"

using msg_box_test = msg_box_fixture;

TEST_F(msg_box_test, answers_by_first_letters_in_either_case) {
  // The answer letters come from the texts themselves, so another wording moves the test along
  // with it. Equal first letters would make the cases below contradict each other, hence the
  // ASSERT.
  const char yes = t(810)[0], no = t(811)[0];
  ASSERT_NE(yes, no);
  // Adding 32 turns an ASCII capital into its small letter, 'Y' (89) into 'y' (121). Other
  // characters pass through unchanged.
  const auto lower = [](char c) { return static_cast<key_code>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  struct {
    key_code key;
    int answer;
  } cases[] = {
      {static_cast<key_code>(yes), 0},
      {lower(yes), 0},
      {static_cast<key_code>(no), 1},
      {lower(no), 1},
      {K_UP, 2},
      {K_DOWN, 2},
      {K_LEFT, 2},
      {K_RIGHT, 2},
      {K_ENTER, 2},
      {K_ESC, 2},
      {'#', 2},
      {K_F1, 2},
      {static_cast<key_code>(alt_key(yes)), 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    // A new window for each case, so no answer depends on the one before. ask_key() has to close
    // it again whichever key ended the question.
    qv_error win;
    answer_with({c.key});
    EXPECT_EQ(ask_key(win, 862, 863, 4, 40), c.answer);
    EXPECT_FALSE(win.is_open());
  }
}

TEST_F(msg_box_test, keys_typed_ahead_never_answer) {
  qv_error win;
  // The first waiting key is the letter for 1, so an answer of 1 would mean that it was used. A
  // result of 0 with one key read shows that all three were thrown away before the box began to
  // wait.
  hb->push_keys({static_cast<key_code>(t(811)[0]), K_ENTER, 'x'});
  answer_with({static_cast<key_code>(t(810)[0])});
  EXPECT_EQ(ask_key(win, 864, 865, 4, 40), 0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(hb->keys_read(), 1);
}

TEST_F(msg_box_test, question_box_geometry_and_texts) {
  struct {
    int first, last, rows, cols;
    // The column that centres the box on 80 columns: (80 - 40) / 2 = 20, (80 - 60) / 2 = 10, (80 -
    // 54) / 2 = 13.
    int col;
  } cases[] = {{864, 865, 4, 40, 20}, {894, 895, 4, 60, 10}, {892, 893, 4, 54, 13}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cols);
    qv_error win;
    answer_with({K_ESC});
    ask_key(win, c.first, c.last, c.rows, c.cols);
    // Has to stop the test when it fails, since seen[0] is used next.
    ASSERT_EQ(seen.size(), 1u);
    const auto &s = seen[0];
    // Inside at row 10 from the column; the frame one cell around it.
    EXPECT_EQ(s[10].substr(c.col, t(c.first).size()), t(c.first));
    EXPECT_EQ(s[11].substr(c.col, t(c.last).size()), t(c.last));
    // For 40 columns at column 20 the frame stands at columns 19 and 60. Four rows from row 10 put
    // its top on row 9 and its bottom on row 14.
    EXPECT_EQ(s[9][c.col - 1], '\xDA');
    EXPECT_EQ(s[9][c.col + c.cols], '\xBF');
    EXPECT_EQ(s[14][c.col - 1], '\xC0');
    EXPECT_EQ(s[10][c.col - 1], '\xB3');
    EXPECT_NE(s[9].find(t(800)), std::string::npos);  // the title
    // Closed again: the screen behind it is back.
    EXPECT_EQ(hb->row_text(10), std::string(80, ' '));
  }
}

TEST_F(msg_box_test, question_box_colours) {
  qv_error win;
  std::uint8_t inside = 0;
  // The colour is read while the box is up, because ask_key() closes it before returning. Row 12,
  // column 30 lies inside the box and below its two text lines; Esc then ends the wait.
  hb->on_empty([&](platform::headless_backend &b) {
    inside = b.at(12, 30).attr;
    b.push_key(K_ESC);
  });
  ask_key(win, 838, 839, 4, 40);
  EXPECT_EQ(inside, platform::the_compositor().colour(5));  // colour set 7
}

TEST_F(msg_box_test, last_text_0_shows_one_line) {
  qv_error win;
  answer_with({'x'});
  EXPECT_EQ(ask_key(win, 844, 0, 4, 40), 2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][10].substr(20, t(844).size()), t(844));
  // The whole inside width of the second row has to be blank, so a last number of 0 must not print
  // a text of its own.
  EXPECT_EQ(seen[0][11].substr(20, 40), std::string(40, ' '));
}

TEST_F(msg_box_test, a_window_used_again_shows_its_texts_from_the_top) {
  // The same window object serves all three rounds. If the cursor stayed where the last text
  // ended, the second round would print its texts too low.
  qv_win msg_win;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    answer_with({K_ENTER});
    ask_key(msg_win, 836, 837, 4, 40);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][10].substr(20, t(836).size()), t(836));
    EXPECT_EQ(seen[0][11].substr(20, t(837).size()), t(837));
  }
}

TEST_F(msg_box_test, note_box_stays_until_closed) {
  qv_info win;
  // A note asks nothing, so neither key may act on it. They are gone after note_box(), yet
  // keys_read() is still 0 at the end: they were dropped, not read.
  hb->push_keys({'a', K_ESC});
  note_box(win, 851, 0, 4, 60);
  EXPECT_EQ(hb->keys_left(), 0u);  // waiting keys are thrown away
  EXPECT_TRUE(win.is_open());
  EXPECT_EQ(hb->text(10, 10, static_cast<int>(t(851).size())), t(851));
  EXPECT_EQ(hb->text(9, 9, 1), "\xDA");
  EXPECT_EQ(hb->text(9, 70, 1), "\xBF");
  EXPECT_NE(hb->row_text(9).find(t(850)), std::string::npos);
  EXPECT_EQ(hb->at(11, 20).attr, platform::the_compositor().colour(5));  // colour set 6
  // The caller writes on while it stays.
  win.set_cursor(1, 0);
  win.print_text("AP1");
  EXPECT_EQ(hb->text(11, 10, 3), "AP1");
  note_close(win);
  EXPECT_FALSE(win.is_open());
  EXPECT_EQ(hb->row_text(10), std::string(80, ' '));
  EXPECT_EQ(hb->keys_read(), 0);
}

TEST_F(msg_box_test, note_box_several_lines_and_reopened) {
  qv_info win;
  // A note 40 columns wide starts at column 10 just as one of 60 does, whereas the question box of
  // that width is centred at column 20.
  note_box(win, 880, 881, 4, 40);
  EXPECT_EQ(hb->text(10, 10, static_cast<int>(t(880).size())), t(880));
  EXPECT_EQ(hb->text(11, 10, static_cast<int>(t(881).size())), t(881));
  note_close(win);
  note_box(win, 871, 0, 4, 60);
  EXPECT_EQ(hb->text(10, 10, static_cast<int>(t(871).size())), t(871));
  // The first note had a second line here. The reopened window must not show it again.
  EXPECT_EQ(hb->text(11, 10, 40), std::string(40, ' '));
  note_close(win);
}

TEST_F(msg_box_test, note_box_999_is_the_about_box_that_closes_itself) {
  ui_test_clock clock;
  qv_info win;
  note_box(win, 999, 999, 4, 60, clock);
  EXPECT_EQ(clock.pauses, std::vector<std::uint32_t>{1500});
  // The about box has come and gone: nothing of a note box stays behind.
  EXPECT_FALSE(win.is_open());
  EXPECT_EQ(hb->row_text(9).find(t(850)), std::string::npos);
  EXPECT_EQ(hb->row_text(10), std::string(80, ' '));
  note_close(win);  // the caller's usual close is harmless
  EXPECT_FALSE(win.is_open());
}

// A clock on virtual time: a pause moves it on at once and notes what the
// screen showed meanwhile.
class noting_clock final : public link_clock {
 public:
  // Keeps a reference only, so the screen has to outlive the clock.
  explicit noting_clock(const platform::headless_backend &screen) : screen_(screen) {}
  std::int64_t now_ms() override { return now_; }
  // The box is on the screen only during the pause, so this is the one moment to copy it. Both
  // lists grow together: entry n of shown_meanwhile is the screen during entry n of pauses.
  void pause_ms(std::uint32_t ms) override {
    pauses.push_back(ms);
    std::string rows;
    for (int r = 0; r < 25; ++r) rows += screen_.row_text(r) + "\n";
    shown_meanwhile.push_back(rows);
    now_ += ms;
  }
  std::vector<std::uint32_t> pauses;
  std::vector<std::string> shown_meanwhile;

 private:
  const platform::headless_backend &screen_;
  std::int64_t now_ = 0;
};

TEST_F(msg_box_test, about_box_pauses_on_the_given_clock) {
  noting_clock clock(*hb);
  qv_info win;
  note_box(win, 999, 999, 4, 60, clock);
  // One pause of 1.5 s while the box stands on the screen, then it is gone.
  ASSERT_EQ(clock.pauses, std::vector<std::uint32_t>{1500});
  // Time moves only through pause_ms(), so 1500 here means that nothing else was waited for on
  // this clock.
  EXPECT_EQ(clock.now_ms(), 1500);
  EXPECT_NE(clock.shown_meanwhile[0].find("QUORVA CONFIGURATION PROGRAM"), std::string::npos);
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(hb->row_text(r).find("QUORVA CONFIGURATION PROGRAM"), std::string::npos) << r;
  EXPECT_FALSE(win.is_open());
}
