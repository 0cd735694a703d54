// The transfer engine against the simulated radio: the exchanges of every
// operation for files 1, 3, 4, 6 and 8, the installation word, the history
// records, steps that fail and are tried again, and how an operation ends
// early.
#include "engine/tran_eng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tran_driver.h"
#include "radio/frame.h"
#include "tests/support/poll_listener.h"
#include "params/par_db.h"
#include "params/par_num.h"
#include "tests/support/radio_log.h"

namespace {

using words = std::vector<std::string>;

// One or two parameters in each of the files the tests move; the key
// parameters of files 6 and 8 hold their selector bytes 0x11 and 0x33.
const std::string master =
    "!  t fg vg  sg  num txt e  i  { def [min max ] }\n"
    "> 1  0  4  1 100 300  1   0   5   0  15\n"
    "> 3  0  4  1 110 302  3   0  1200     0  5000\n"
    ">10  0  8  3   5 309  1   5 \"DEPOT\" \"2001\"\n"
    ">11  0  9  3 200 310  1   1 \"AT BASE\"\n"
    "> 9  0 20  4  50 308  1   0 128\n"
    "> 1  8 30  6   1 347  1   0  17   0 255\n"
    "> 1  0 30  6 760 300  1   0   7   0 255\n"
    "> 1 10 50  8   3 347  1   0  51   0 255\n"
    "> 1  0 50  8 761 300  1   0   9   0 255\n";

int no_key() { return -1; }
int polls = 0;
// Esc once, at the first look at the keyboard in a file's step: after the
// file's first parameter, or before it where the walk finds none of its
// parameters first.
int esc_in_a_file_step() { return polls == 0 && is_file_state(the_rlink.get_state()) && ++polls ? 27 : -1; }
// Esc once, at the first look at the keyboard after the transfer start's
// pause, on the clock of `esc_clock`.
link_clock *esc_clock = nullptr;
int esc_after_the_start_pause() { return polls == 0 && esc_clock->now_ms() > 1500 && ++polls ? 27 : -1; }
int questions = 0;
bool say_yes(const parameter &, const parameter *) {
  ++questions;
  return true;
}

class TranEng : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.put("QUOR_PAR.AP0", master);
    db.set_master_base(dir / "QUOR_PAR");
    ASSERT_EQ(db.load(0), 0);
    test_listener.key_poll = &no_key;
    db.set_outgoing_word(0x1234);
    eng.set_db(&db);
    eng.set_port(0);
    polls = questions = 0;
    test_listener.question = &say_yes;
  }
  void TearDown() override { test_listener.question = nullptr; }
  void start(std::vector<std::string> args = {}) {
    line.reset();
    line = std::make_unique<radio_line>(dir, std::move(args));
  }
  // radiosim's options for a radio that holds `rows` of its state file
  // ("mem ADDR HEX" in the common memory, "bank K ADDR HEX" in bank K).
  std::vector<std::string> holding(const std::string &rows) {
    dir.put("radio.state", "version 2\n" + rows);
    return {"--state", dir / "radio.state"};
  }

  // The values of file 1's byte and word parameters in the database.
  int byte_value(int num) { return static_cast<par_byte &>(file1(num)).value(); }
  int word_value(int num) { return static_cast<par_word &>(file1(num)).value(); }
  parameter &file1(int num) {
    for (parameter &p : db.master())
      if (p.sg() == 1 && p.num() == num) return p;
    throw std::out_of_range("no parameter " + std::to_string(num));
  }

  temp_dir dir;
  par_db db;
  tran_eng eng;
  std::unique_ptr<radio_line> line;
};

const words word_written = {"write 600 1234"};

words operator+(words a, const words &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(TranEng, WriteFile1) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(),
            (words{"access start"} + word_written + words{"write 100 05", "write 110 04b0", "access end"}));
  EXPECT_EQ(the_rlink.get_state(), 1);
}

TEST_F(TranEng, WriteFile3SendsItsParametersAfterTheAccessEnd) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 3, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written +
                               words{"access end", "write code 5", "write digits 5", "write status 1"}));
}

TEST_F(TranEng, WriteFile4SendsOnlyItsParameters) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 4, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (words{"write 50 80"}));
}

TEST_F(TranEng, WriteFiles6And8SelectTheirBankFirst) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 6, false, true, refusal, go_on), 0);
  EXPECT_EQ(eng.write_radio(test_listener, 8, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(),
            (words{"access start"} + word_written +
             words{"write 1 11", "write 1 11", "write 760 07", "access end", "access start"} + word_written +
             words{"write 3 33", "write 3 33", "write 761 09", "access end"}));
}

TEST_F(TranEng, WriteWithNothingChangedStillRunsTheFrame) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, true, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written + words{"access end"}));
}

TEST_F(TranEng, ReadFiles1And3) {
  start();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.read_radio(test_listener, 1, true, refusal, go_on), 0);
  EXPECT_EQ(eng.read_radio(test_listener, 3, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (words{"access start", "read 100 1", "read 110 2", "access end",
                                     "read digits 5", "read code 5", "read status 1"}));
  db.recompute_changed();
  EXPECT_TRUE(db.file_changed(1));
  EXPECT_TRUE(db.file_changed(3));
}

TEST_F(TranEng, ReadFiles4And6And8) {
  start(holding("bank 1 03b6 2a\nbank 3 03b6 2a\n"));  // 950 of networks 1 and 3
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.read_radio(test_listener, 4, true, refusal, go_on), 0);
  EXPECT_EQ(eng.read_radio(test_listener, 6, true, refusal, go_on), 0);
  EXPECT_EQ(eng.read_radio(test_listener, 8, true, refusal, go_on), 0);
  // The key parameter reads its byte at 950; the selector byte sent is the
  // one the table held before the file was read.
  EXPECT_EQ(line->requests(),
            (words{"read 50 1", "access start", "write 1 11", "read 950 4", "read 760 1", "access end",
                   "access start", "write 3 33", "read 950 4", "read 761 1", "access end"}));
  EXPECT_EQ(db.key_value(6), 0x2A);
  EXPECT_EQ(db.key_value(8), 0x2A);
}

TEST_F(TranEng, CompareFiles8And3) {
  start(holding("bank 3 03b6 33\nbank 3 02f9 09\n"));  // 950 and 761 of network 3
  int difference = 0, go_on = 1;
  EXPECT_EQ(eng.compare_radio(test_listener, 8, difference, go_on), 0);
  EXPECT_EQ(difference, 0);
  EXPECT_EQ(eng.compare_radio(test_listener, 3, difference, go_on), 0);
  EXPECT_EQ(difference, 1);  // the radio's texts are empty
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(line->requests(), (words{"access start", "write 3 33", "read 950 4", "read 761 1", "access end",
                                     "read digits 5", "read code 5", "read status 1"}));
  db.recompute_changed();
  EXPECT_FALSE(db.file_changed(par_db::any_set_file));  // a comparison changes nothing
}

TEST_F(TranEng, CompareFiles1And4And6) {
  start(
      holding("mem 0064 05\nmem 006e 00 64\nmem 0032 80\n"  // 100, 110, 50
              "bank 1 03b6 11\nbank 1 02f8 07\n"));         // 950 and 760 of network 1
  int difference = 0, go_on = 1;
  EXPECT_EQ(eng.compare_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(difference, 1);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(eng.compare_radio(test_listener, 4, difference, go_on), 0);
  EXPECT_EQ(difference, 0);
  EXPECT_EQ(eng.compare_radio(test_listener, 6, difference, go_on), 0);
  EXPECT_EQ(difference, 0);
  EXPECT_EQ(line->requests(),
            (words{"access start", "read 100 1", "read 110 2", "access end", "read 50 1", "access start",
                   "write 1 11", "read 950 4", "read 760 1", "access end"}));
}

TEST_F(TranEng, TheDatabaseCountsTheDifferencesUntilCleared) {
  // 100 is refused, 110 differs: a refusal is asked about but is no difference.
  std::vector<std::string> args = holding("mem 006e 00 64\n");
  args.insert(args.end(), {"--refuse", "100=9"});
  start(args);
  int difference = 0, go_on = 1;
  EXPECT_EQ(eng.compare_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(db.differences(), 1);
  EXPECT_EQ(questions, 2) << "every difference and refusal is still asked about";
  EXPECT_EQ(eng.compare_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(db.differences(), 2) << "the count runs over the comparisons";
  db.clear_differences();
  EXPECT_EQ(db.differences(), 0);
}

TEST_F(TranEng, ReadWord) {
  start({"--mem", "600=BEEF"});
  std::uint16_t v = 0;
  EXPECT_EQ(eng.read_radio_word(test_listener, v), 0);
  EXPECT_EQ(v, 0xBEEF);
  EXPECT_EQ(db.incoming_word(), 0xBEEF);
  EXPECT_EQ(line->requests(), (words{"access start", "read 600 2", "access end"}));
}

// The engine hands the link a listener of the transfer: the line's activity
// reaches the transfer's listener, once per step of the link, and the
// transfer's stop ends a wait for the radio.
TEST_F(TranEng, TheTransfersListenerHearsTheLineAndStopsItsWaits) {
  struct busy_listener final : tran_listener {
    int busy = 0, stop_from = -1;
    void line_busy() override { ++busy; }
    bool stop_asked() override { return stop_from >= 0 && busy >= stop_from; }
  } l;
  start({"--mem", "600=BEEF"});
  std::uint16_t v = 0;
  EXPECT_EQ(eng.read_radio_word(l, v), 0);
  // Open, transfer start, access start, the read, access end, transfer
  // end, close.
  EXPECT_EQ(l.busy, 7);

  // A radio that never acknowledges: the stop, asked from the access
  // start on, ends its wait at once instead of three tries of three
  // seconds; the access end that follows gets its one try.
  start({"--no-ack", "1000000"});
  const words earlier = line->requests();  // the log of the first radio goes on
  l.busy = 0;
  l.stop_from = 3;
  const std::int64_t t0 = line->sim().now_ms();
  EXPECT_EQ(eng.read_radio_word(l, v), rl_stopped);
  EXPECT_LT(line->sim().now_ms() - t0, 1500 + 3000 + 3000) << "the access start's wait was not cut short";
  EXPECT_EQ(line->requests(), (earlier + words{"access start", "access end"}));
}

TEST_F(TranEng, ReadHistory) {
  start({"--mem", "620=0102030405", "--mem", "624=A1B2030405"});
  radio_record rec[5];
  EXPECT_EQ(eng.read_history(test_listener, rec), 0);
  EXPECT_EQ(rec[0].word, 0x0102);
  EXPECT_EQ(rec[0].b[0], 3);
  EXPECT_EQ(rec[0].b[2], 5);
  EXPECT_EQ(rec[4].word, 0xA1B2);
  EXPECT_EQ(line->requests(), (words{"access start", "read 620 5", "read 621 5", "read 622 5", "read 623 5",
                                     "read 624 5", "access end"}));
}

TEST_F(TranEng, HistoryRetryStartsAtTheFailedRecord) {
  start({"--skip", "3", "--no-reply", "1", "--mem", "624=A1B2030405"});
  radio_record rec[5];
  EXPECT_EQ(eng.read_history(test_listener, rec), 0);
  EXPECT_EQ(rec[4].word, 0xA1B2);
  EXPECT_EQ(line->requests(), (words{"access start", "read 620 5", "read 621 5", "read 622 5", "read 622 5",
                                     "read 623 5", "read 624 5", "access end"}));
}

TEST_F(TranEng, AStepIsTriedThreeTimes) {
  start({"--no-ack", "3"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 1);
  // An access start that went out unanswered is still ended: the radio may
  // have taken it and lost only its acknowledgement.
  EXPECT_EQ(line->requests(), (words{"access start", "access start", "access start", "access end"}));
  EXPECT_EQ(the_rlink.get_state(), xs_access_ended);
}

TEST_F(TranEng, AStepMayFailTwice) {
  std::uint16_t v = 77;
  start({"--no-ack", "2", "--mem", "600=0042"});
  EXPECT_EQ(eng.read_radio_word(test_listener, v), 0);
  EXPECT_EQ(v, 0x42);
  EXPECT_EQ(line->requests(),
            (words{"access start", "access start", "access start", "read 600 2", "access end"}));
}

// The bank selector is a step like the others: an acknowledgement lost
// once, or twice, and the selector goes again.
TEST_F(TranEng, TheBankSelectorMayFailTwice) {
  struct {
    const char *what;
    int skip, lost;
    bool write;
    words want;
  } cases[] = {
      {"write, lost once", 2, 1, true,
       words{"access start"} + word_written +
           words{"write 1 11", "write 1 11", "write 1 11", "write 760 07", "access end"}},
      {"write, lost twice", 2, 2, true,
       words{"access start"} + word_written +
           words{"write 1 11", "write 1 11", "write 1 11", "write 1 11", "write 760 07", "access end"}},
      {"read, lost once", 1, 1, false,
       words{"access start", "write 1 11", "write 1 11", "read 950 4", "read 760 1", "access end"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir own;  // a radio and a frame log of its own for each case
    radio_line radio(
        own, {"--skip", std::to_string(c.skip), "--no-ack", std::to_string(c.lost), "--mem", "950=11"});
    int refusal = 0, go_on = 1;
    EXPECT_EQ(
        c.write ? eng.write_radio(test_listener, 6, false, true, refusal, go_on) : eng.read_radio(test_listener, 6, true, refusal, go_on),
        0);
    EXPECT_EQ(radio.requests(), c.want);
    EXPECT_EQ(the_rlink.get_state(), 1);
  }
}

// Three lost acknowledgements of the selector end the operation there.
TEST_F(TranEng, TheBankSelectorFailingThreeTimesEndsTheOperation) {
  start({"--skip", "2", "--no-ack", "3"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 6, false, true, refusal, go_on), 1);
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written +
                               words{"write 1 11", "write 1 11", "write 1 11", "access end"}));
  EXPECT_EQ(the_rlink.get_state(), xs_access_ended) << "the access was ended after the failure";
}

TEST_F(TranEng, AFailedWordReadGivesZero) {
  start({"--skip", "1", "--no-reply", "3"});
  std::uint16_t v = 77;
  EXPECT_EQ(eng.read_radio_word(test_listener, v), 1);
  EXPECT_EQ(v, 0);
}

TEST_F(TranEng, AFailedFileStepEndsTheOperationAtOnce) {
  // The first parameter of file 1 gets no answer three times.
  start({"--skip", "2", "--no-reply", "3"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 1);
  // No further parameter; the radio, which still answers, is taken out of
  // its access mode.
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written +
                               words{"write 100 05", "write 100 05", "write 100 05", "access end"}));
}

// However an operation inside the access fails part-way, a radio that
// answers gets one access end and the operation gives its own result; one
// that has fallen silent gets the access end three times, and the result
// says it may be left in its access mode.
TEST_F(TranEng, AnOperationThatFailsPartWaySendsOneAccessEnd) {
  const struct {
    const char *what;
    std::vector<std::string> args;
    bool write;
    int result;
    words sent;
  } cases[] = {
      {"acknowledgements of a parameter lost", {"--skip", "3", "--no-ack", "3"}, true, 1,
       words{"access start"} + word_written +
           words{"write 100 05", "write 110 04b0", "write 110 04b0", "write 110 04b0", "access end"}},
      {"no reply to a read", {"--skip", "1", "--no-reply", "3"}, false, 1,
       words{"access start", "read 100 1", "read 100 1", "read 100 1", "access end"}},
      {"the word refused", {"--refuse", "600=7"}, true, 3,
       words{"access start"} + word_written + word_written + word_written + words{"access end"}},
      {"a radio that falls silent", {"--skip", "2", "--no-ack", "1000"}, true, rl_in_access,
       words{"access start"} + word_written +
           words{"write 100 05", "write 100 05", "write 100 05", "access end", "access end", "access end"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir own;
    radio_line radio(own, c.args);
    int code = 0, go_on = 1;
    EXPECT_EQ(c.write ? eng.write_radio(test_listener, 1, false, true, code, go_on) : eng.read_radio(test_listener, 1, true, code, go_on),
              c.result);
    EXPECT_EQ(radio.requests(), c.sent);
  }
}

TEST_F(TranEng, AnAccessEndOnAVanishedDeviceCostsNoTime) {
  start();
  // Gone before the first parameter: after the start pause (1.5 s), the
  // access start (with its pause of 0.2 s) and the word.
  line->sim().go_away_at(1765);
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), rl_in_access)
      << "the radio, in its access mode when the line went, may be left in it";
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written));
  // Three tries of the parameter and of the access end, each sent into the
  // void: no time-out, and no access end pause.
  EXPECT_LT(line->sim().now_ms(), 1900) << "nothing was waited for on a device that is gone";
}

// The access end after any end of an operation -- a normal one, Esc, a
// parameter that failed three times -- is tried as every step is: up to
// three times, until the radio acknowledges it, as long as the radio
// answered anything in the operation. When no try is acknowledged the
// operation ends with rl_in_access, and the radio is indeed still in its
// access mode.
TEST_F(TranEng, TheAccessEndIsTriedThreeTimesAfterAnyEnd) {
  enum how { normal, esc, failed_parameter, word };
  const struct {
    const char *what;
    how kind;
    std::vector<std::string> args;
    int result;
    int access_ends;
  } cases[] = {
      // File 1's write: access start, word, 100, 110, access end.
      {"normal end, acknowledgement lost once", normal, {"--skip", "4", "--no-ack", "1"}, rl_done, 2},
      {"normal end, acknowledgement lost twice", normal, {"--skip", "4", "--no-ack", "2"}, rl_done, 3},
      {"normal end, reply lost once", normal, {"--skip", "4", "--no-reply", "1"}, rl_done, 2},
      {"normal end, lost three times", normal, {"--skip", "4", "--no-ack", "3"}, rl_in_access, 3},
      // Esc after parameter 100: access start, word, 100, access end.
      {"Esc, acknowledgement lost once", esc, {"--skip", "3", "--no-ack", "1"}, rl_stopped, 2},
      {"Esc, reply lost twice", esc, {"--skip", "3", "--no-reply", "2"}, rl_stopped, 3},
      {"Esc, lost three times", esc, {"--skip", "3", "--no-ack", "3"}, rl_in_access, 3},
      // Parameter 100 gets no acknowledgement three times; then the access
      // end's reply is lost once, or the radio falls silent.
      {"a failed parameter, reply lost once", failed_parameter,
       {"--skip", "2", "--no-ack", "3", "--no-reply", "1"}, rl_failed, 2},
      {"a failed parameter, lost three times", failed_parameter, {"--skip", "2", "--no-ack", "6"}, rl_in_access, 3},
      // The word read: access start, read 600, access end.
      {"word read, lost twice", word, {"--skip", "2", "--no-ack", "2"}, rl_done, 3},
      {"word read, lost three times", word, {"--skip", "2", "--no-ack", "3"}, rl_in_access, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir own;
    radio_line radio(own, c.args);
    polls = 0;
    test_listener.key_poll = c.kind == esc ? &esc_in_a_file_step : &no_key;
    int code = 0, go_on = 1;
    std::uint16_t v = 0;
    const int r = c.kind == word ? eng.read_radio_word(test_listener, v)
                                 : eng.write_radio(test_listener, 1, false, true, code, go_on);
    EXPECT_EQ(r, c.result);
    const words sent = radio.requests();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "access end"), c.access_ends);
    EXPECT_EQ(sent.back(), "access end") << "nothing follows the access end";
    EXPECT_EQ(radio.sim().model().access(), c.result == rl_in_access);
  }
}

// A line on which nothing ever answered gets the access end once: a dead
// line costs the three tries of the access start and one time-out more,
// and the operation ends as no answer, not as a radio left in access.
TEST_F(TranEng, ADeadLineGetsOneAccessEndAndOneTimeOut) {
  start({"--no-ack", "1000000"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), rl_failed);
  EXPECT_EQ(line->requests(), (words{"access start", "access start", "access start", "access end"}));
  // The start pause, then four waits for an acknowledgement.
  const std::int64_t one_wait = 3000;
  EXPECT_LT(line->sim().now_ms(), 1500 + 4 * one_wait + one_wait / 2);
}

TEST_F(TranEng, RefusalsPassThroughAndTheOperationGoesOn) {
  start({"--refuse", "100=7"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(refusal, 3);
  EXPECT_EQ(go_on, 1);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(line->requests(),
            (words{"access start"} + word_written + words{"write 100 05", "write 110 04b0", "access end"}));
}

TEST_F(TranEng, ARefusedEngineCommandEndsWithThree) {
  start({"--refuse", "600=9"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 3);
  EXPECT_EQ(line->requests(),
            (words{"access start"} + word_written + word_written + word_written + words{"access end"}));
}

TEST_F(TranEng, EscEndsTheOperationAfterTheCurrentParameterAndLeavesTheAccess) {
  start();
  test_listener.key_poll = &esc_in_a_file_step;
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 2);
  // The radio is not left in access mode.
  EXPECT_EQ(line->requests(), (words{"access start"} + word_written + words{"write 100 05", "access end"}));
}

TEST_F(TranEng, EscInAFileWithoutAccessSendsNoAccessEnd) {
  // File 3 is written after its access end, file 4 without the access
  // commands: Esc (as the file's walk begins, at the first parameter of the
  // master list, one of file 1) adds no access end to them.
  const struct {
    int file;
    words sent;
  } cases[] = {{3, words{"access start"} + word_written + words{"access end"}}, {4, {}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    line.reset();
    std::filesystem::remove(dir / "sim.log");  // each case its own log
    start();
    polls = 0;
    test_listener.key_poll = &esc_in_a_file_step;
    int refusal = 0, go_on = 1;
    EXPECT_EQ(eng.write_radio(test_listener, c.file, false, true, refusal, go_on), 2);
    EXPECT_EQ(line->requests(), c.sent);
  }
}

TEST_F(TranEng, EscEndsAWaitOnALineThatNeverGoesQuiet) {
  // The wrong device on the port: GPS sentences, and no answer.
  start({"--gps", "70", "--no-ack", "1000000"});
  esc_clock = &line->sim();
  test_listener.key_poll = &esc_after_the_start_pause;
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 2);
  EXPECT_EQ(line->requests(), (words{"access start", "access end"}));
  // The start pause, then the first look at the keyboard after 50 ms of
  // waiting (or the end of the sentence it came in); then the access end,
  // which costs one time-out on a line that does not answer.
  EXPECT_LE(line->sim().now_ms(), 1500 + 10 + 50 + 140 + 10 + 3000 + 150);
  EXPECT_FALSE(the_rlink.stopped()) << "the next operation starts afresh";
  std::uint16_t v = 0;
  EXPECT_EQ(eng.read_radio_word(test_listener, v), 1) << "the radio still does not answer";
}

// A stop asked for once, at virtual time `at_ms` or, with `after_file_ms`,
// that long after a file's operation ended: the first look at the
// keyboard from then on finds it.
struct stop_at : tran_listener {
  explicit stop_at(link_clock &c) : clock(c) {}
  bool stop_asked() override {
    if (taken || clock.now_ms() < at_ms) return false;
    taken = true;
    return true;
  }
  void file_ends(int) override {
    if (after_file_ms >= 0) at_ms = clock.now_ms() + after_file_ms;
  }
  link_clock &clock;
  std::int64_t at_ms = INT64_MAX;
  std::int64_t after_file_ms = -1;
  bool taken = false;
};

// A stop in one of the protocol's pauses. The transfer start's pause (0 to
// 1500 ms) ends at once, before anything is sent; the pause after the
// access start (to 1720 ms) and the wait for the access end's reply are
// the radio's and run out, and nothing follows them but the access end or
// the end of the operation; the pause after the access end's reply ends
// at the stop; the pause after a parameter runs out and the parameter is
// done.
TEST_F(TranEng, AStopInAPauseEndsTheOperationAsSoonAsThePauseAllows) {
  enum op { write1, write3, write4, read1, word, history };
  const struct {
    const char *what;
    op kind;
    std::int64_t at_ms;
    words sent;
    int state;              // where the radio link was left
    std::int64_t before_ms;  // the operation has ended by then
  } cases[] = {
      {"write, 100 ms into the start pause", write1, 100, {}, xs_started, 150},
      {"write without access, 100 ms into the start pause", write4, 100, {}, xs_started, 150},
      {"read word, 100 ms into the start pause", word, 100, {}, xs_started, 150},
      {"read history, 100 ms into the start pause", history, 100, {}, xs_started, 150},
      // Unstopped, the word and a parameter would follow before the walk
      // looked; the access end comes at once, after the pause.
      {"write, in the pause after the access start", write1, 1600, {"access start", "access end"},
       xs_access_ended, 3500},
      {"read history, in the pause after the access start", history, 1600, {"access start", "access end"},
       xs_access_ended, 3500},
      // The access end (sent at 1780 ms) gets its 1.5 s and its reply; the
      // pause after it ends at once; file 3 is not begun.
      {"write of file 3, waiting for the access end's reply", write3, 2500,
       words{"access start"} + word_written + words{"access end"}, xs_file3, 3480},
      // Read 100 goes at 1730 ms, its pause ends at 1760 ms.
      {"read, in the pause after the first parameter", read1, 1745, {"access start", "read 100 1", "access end"},
       xs_access_ended, 3500},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir own;
    radio_line radio(own, {"--mem", "100=0C"});
    stop_at l(radio.sim());
    l.at_ms = c.at_ms;
    int code = 0, go_on = 1;
    std::uint16_t v = 0;
    radio_record rec[radio_history_count];
    int r = -1;
    switch (c.kind) {
      case write1: r = eng.write_radio(l, 1, false, true, code, go_on); break;
      case write3: r = eng.write_radio(l, 3, false, true, code, go_on); break;
      case write4: r = eng.write_radio(l, 4, false, true, code, go_on); break;
      case read1: r = eng.read_radio(l, 1, true, code, go_on); break;
      case word: r = eng.read_radio_word(l, v); break;
      case history: r = eng.read_history(l, rec); break;
    }
    EXPECT_EQ(r, rl_stopped);
    EXPECT_TRUE(l.taken);
    EXPECT_EQ(radio.requests(), c.sent);
    EXPECT_EQ(the_rlink.get_state(), c.state);
    EXPECT_LT(radio.sim().now_ms(), c.before_ms);
    if (c.kind == read1) {
      EXPECT_EQ(byte_value(100), 0x0C) << "the parameter under way finished";
      EXPECT_EQ(word_value(110), 1200) << "the next one was not read";
    }
  }
}

// A stop between two files, in the start pause of the second, ends there:
// the second sends nothing.
TEST_F(TranEng, AStopInThePauseBeforeTheSecondFileEndsThere) {
  start();
  stop_at l(line->sim());
  l.after_file_ms = 100;
  tran_report report;
  tran_driver d(eng, l, report);
  const auto out = d.run_files(tran_kind::write, {1, 6}, {});
  EXPECT_EQ(out.result, rl_stopped);
  EXPECT_EQ(line->requests(),
            (words{"access start"} + word_written + words{"write 100 05", "write 110 04b0", "access end"}));
  EXPECT_LT(line->sim().now_ms(), l.at_ms + 100) << "well before the 1.5 s were over";
}

TEST_F(TranEng, APortThatCannotBeOpenedEndsAtOnce) {
  platform::environment env;
  env.com1 = dir / "no-such-device";
  eng.set_ports_of(env);
  eng.set_port(0);
  int refusal = 0, go_on = 1;
  EXPECT_EQ(eng.write_radio(test_listener, 1, false, true, refusal, go_on), 1);
  EXPECT_EQ(the_rlink.port_error().fault, platform::port_fault::no_device);
  tran_eng none;
  std::uint16_t v = 5;
  EXPECT_EQ(none.read_radio_word(test_listener, v), 1);  // no database attached
  EXPECT_EQ(v, 0);
}

TEST(InstallId, ValuesOfTheVariable) {
  struct {
    const char *text;
    bool ok;
    std::uint16_t word;
  } cases[] = {{"0", true, 0},      {"65535", true, 65535}, {"0x1A2b", true, 0x1A2B}, {"0XFFFF", true, 65535},
               {"0600", true, 600}, {"65536", false, 0},    {"0x10000", false, 0},    {"-1", false, 0},
               {"12a", false, 0},   {"0x", false, 0},       {" 12", false, 0},        {"", false, 0}};
  for (auto &c : cases) {
    std::uint16_t w = 7;
    EXPECT_EQ(parse_install_id(c.text, w), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.word) << c.text;
    } else {
      EXPECT_EQ(w, 7) << c.text;
    }
  }
}

TEST(InstallId, FromTheEnvironment) {
  std::uint16_t w = 1;
  std::string msg;
  EXPECT_TRUE(install_id_from_env("", w, msg));
  EXPECT_EQ(w, default_install_id);
  EXPECT_TRUE(msg.empty());
  EXPECT_TRUE(install_id_from_env("0x4321", w, msg));
  EXPECT_EQ(w, 0x4321);
  EXPECT_FALSE(install_id_from_env("12 34\x1b[2J", w, msg));
  EXPECT_EQ(w, default_install_id);
  EXPECT_NE(msg.find("QUOR_INSTALL_ID"), std::string::npos);
  EXPECT_EQ(msg.find('\x1b'), std::string::npos);  // nothing that drives the terminal
}

}  // namespace
