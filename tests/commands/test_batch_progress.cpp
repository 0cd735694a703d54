// The progress of the commands without the screen: the line itself, the
// console's characters, and the two ways of showing it (drawn again in
// place on a terminal, one plain line per file elsewhere).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/stream_text.h"
#include "commands/batch_progress.h"

namespace {

// The bar has 20 cells, so 10 of 40 fills 5. A count above the total is held to it, 50/40 becoming
// 40/40, and a total of 0 must give an empty bar without a division by zero. Time is cut to whole
// seconds, 2900 ms showing 0:02, and hours appear only when needed: 3723 s is 1:02:03.
TEST(BatchProgress, TheLineShowsTheFileTheBarTheCountAndTheTime) {
  const struct {
    int done, total;
    long long ms;
    bool bar;
    const char *line;
  } cases[] = {
      {0, 40, 0, true, "Writing AP1  [--------------------]  0/40  0:00"},
      {10, 40, 3200, true, "Writing AP1  [#####---------------]  10/40  0:03"},
      {40, 40, 65000, true, "Writing AP1  [####################]  40/40  1:05"},
      {50, 40, 3723000, true, "Writing AP1  [####################]  40/40  1:02:03"},
      {3, 0, 0, true, "Writing AP1  [--------------------]  0/0  0:00"},
      {12, 12, 2900, false, "Writing AP1  12/12  0:02"},
  };
  for (const auto &c : cases) EXPECT_EQ(progress_text("Writing AP1", c.done, c.total, c.ms, c.bar), c.line);
}

TEST(BatchProgress, ALongLabelIsCutSoTheLineStaysOnOneTerminalRow) {
  // Uncut, this line would take 105 characters: 70 of label and 35 for the bar, count, time and
  // gaps. On a row of 80 it would wrap, and a carriage return goes back only to the start of the
  // last row.
  const std::string line = progress_text(std::string(70, 'x'), 1, 2, 0, true);
  EXPECT_LT(line.size(), 80u);
}

TEST(BatchProgress, CodePage437BecomesUtf8OrPlainAscii) {
  // 0x84 is a-umlaut in code page 437 and C3 A4 in UTF-8. When editing these strings, keep the
  // letter after an escape outside 0-9 and a-f, since \x takes in every hex digit that follows.
  EXPECT_EQ(console_text("L\x84hetet\x84\x84n", true), "L\xC3\xA4hetet\xC3\xA4\xC3\xA4n");
  EXPECT_EQ(console_text("L\x84hetet\x84\x84n", false), "L?hetet??n");
  EXPECT_EQ(console_text("a\tb\x1b[2J", true), "a?b?[2J") << "no control character reaches the terminal";
}

// A clock that stands still: the lines do not depend on how fast the
// test runs.
std::int64_t still_clock() { return 5000; }

// What a progress object writes, read back from a temporary file.
std::string written(bool terminal, void (*use)(batch_progress &)) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
  // string.
  std::FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  {
    // The inner block ends the progress object before the file is read, so anything written on its
    // destruction is included.
    batch_progress p(f, terminal, true, &still_clock);
    use(p);
  }
  // Besides going back to the start, this is the positioning call that C requires between writing
  // to a stream and reading from it.
  std::rewind(f);
  std::string out;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// One script for both ways of showing progress. The message falls in the middle of the first file,
// where a line drawn in place is still unfinished.
void two_files(batch_progress &p) {
  p.begin("Reading AP1", 3);
  p.step(1);
  p.step(2);
  p.message("quor: a note");
  p.step(3);
  p.end();
  p.begin("Reading AP6", 1);
  p.step(1);
  p.end();
}

TEST(BatchProgress, ElsewhereEachFileIsOnePlainLine) {
  // The note comes before the line of the file it interrupted, because a plain line is written
  // only when its file ends.
  EXPECT_EQ(written(false, two_files),
            "quor: a note\n"
            "Reading AP1  3/3  0:00\n"
            "Reading AP6  1/1  0:00\n");
}

TEST(BatchProgress, OnATerminalTheLineIsDrawnAgainInPlace) {
  const std::string out = written(true, two_files);
  // On a terminal the message first closes the open line with a newline, then the same state, 2/3,
  // is drawn again below it. The bar is rounded down: 2 of 3 is 13 cells of 20.
  EXPECT_EQ(out,
            "\rReading AP1  [--------------------]  0/3  0:00"
            "\rReading AP1  [######--------------]  1/3  0:00"
            "\rReading AP1  [#############-------]  2/3  0:00\n"
            "quor: a note\n"
            "\rReading AP1  [#############-------]  2/3  0:00"
            "\rReading AP1  [####################]  3/3  0:00\n"
            "\rReading AP6  [--------------------]  0/1  0:00"
            "\rReading AP6  [####################]  1/1  0:00\n");
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no escape sequence";
}

TEST(BatchProgress, AShorterLineCoversTheRestOfTheLongerOne) {
  const std::string out = written(true, [](batch_progress &p) {
    p.begin("Reading AP1", 100);
    p.step(100);
    p.step(5);  // "5/100" is shorter than "100/100"
    p.end();
  });
  // The count shrinks from seven characters to five, so two blanks must follow the time. Without
  // them the end of the old line would stay visible.
  EXPECT_NE(out.find("\rReading AP1  [#-------------------]  5/100  0:00  "), std::string::npos) << out;
}

}  // namespace

namespace {

// The clock function takes no argument, so the time it returns lives here, and the test moves it
// by hand.
std::int64_t moving_now = 0;
std::int64_t moving_clock() { return moving_now; }

TEST(BatchProgress, EachFileShowsItsOwnTime) {
  std::FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    batch_progress p(f, false, true, &moving_clock);
    // The first file runs from 1000 to 4500, which is 3.5 s and shows 0:03; the time is taken at
    // end(), not at the last step. The second counts from its own begin(), 61.5 s or 1:01, where
    // counting from the first would give 1:05.
    moving_now = 1000;
    p.begin("Writing AP1", 2);
    p.step(2);
    moving_now = 4500;
    p.end();
    p.begin("Writing AP6", 1);
    moving_now = 66000;
    p.step(1);
    p.end();
  }
  std::rewind(f);
  char buf[256] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "Writing AP1  2/2  0:03\nWriting AP6  1/1  1:01\n");
}

}  // namespace

namespace {

// The channel to a parent is the object's own: one progress reports its
// files there while another, at the same time, shows its lines as before.
TEST(BatchProgress, AProgressHandedTheChannelReportsThereAndNoOtherDoes) {
  std::FILE *events = std::tmpfile(), *err = std::tmpfile(), *other_err = std::tmpfile();
  ASSERT_TRUE(events && err && other_err);
  {
    batch_progress child(err, false, true, &still_clock);
    batch_progress other(other_err, false, true, &still_clock);
    // From here on the child's file lines go to events in place of err. The call comes before
    // identity(), whose line has to be the first one there.
    child.report_to(events);
    child.identity("20=12 345");
    two_files(child);
    two_files(other);
    child.saved_as("fleet/van");
    child.row(3, "van 3");
    child.outcome(0, -1);
    // With no channel set, an outcome leaves no trace: the expected text of other_err has no
    // result line.
    other.outcome(4, 2);
  }
  // A file line carries the total before the label, and each step gives its bare count. The note
  // is missing here because messages do not go through the channel.
  EXPECT_EQ(stream_text(events),
            "identity 20=12 345\n"
            "file 3 Reading AP1\ndone 1\ndone 2\ndone 3\nend\n"
            "file 1 Reading AP6\ndone 1\nend\n"
            "set fleet/van\nrow 3 van 3\nresult 0 -1\n");
  EXPECT_EQ(stream_text(err), "quor: a note\n") << "messages stay on the error output";
  EXPECT_EQ(stream_text(other_err), "quor: a note\nReading AP1  3/3  0:00\nReading AP6  1/1  0:00\n");
  for (std::FILE *f : {events, err, other_err}) std::fclose(f);
}

}  // namespace
