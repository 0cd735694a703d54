// Several ports at once, the parts that need no child: which words run on
// several ports, the words each child gets, the sets of a read, the summary
// line and the exit code each port counts with, and the board's rows, plain
// and drawn in place.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/serial_ports.h"
#include "commands/batch_args.h"
#include "commands/board.h"
#include "commands/port_children.h"
#include "tests/support/board_screen.h"
#include "tests/support/stream_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PortChildren, SeveralPortsAreTheRepeatedPortOrAPattern) {
  const struct {
    std::vector<std::string> words;
    bool several;
    std::vector<std::string> ports;
  } cases[] = {
      {{"--write", "van", "--port", "/dev/ttyUSB0"}, false, {"/dev/ttyUSB0"}},
      {{"--write", "van", "--port", "/dev/ttyUSB0", "--port=/dev/ttyUSB1"}, true, {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
      {{"--service-id", "--port", "/dev/ttyUSB*"}, true, {"/dev/ttyUSB*"}},
      {{"--history", "--port", "/dev/ttyACM[01]"}, true, {"/dev/ttyACM[01]"}},
      {{"--compare", "van", "--port", "COM1", "--port", "COM2"}, true, {"COM1", "COM2"}},
      {{"--read", "van"}, false, {}},
      // Under --json a write is the summary of its ports: without --port,
      // of the configured one.
      {{"--write", "van", "--json"}, true, {}},
      {{"--compare", "van", "--json"}, false, {}},
      // A mistake is reported by the command as it is, not run per port.
      {{"--write", "van", "--port", "a", "--port", "b", "--bogus"}, false, {"a", "b"}},
  };
  for (const auto &c : cases) {
    const batch_args a = parse_batch(c.words);
    EXPECT_EQ(several_ports(a), c.several) << c.words.back();
    EXPECT_EQ(a.ports, c.ports) << c.words.back();
  }
}

TEST(PortChildren, EachChildGetsTheWordsWithItsOwnPortAndSet) {
  const struct {
    std::vector<std::string> words;
    std::string set;
    std::vector<std::string> want;
  } cases[] = {
      {{"--write", "van", "--port", "a", "--verify", "--port=b"}, "van", {"--write", "van", "--verify", "--port", "P"}},
      {{"--port", "a", "--read", "fleet/van", "--files", "6"},
       "fleet/van-P",
       {"--read", "fleet/van-P", "--files", "6", "--port", "P"}},
      {{"--read=fleet/van", "--port", "x*"}, "fleet/van-P", {"--read=fleet/van-P", "--port", "P"}},
      // The parent gives the summary of a write as the document.
      {{"--write", "van", "--json", "--port", "x*"}, "van", {"--write", "van", "--port", "P"}},
      {{"--compare", "van", "--json", "--port", "x*"}, "van", {"--compare", "van", "--json", "--port", "P"}},
  };
  for (const auto &c : cases) EXPECT_EQ(port_words(c.words, "P", c.set), c.want) << c.words[0];
}

TEST(PortChildren, EachRadioReadIsSavedAsASetOfItsOwn) {
  // A child finds the set it was given behind the name of its port.
  const struct {
    std::string set, port, base;
  } bases[] = {
      {"fleet/van-ttyUSB0", "/dev/ttyUSB0", "fleet/van"},
      {"van-serial-by-path-a-port0", "/dev/serial/by-path/a/port0", "van"},
      {"van-port0", "/dev/serial/by-path/a/port0", "van"},
      {"fleet/van-COM1", "COM1", "fleet/van"},
      {"fleet/van", "/dev/ttyUSB0", ""},
  };
  for (const auto &b : bases) EXPECT_EQ(set_of_port_set(b.set, b.port), b.base) << b.set;
  EXPECT_EQ(identity_values("20=12 1201;24=12 2201;28=100201"), "12 1201;12 2201;100201");
  EXPECT_EQ(identity_values(""), "");

  EXPECT_EQ(port_sets("fleet/van", {"/dev/ttyUSB0", "/dev/ttyUSB1", "COM1"}),
            (std::vector<std::string>{"fleet/van-ttyUSB0", "fleet/van-ttyUSB1", "fleet/van-COM1"}));
  // Ports whose names end alike are told apart by their whole paths.
  EXPECT_EQ(port_sets("van", {"/dev/serial/by-path/a/port0", "/dev/serial/by-path/b/port0", "/dev/ttyS0"}),
            (std::vector<std::string>{"van-serial-by-path-a-port0", "van-serial-by-path-b-port0", "van-ttyS0"}));
}

TEST(PortChildren, TheSummaryLineAndTheCodeEachPortCountsWith) {
  const struct {
    port_end end;
    std::string set;
    std::string line;
    int code;
  } cases[] = {
      {{0, 0, 0, 65000, "20=12 1201;24=12 2201", 3, "Van 3"}, "fleet/van",
       "P\tdone\t0\t0\t1:05\tfleet/van\t20=12 1201;24=12 2201\t3\tVan 3", 0},
      {{4, 0, 3, 1000, "", 0, ""}, "van", "P\tdifferences\t4\t3\t0:01\tvan\t-\t-\t-", 4},
      {{1, 0, -1, 0, "", 0, ""}, "", "P\tno-answer\t1\t-\t0:00\t-\t-\t-\t-", 1},
      {{-1, SIGINT, -1, 0, "20=12 1201", 0, ""}, "", "P\tstopped\t2\t-\t0:00\t-\t20=12 1201\t-\t-", 2},
      {{-1, SIGSEGV, -1, 0, "", 0, ""}, "", "P\tkilled\t2\t-\t0:00\t-\t-\t-\t-", 2},
      {{127, 0, -1, 0, "", 0, ""}, "", "P\tfailed\t5\t-\t0:00\t-\t-\t-\t-", 5},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(summary_line("P", c.end, c.set), c.line);
    EXPECT_EQ(port_code(c.end), c.code) << c.line;
  }
}

// Of several ports the exit code is the worst outcome's: a port without
// a row (5) hides neither a difference (4) nor a radio that did not
// answer (1); the totals line counts every way.
TEST(PortChildren, TheWorstOutcomeIsNeverHiddenByALesserOne) {
  const port_end done{0, 0, 0, 0, "", 1, ""}, no_row{5, 0, -1, 0, "", -1, ""}, differs{4, 0, 2, 0, "", 2, ""},
      silent{1, 0, -1, 0, "", 0, ""}, refused{3, 0, -1, 0, "", 3, ""}, failed{5, 0, -1, 0, "", 0, ""},
      stopped{-1, SIGINT, -1, 0, "", 0, ""};
  const struct {
    std::vector<port_end> ends;
    int code;
  } cases[] = {
      {{done, done}, 0},
      {{done, no_row}, 5},
      {{no_row, differs}, 4},
      {{no_row, silent, differs}, 1},
      {{stopped, no_row}, 2},
      {{silent, refused}, 3},
      {{refused, failed, done}, 5},
  };
  for (const auto &c : cases) EXPECT_EQ(worst_code(c.ends), c.code) << totals_line(c.ends);
  EXPECT_EQ(totals_line({done, no_row, differs, silent, done}),
            "total\t5\tdone 2\tno-row 1\tstopped 0\tdifferences 1\tno-answer 1\trefused 0\tfailed 0\tkilled 0");
}

std::int64_t now_ms = 0;
std::int64_t test_clock() { return now_ms; }

// What the board wrote to a stream.
std::string written(std::FILE *f) { return stream_text(f); }

TEST(PortBoard, PlainLinesStartWithTheirPort) {
  std::FILE *err = std::tmpfile(), *out = std::tmpfile();
  now_ms = 0;
  port_board b(err, out, false, false, &test_clock);
  const int u0 = b.add("/dev/ttyUSB0"), u1 = b.add("/dev/ttyUSB1");
  b.show();
  b.file_begins(u1, "Writing AP1", 12);
  now_ms = 3000;
  b.step(u1, 12);
  b.file_ends(u1);
  b.message(u0, "quor: No answer");
  b.result(u1, "van-ttyUSB1.AP1");
  EXPECT_EQ(written(err),
            "/dev/ttyUSB1  Writing AP1  12/12  0:03\n"
            "/dev/ttyUSB0: quor: No answer\n");
  EXPECT_EQ(written(out), "/dev/ttyUSB1\tvan-ttyUSB1.AP1\n");
  std::fclose(err);
  std::fclose(out);
}

TEST(PortBoard, RowsShowPortIdentityFileBarCountTimeAndResult) {
  now_ms = 0;
  port_board b(stderr, stdout, false, false, &test_clock);
  const int u0 = b.add("/dev/ttyUSB0"), u1 = b.add("COM1");
  b.file_begins(u0, "Writing AP1", 12);
  b.file_begins(u1, "Writing AP6", 4);
  b.set_identity(u1, "2001 1201");
  now_ms = 65000;
  b.step(u0, 6);
  b.step(u1, 4);
  b.finished(u1, "done");
  EXPECT_EQ(b.row_text(u0, 200),
            "/dev/ttyUSB0             Writing AP1  [##########----------]  6/12  1:05");
  EXPECT_EQ(b.row_text(u1, 200),
            "COM1          2001 1201  Writing AP6  [####################]  4/4  1:05  done");
  // A narrower terminal drops the bar first, then the time, then the
  // label gives way; the count and the result stay longest.
  EXPECT_EQ(b.row_text(u1, 76), "COM1          2001 1201  Writing AP6  4/4  1:05  done");
  EXPECT_EQ(b.row_text(u1, 50), "COM1          2001 1201  Writing AP6  4/4  done");
  EXPECT_EQ(b.row_text(u1, 48), "COM1          2001 1201  Writing AP6  4/4  done");
  EXPECT_EQ(b.row_text(u1, 44), "COM1          2001 120  Writing   4/4  done");
  EXPECT_EQ(b.row_text(u1, 11), "COM1      ");
}

// At 80 columns, with the long names of /dev/serial/by-id, every port's
// line holds its name (its middle given way), the row and label being
// written, the file, the count and the result, the columns lined up.
TEST(PortBoard, EightyColumnsHoldEachPortsRowFileCountAndResult) {
  now_ms = 0;
  port_board b(stderr, stdout, false, false, &test_clock);
  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_";
  const struct {
    std::string serial;
    int row;
    const char *label, *result;
    int done, total;
  } ports[] = {
      {"A10KZ8XL", 1, "Van 1", "done", 12, 12},
      {"A10KZ8XM", 12, "Ambulance 12", "differences", 12, 12},
      {"B77QW01A", 3, "Van 3", "no-answer", 0, 12},
      {"B77QW01B", 0, "", "", 7, 12},
  };
  std::vector<int> rows;
  for (const auto &p : ports) {
    rows.push_back(b.add(by_id + p.serial + "-if00-port0"));
    b.set_identity(rows.back(), "12 345");
    b.file_begins(rows.back(), "Writing AP1", p.total);
    b.step(rows.back(), p.done);
    if (p.row > 0) b.set_row(rows.back(), p.row, p.label);
  }
  now_ms = 754000;
  for (std::size_t i = 0; i < 3; ++i) b.finished(rows[i], ports[i].result);
  std::size_t count_at = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string line = b.row_text(rows[i], 80);
    EXPECT_LT(line.size(), 80u) << line;
    // The serial number and the port tell the adapters apart.
    EXPECT_NE(line.find("..." + std::string(ports[i].serial).substr(3) + "-if00-port0  "), std::string::npos)
        << line;
    EXPECT_EQ(line.rfind("/dev/s", 0), 0u) << line;
    const std::string given = ports[i].row > 0 ? "#" + std::to_string(ports[i].row) + " " + ports[i].label : "12 345";
    EXPECT_NE(line.find("  " + given + "  "), std::string::npos) << "the row being written, else the identity: " << line;
    const std::string count = "Writing AP1  " + std::to_string(ports[i].done) + "/" + std::to_string(ports[i].total);
    const std::size_t at = line.find(count);
    ASSERT_NE(at, std::string::npos) << line;
    if (i > 0) {
      EXPECT_EQ(at, count_at) << "the columns line up";
    }
    count_at = at;
    const std::string end = std::string(ports[i].result).empty() ? count : std::string("  ") + ports[i].result;
    EXPECT_EQ(line.substr(line.size() - end.size()), end) << "the result at the end: " << line;
  }
  // Wide enough, the whole name, the bar and the time come back.
  const std::string wide = b.row_text(rows[0], 200);
  EXPECT_EQ(wide.rfind(by_id + "A10KZ8XL-if00-port0  #1 Van 1  ", 0), 0u) << wide;
  EXPECT_NE(wide.find("[####################]  12/12  12:34  done"), std::string::npos) << wide;
}

TEST(PortBoard, ALiveBoardIsDrawnAgainInPlaceAndMessagesGoAboveIt) {
  std::FILE *err = std::tmpfile(), *out = std::tmpfile();
  now_ms = 0;
  port_board b(err, out, true, false, &test_clock);
  const int u0 = b.add("A"), u1 = b.add("B");
  b.show();
  b.message(u1, "quor: hello");
  const std::string up = platform::cursor_up(2), clr = platform::clear_line();
  const std::string row0 = b.row_text(u0, 80), row1 = b.row_text(u1, 80);
  const std::string board = clr + row0 + "\n" + clr + row1 + "\n";
  EXPECT_EQ(written(err), board + up + clr + "\n" + clr + "\n" + up + "B: quor: hello\n" + board);
  std::fclose(err);
  std::fclose(out);
}

// What a live board writes: only the lines that changed, each from its
// first changed character, and nothing when nothing changed.
TEST(PortBoard, ALiveBoardRedrawsOnlyWhatChanged) {
  std::FILE *err = std::tmpfile(), *out = std::tmpfile();
  now_ms = 0;
  port_board b(err, out, true, false, &test_clock);
  const int u0 = b.add("A"), u1 = b.add("B");
  b.file_begins(u0, "Writing AP1", 12);
  b.file_begins(u1, "Writing AP1", 12);
  b.show();
  std::size_t seen = written(err).size();
  const auto since = [&] {
    const std::string all = written(err);
    const std::string now = all.substr(seen);
    seen = all.size();
    return now;
  };
  since();
  // From the first character that differs: the bar and the count of B.
  const auto redrawn_from = [](const std::string &was, const std::string &is) {
    std::size_t p = 0;
    while (p < was.size() && p < is.size() && was[p] == is[p]) ++p;
    return platform::cursor_to_column(static_cast<int>(p)) + is.substr(p) + platform::clear_rest() + "\n";
  };
  const struct {
    std::int64_t at;
    int row, done;  // -1: no change
    bool drawn;
  } steps[] = {
      {300, u1, 6, true},    // B's count
      {400, u1, 7, false},   // too soon after the last drawing: left for the next
      {700, -1, 0, true},    // that next one shows it
      {900, -1, 0, true},    // nothing changed: nothing written
      {1300, u0, 12, true},  // A's count, and the time of both
      {1600, u0, 11, true},  // A's count alone: B's line left as it is
  };
  std::string was_a = b.row_text(u0, 80), was_b = b.row_text(u1, 80);
  for (const auto &st : steps) {
    now_ms = st.at;
    if (st.row >= 0) b.step(st.row, st.done);
    b.redraw();
    const std::string is_a = b.row_text(u0, 80), is_b = b.row_text(u1, 80);
    std::string want;
    if (st.drawn && is_a != was_a)
      want += platform::cursor_up(2) + redrawn_from(was_a, is_a) + (is_b == was_b ? platform::cursor_down(1) : "");
    if (st.drawn && is_b != was_b) want += (want.empty() ? platform::cursor_up(1) : "") + redrawn_from(was_b, is_b);
    EXPECT_EQ(since(), want) << st.at;
    if (st.drawn) was_a = is_a, was_b = is_b;
  }
  std::fclose(err);
  std::fclose(out);
}

// However often it is asked to, and however often its lines change, a live
// board is drawn at most a few times a second; a port's end at once.
TEST(PortBoard, ALiveBoardIsDrawnAtMostAFewTimesASecond) {
  std::FILE *err = std::tmpfile(), *out = std::tmpfile();
  now_ms = 0;
  port_board b(err, out, true, false, &test_clock);
  const int u0 = b.add("A");
  b.file_begins(u0, "Writing AP1", 1000);
  b.show();
  int drawings = 0;
  std::size_t seen = written(err).size();
  for (int t = 1; t <= 1000; ++t) {
    now_ms = t;
    b.step(u0, t);
    b.redraw();
    const std::size_t size = written(err).size();
    drawings += size != seen;
    seen = size;
  }
  EXPECT_EQ(drawings, 1000 / static_cast<int>(port_board::redraw_gap_ms));
  b.finished(u0, "done");
  EXPECT_GT(written(err).size(), seen) << "the end is drawn at once";
  std::fclose(err);
  std::fclose(out);
}

// A board drawn in pieces leaves the terminal as the board drawn whole
// would: the messages above it in their order, then one line per port as
// it stands at the end.
TEST(PortBoard, DrawnInPiecesTheBoardEndsAsDrawnWhole) {
  std::FILE *err = std::tmpfile(), *out = std::tmpfile();
  now_ms = 0;
  port_board b(err, out, true, true, &test_clock);
  const int rows[] = {b.add("/dev/ttyUSB0"), b.add("/dev/ttyUSB1"), b.add("COM1")};
  b.show();
  std::vector<std::string> above;
  for (int t = 0; t <= 40000; t += 37) {
    now_ms = t;
    const int r = rows[(t / 37) % 3];
    if (t % 5000 < 37) b.file_begins(r, t < 20000 ? "Writing AP1" : "Writing AP10", 300);
    if (t == 1998) b.set_identity(r, "20=12 3" + std::to_string(r));
    b.step(r, (t % 5000) / 17);
    if (t % 7000 < 37) {
      b.message(r, "quor: note " + std::to_string(t));
      above.push_back(std::string(r == 0 ? "/dev/ttyUSB0" : r == 1 ? "/dev/ttyUSB1" : "COM1") + ": quor: note " +
                      std::to_string(t));
    }
    if (t == 33300) b.finished(rows[1], "done");
    b.redraw();
  }
  now_ms = 41000;
  b.finished(rows[0], "done");
  b.finished(rows[2], "failed");
  std::vector<std::string> want = above;
  for (int r : rows) {
    std::string l = b.row_text(r, 80);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    want.push_back(l);
  }
  EXPECT_EQ(board_screen(written(err)), want);
  std::fclose(err);
  std::fclose(out);
}

TEST(PortPattern, PortsComeInTheirNaturalOrder) {
  std::vector<std::string> ports = {"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyACM0", "/dev/ttyUSB1",
                                    "/dev/ttyUSB02", "/dev/ttyS0",  "/dev/ttyUSB"};
  std::sort(ports.begin(), ports.end(), platform::natural_less);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB", "/dev/ttyUSB1",
                                             "/dev/ttyUSB02", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
  temp_dir d;
  for (const char *name : {"ttyUSB1", "ttyUSB10", "ttyUSB2", "ttyUSB0"}) d.put(name, "");
  EXPECT_EQ(platform::expand_port_pattern(d / "ttyUSB*", platform::environment::of_process()),
            (std::vector<std::string>{d / "ttyUSB0", d / "ttyUSB1", d / "ttyUSB2", d / "ttyUSB10"}));
}

TEST(PortPattern, APatternExpandsToTheSortedPathsItMatches) {
  temp_dir d;
  for (const char *name : {"ttyUSB1", "ttyUSB10", "ttyUSB0", "ttyACM0"}) d.put(name, "");
  EXPECT_EQ(platform::files::expand_pattern(d / "ttyUSB*"),
            (std::vector<std::string>{d / "ttyUSB0", d / "ttyUSB1", d / "ttyUSB10"}));
  EXPECT_EQ(platform::files::expand_pattern(d / "tty[A]CM?"), (std::vector<std::string>{d / "ttyACM0"}));
  EXPECT_TRUE(platform::files::expand_pattern(d / "ttyS*").empty());
  EXPECT_TRUE(platform::files::is_pattern("/dev/ttyUSB*"));
  EXPECT_FALSE(platform::files::is_pattern("/dev/ttyUSB0"));
}

}  // namespace
