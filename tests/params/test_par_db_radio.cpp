// par_db's three per-file operations with the simulated radio:
// which parameters travel, three tries per parameter, a parameter that
// fails three times ending the file, refusals reported and asked about, a
// comparison that never changes a parameter, and Esc after the current one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/frame.h"
#include "tests/support/poll_listener.h"
#include "params/par_db.h"
#include "tests/support/link_fixture.h"
#include "tests/params/par_test_util.h"
#include "tests/support/radio_log.h"

namespace {

// Each test runs one file operation of the database against a simulated radio, then judges it by
// the radio's log of requests, the questions recorded and the state of the parameters. SetUp loads
// this master and installs the hooks; a test calls start() to bring up the radio and open the link
// before any operation, since the operations go through the global the_rlink. The hooks are plain
// function pointers, so they share their state through the file-level asked, answer and polls,
// which SetUp resets.
const std::string master =
    "!  t fg vg  sg  num txt e  i  { def [min max ] }\n"
    "> 1  0  4  1 100 300  1   0   5   0  15\n"
    "> 3  0  4  1 110 302  3   0  1200     0  5000\n"
    "> 1  0  4  2 120 300  1   0   9   0  15\n"  // another file
    "> 1  0  4  1 130 300  1   0   7   0  15\n"
    "> 5  0  4  1 140 304  1   0   1   5 012345\n"
    "> 1  8  4  6   1 300  1   0  17   0 255\n";

struct question {
  int num;
  bool with_radio_copy;
  std::string radio_line;
};
std::vector<question> asked;
// Becomes go_on in the operations that ask: true leaves it 1, false makes it 0 and ends the file.
bool answer = true;

// The radio's copy is kept as text, not as a pointer, so a test can look at it after the operation
// has returned. It is null when the radio refused, as there is no value to show.
bool record_question(const parameter &p, const parameter *radio) {
  asked.push_back({p.num(), radio != nullptr, radio ? line_of(const_cast<parameter &>(*radio), false) : ""});
  return answer;
}

// Shared by the two poll functions below, so it must be 0 before either is installed. The first
// poll then gives the key (27 is Esc) and later ones -1, no key.
int polls = 0;
int esc_on_first_poll() { return ++polls == 1 ? 27 : -1; }
int other_key_then_nothing() { return ++polls == 1 ? 'x' : -1; }
int no_key() { return -1; }

class ParDbRadio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_test_titles(); }
  void SetUp() override {
    dir.put("QUOR_PAR.AP0", master);
    db.set_master_base(dir / "QUOR_PAR");
    ASSERT_EQ(db.load(0), 0);
    test_listener.key_poll = &no_key;
    asked.clear();
    answer = true;
    polls = 0;
    test_listener.question = &record_question;
  }
  void TearDown() override {
    the_rlink.close_port();
    test_listener.question = nullptr;
  }
  void start(std::vector<std::string> args) {
    line = std::make_unique<radio_line>(dir, std::move(args));
    ASSERT_EQ(the_rlink.open_device("/dev/ttyS0"), 0) << the_rlink.port_error().device;
  }
  parameter *at(int sg, int num) {
    for (parameter &p : db.master())
      if (p.sg() == sg && p.num() == num) return &p;
    return nullptr;
  }

  temp_dir dir;
  par_db db;
  // Declared last, so destroyed first, before the directory it was given.
  std::unique_ptr<radio_line> line;
};

TEST_F(ParDbRadio, WriteSendsTheFilesParametersOnly) {
  start({});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(refusal, 0);
  EXPECT_EQ(go_on, 1);
  // The security code writes nothing; parameter 120 is in file 2.
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 100 05", "write 110 04b0", "write 130 07"}));
  EXPECT_TRUE(asked.empty());
}

TEST_F(ParDbRadio, OnlyChangedWritesTheChangedOnes) {
  start({});
  at(1, 130)->mark_changed();
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, true, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 130 07"}));
}

TEST_F(ParDbRadio, AParameterIsTriedThreeTimes) {
  // The second parameter's first two tries get no answer; the third does.
  start({"--skip", "1", "--no-reply", "2"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 100 05", "write 110 04b0", "write 110 04b0",
                                                        "write 110 04b0", "write 130 07"}));
}

TEST_F(ParDbRadio, AParameterFailingThreeTimesEndsTheFile) {
  start({"--skip", "1", "--no-reply", "3"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 1);
  // Parameter 130 is never written.
  EXPECT_EQ(line->requests(),
            (std::vector<std::string>{"write 100 05", "write 110 04b0", "write 110 04b0", "write 110 04b0"}));
}

TEST_F(ParDbRadio, ARefusalIsReportedAskedAboutAndNotRetried) {
  start({"--refuse", "110=7"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(refusal, 3);
  EXPECT_EQ(go_on, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].num, 110);
  EXPECT_FALSE(asked[0].with_radio_copy);
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 100 05", "write 110 04b0", "write 130 07"}));
}

TEST_F(ParDbRadio, NoToTheQuestionStopsAfterThatParameter) {
  start({"--refuse", "110=9"});
  answer = false;
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(refusal, 3);
  EXPECT_EQ(go_on, 0);
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 100 05", "write 110 04b0"}));
}

TEST_F(ParDbRadio, WithoutAskTheRefusalIsOnlyReported) {
  start({"--refuse", "110=7"});
  answer = false;
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, false, refusal, go_on), 0);
  EXPECT_EQ(refusal, 3);
  EXPECT_EQ(go_on, 1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(line->requests().size(), 3u);
}

TEST_F(ParDbRadio, EscStopsAfterTheCurrentParameter) {
  start({});
  test_listener.key_poll = &esc_on_first_poll;
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 2);
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"write 100 05"}));
  // Any other key is taken and ignored.
  polls = 0;
  test_listener.key_poll = &other_key_then_nothing;
  EXPECT_EQ(db.write_file_to_radio(test_listener, 1, false, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests().size(), 4u);
}

TEST_F(ParDbRadio, ReadMarksTheFileChangedAndKeepsTheKeyValue) {
  start({"--mem", "100=0C", "--mem", "110=FFFF", "--mem", "130=03", "--mem", "140=00000064070900", "--mem",
         "950=2A000000"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.read_file_from_radio(test_listener, 1, true, refusal, go_on), 0);
  EXPECT_EQ(line->requests(),
            (std::vector<std::string>{"read 100 1", "read 110 2", "read 130 1", "read 140 7"}));
  EXPECT_EQ(static_cast<par_byte &>(*at(1, 100)).value(), 12);
  EXPECT_FALSE(at(1, 110)->is_present());  // all ones with e bit 1: unset
  EXPECT_EQ(static_cast<par_secur &>(*at(1, 140)).code(), 100u);
  db.recompute_changed();
  EXPECT_TRUE(db.file_changed(1));
  EXPECT_FALSE(db.file_changed(2));
  // The key parameter of file 6 is read at 950; its byte is in the table at once.
  EXPECT_EQ(db.key_value(6), 17);
  EXPECT_EQ(db.read_file_from_radio(test_listener, 6, true, refusal, go_on), 0);
  EXPECT_EQ(db.key_value(6), 0x2A);
}

TEST_F(ParDbRadio, AReadRefusalIsAskedAbout) {
  start({"--refuse", "100=7"});
  int refusal = 0, go_on = 1;
  EXPECT_EQ(db.read_file_from_radio(test_listener, 1, true, refusal, go_on), 0);
  EXPECT_EQ(refusal, 3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].num, 100);
  // Not retried, and the next parameters are still read.
  EXPECT_EQ(line->requests(),
            (std::vector<std::string>{"read 100 1", "read 110 2", "read 130 1", "read 140 7"}));
}

TEST_F(ParDbRadio, CompareFindsDifferencesAndChangesNothing) {
  start({"--mem", "100=05", "--mem", "110=0064", "--mem", "130=07"});
  const std::string before = line_of(*at(1, 110), false);
  int difference = 9, go_on = 0;
  EXPECT_EQ(db.compare_file_with_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(difference, 1);
  EXPECT_EQ(go_on, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].num, 110);
  EXPECT_TRUE(asked[0].with_radio_copy);
  EXPECT_EQ(asked[0].radio_line, "> 3 110  3   100 ");
  // The security code is not read; the parameters keep their values.
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"read 100 1", "read 110 2", "read 130 1"}));
  EXPECT_EQ(line_of(*at(1, 110), false), before);
  db.recompute_changed();
  EXPECT_FALSE(db.file_changed(1));
}

TEST_F(ParDbRadio, CompareOfEqualFileAsksNothing) {
  start({"--mem", "100=05", "--mem", "110=04B0", "--mem", "130=07"});
  int difference = 9, go_on = 0;
  EXPECT_EQ(db.compare_file_with_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(difference, 0);
  EXPECT_EQ(go_on, 1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(ParDbRadio, CompareRefusalAndNo) {
  start({"--refuse", "100=9", "--mem", "110=0064"});
  answer = false;
  int difference = 0, go_on = 1;
  EXPECT_EQ(db.compare_file_with_radio(test_listener, 1, difference, go_on), 0);
  EXPECT_EQ(difference, 3);
  EXPECT_EQ(go_on, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].with_radio_copy);
  // Stopped after the refused parameter (a comparison tries a refusal
  // three times, like any failure).
  EXPECT_EQ(line->requests(), (std::vector<std::string>{"read 100 1", "read 100 1", "read 100 1"}));
}

}  // namespace
