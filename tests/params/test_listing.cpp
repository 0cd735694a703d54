// The printed listing, checked byte for byte against listings written to a
// file: page headers and numbers, headings kept off the last lines of a
// page, wrapped lines under the value column, the description block, the
// printer strings with their escapes, Esc, and the spooler.
#include "params/listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/qv_str.h"
#include "texts/qv_cfg.h"
#include "texts/txt.h"
#include "tests/support/shipped_texts.h"
#include "tests/support/temp_dir.h"

namespace {

const list_date day{7, 3, 2024};

// Headings and titles the listing fixtures use; no other test program text
// is touched by these numbers.
const char *const fixture_texts =
    "#710,Description:\n"
    "#711,Group one\n"
    "#712,Group two\n"
    "#713,Group three\n"
    "#722,Group twelve\n"
    "#742,Group ending in two\n"
    "#990,Byte value\n"
    "#991,Data message\n";

std::string byte_line(int vg, int sg, int num, int value) {
  char buf[80];
  std::snprintf(buf, sizeof buf, ">  1  0 %2d %2d %3d 990  1   0 %3d   0 255", vg, sg, num, value);
  return buf;
}

std::string data_line(int vg, int sg, int num, int index, const std::string &text) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "> 12  0 %2d %2d %3d 991  1 %3d \"%s\"", vg, sg, num, index, text.c_str());
  return buf;
}

// The header the listing must send for page `page` of set `name` at width w.
std::string header(int page, const std::string &name, int w) {
  std::string s = "07.03.2024";
  if (w / 2 - 5 > 10) s.resize(static_cast<std::size_t>(w / 2 - 5), ' ');
  s += name;
  if (static_cast<int>(s.size()) < w - 4) s.resize(static_cast<std::size_t>(w - 4), ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d\n\n\n\n", page);
  return s + buf;
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    kb = &platform::use_headless();
    dir.put("QV_TXT.ENG", fixture_texts);
    the_txt.set_dir(dir.path());
    ASSERT_EQ(the_txt.load(0), 0);
    saved_lines = the_cfg.lines_per_page();
    saved_width = the_cfg.chars_per_line();
    saved_start = the_cfg.prn_start();
    saved_end = the_cfg.prn_end();
    the_cfg.set_lines_per_page(20);
    the_cfg.set_chars_per_line(75);
    the_cfg.set_prn_start("");
    the_cfg.set_prn_end("");
  }
  void TearDown() override {
    the_cfg.set_lines_per_page(saved_lines);
    the_cfg.set_chars_per_line(saved_width);
    the_cfg.set_prn_start(saved_start);
    the_cfg.set_prn_end(saved_end);
  }

  // Writes the master file from `lines` and loads it into the fixture's
  // database.
  void master(const std::vector<std::string> &lines) {
    std::string text = std::string(par_db::master_header) + "\n";
    for (const auto &l : lines) text += l + "\n";
    dir.put("QUOR_PAR.AP0", text);
    db.set_master_base(dir / "QUOR_PAR");
    db.set_set_base(dir / "*");
    ASSERT_EQ(db.load(0), 0);
  }

  // The print line of the parameter with number `num` (the listing's input).
  std::string print_of(int num) {
    for (parameter &p : db.master())
      if (p.num() == num) {
        qv_str line(300);
        p.format_print(line);
        return line.text();
      }
    ADD_FAILURE() << "no parameter " << num;
    return {};
  }

  std::string listing(int j, bool page_per_group = false, int *result = nullptr) {
    const std::string out = dir / "list.txt";
    std::filesystem::remove(out);
    int r = print_listing(db, out, j, page_per_group, day);
    if (result) *result = r;
    return dir.get("list.txt");
  }

  platform::headless_backend *kb = nullptr;
  temp_dir dir;
  par_db db;
  std::int16_t saved_lines = 60, saved_width = 75;
  std::string saved_start, saved_end;
};

}  // namespace

TEST(ListingCtrl, EscapesOfTheControlStrings) {
  struct {
    const char *in;
    std::string out;
  } cases[] = {
      {"\\E@", "\x1b@"},
      {"\\e", "\x1b"},
      {"\\x1b", "\x1b"},
      {"\\X1B", "\x1b"},
      {"\\033", "\x1b"},
      {"\\\\", "\\"},
      {"a\\qb", "aqb"},
      {"\\x41\\x4", std::string("A\x04", 2)},
      {"\\xZZ!", std::string("\0!", 2)},
      {"\\0", std::string("\0", 1)},
      {"\\09", std::string("\0", 1)},
      {"\\012x", "\nx"},
      {"\\x1g", "\x01"},
      {"plain", "plain"},
      {"end\\", "end"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(expand_ctrl(c.in), c.out) << c.in;
}

TEST_F(Listing, SetFileWithoutParametersSendsOnlyThePrinterStrings) {
  master({byte_line(1, 2, 10, 5), byte_line(2, 3, 11, 6)});
  the_cfg.set_prn_start("\\E@");
  the_cfg.set_prn_end("\\x0c\\033E");
  int r = -1;
  EXPECT_EQ(listing(1, false, &r),
            "\x1b@\x0c\x1b"
            "E");
  EXPECT_EQ(r, list_done);
  // A second listing is appended behind the first.
  print_listing(db, dir / "list.txt", 1, false, day);
  EXPECT_EQ(dir.get("list.txt"),
            "\x1b@\x0c\x1b"
            "E\x1b@\x0c\x1b"
            "E");
}

TEST_F(Listing, HeaderLiteralAtWidth75) {
  master({byte_line(1, 1, 10, 5)});
  const std::string got = listing(1);
  const std::string want_header =
      "07.03.2024" + std::string(22, ' ') + "QUOR_PAR" + std::string(31, ' ') + "  1\n\n\n\n";
  ASSERT_EQ(want_header.size(), 75u + 3u);  // the width, then four line feeds
  EXPECT_EQ(got, want_header + "Group one\n\n" + print_of(10) + "\n\n\n\x0c");
}

TEST_F(Listing, HeadingsStayOffTheLastFourLinesOfAPage) {
  std::vector<std::string> lines;
  for (int k = 0; k < 14; ++k) lines.push_back(byte_line(1, 1, 100 + k, k));
  for (int k = 0; k < 3; ++k) lines.push_back(byte_line(2, 1, 200 + k, k));
  lines.push_back(byte_line(12, 1, 300, 1));
  lines.push_back(byte_line(42, 1, 400, 2));
  lines.push_back(byte_line(3, 2, 500, 3));   // another set file
  lines.push_back(byte_line(0, 1, 600, 4));   // in no group: never listed
  lines.push_back(byte_line(95, 1, 601, 4));  // in no group either
  master(lines);

  std::string want = header(1, "QUOR_PAR", 75) + "Group one\n\n";
  // Lines 7 .. 20 of page 1 hold the fourteen parameters; the last one ends the page.
  for (int k = 0; k < 14; ++k) want += print_of(100 + k) + "\n";
  want += "\x0c";
  want += header(2, "QUOR_PAR", 75) + "Group two\n\n";
  for (int k = 0; k < 3; ++k) want += print_of(200 + k) + "\n";
  want += "\n\n";  // line 12
  want += "Group twelve\n\n" + print_of(300) + "\n\n\n";
  // Line 17 is one of the last four: the heading moves to a new page.
  want += "\x0c" + header(3, "QUOR_PAR", 75) + "Group ending in two\n\n" + print_of(400) + "\n\n\n\x0c";
  EXPECT_EQ(listing(1), want);

  // File 2 lists only its own parameter, under the heading of group 3.
  EXPECT_EQ(listing(2), header(1, "QUOR_PAR", 75) + "Group three\n\n" + print_of(500) + "\n\n\n\x0c");
}

TEST_F(Listing, PagePerGroupEndsEveryPrintedGroupWithAFormFeed) {
  master({byte_line(1, 1, 10, 1), byte_line(2, 1, 20, 2), byte_line(3, 2, 30, 3)});
  const std::string want = header(1, "QUOR_PAR", 75) + "Group one\n\n" + print_of(10) + "\n\x0c" +
                           header(2, "QUOR_PAR", 75) + "Group two\n\n" + print_of(20) + "\n\x0c";
  EXPECT_EQ(listing(1, true), want);
}

TEST_F(Listing, PagePerGroupNeverSendsAnEmptyPage) {
  // Fourteen parameters fill page 1 exactly; the page-per-group form feed
  // must not follow the one that ended the page.
  std::vector<std::string> lines;
  for (int k = 0; k < 14; ++k) lines.push_back(byte_line(1, 1, 100 + k, k));
  lines.push_back(byte_line(2, 1, 200, 0));
  master(lines);
  std::string want = header(1, "QUOR_PAR", 75) + "Group one\n\n";
  for (int k = 0; k < 14; ++k) want += print_of(100 + k) + "\n";
  want += "\x0c" + header(2, "QUOR_PAR", 75) + "Group two\n\n" + print_of(200) + "\n\x0c";
  EXPECT_EQ(listing(1, true), want);
}

TEST_F(Listing, LongLineWrapsUnderTheValueColumnAndAcrossAPage) {
  the_cfg.set_chars_per_line(50);
  std::vector<std::string> lines;
  for (int k = 0; k < 13; ++k) lines.push_back(byte_line(1, 1, 100 + k, k));
  const std::string text = "The quick brown fox jumps over the lazy dog near the river";
  lines.push_back(data_line(1, 1, 150, 1, text));
  master(lines);

  const std::string line = print_of(150);
  ASSERT_GT(line.size(), 50u + 18u + 18u) << line;  // three continuation lines
  const std::string pad(32, ' ');
  std::string want = header(1, "QUOR_PAR", 50) + "Group one\n\n";
  for (int k = 0; k < 13; ++k) want += print_of(100 + k) + "\n";
  // The long line starts on line 20, the last of page 1: its continuation
  // starts page 2 after the header, under the value column (32).
  want += line.substr(0, 50) + "\n\x0c" + header(2, "QUOR_PAR", 50);
  std::size_t at = 50;
  bool first = true;
  while (at < line.size()) {
    if (!first) want += "\n";
    want += pad + line.substr(at, 18);
    at += 18;
    first = false;
  }
  want += "\n\n\n\x0c";
  EXPECT_EQ(listing(1), want);
}

TEST_F(Listing, PageNumberSevenStandsAtTheRight) {
  the_cfg.set_chars_per_line(60);
  std::vector<std::string> lines;
  // Six full pages of 14 parameters each, then one more on page 7.
  for (int k = 0; k < 6 * 16 + 1; ++k) lines.push_back(byte_line(1, 1, k, 0));
  master(lines);
  const std::string got = listing(1);
  const std::string h7 = header(7, "QUOR_PAR", 60);
  ASSERT_NE(got.find(h7), std::string::npos);
  // Columns W-3 .. W-1 (1-based) of the header line hold two blanks and 7.
  EXPECT_EQ(h7.substr(56, 4), "  7\n");
  const std::size_t pos = got.find(h7);
  EXPECT_EQ(got[pos - 1], '\x0c');
}

TEST_F(Listing, DescriptionBlockShowsAtMostFiveLines) {
  master({byte_line(1, 1, 10, 1)});
  dir.put("QUOR_PAR.DES", "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n\n\n");
  std::string want = header(1, "QUOR_PAR", 75) + "Description:\n\none\ntwo\nthree\nfour\nfive\n" + "\n\n\n" +
                     "Group one\n\n" + print_of(10) + "\n";
  // The block took ten lines: the group ends on line 18, within the last
  // three lines of the page, so a form feed follows instead of two blanks.
  EXPECT_EQ(listing(1), want + "\x0c");

  // Trailing line feeds show no empty lines; CR LF line ends count as one.
  dir.put("QUOR_PAR.DES", "first\r\nsecond\r\n\r\n\r\n");
  want = header(1, "QUOR_PAR", 75) + "Description:\n\nfirst\nsecond\n\n\n" + "Group one\n\n" + print_of(10) +
         "\n\n\n\x0c";
  EXPECT_EQ(listing(1), want);

  // A description of line feeds only, or none at all, leaves the block out.
  const std::string bare = header(1, "QUOR_PAR", 75) + "Group one\n\n" + print_of(10) + "\n\n\n\x0c";
  dir.put("QUOR_PAR.DES", "\n\n\n");
  EXPECT_EQ(listing(1), bare);
  std::filesystem::remove(dir / "QUOR_PAR.DES");
  EXPECT_EQ(listing(1), bare);
}

TEST_F(Listing, SavedSetFileNamesTheSetAndItsDescription) {
  master({byte_line(1, 1, 10, 1), byte_line(1, 2, 11, 2)});
  std::filesystem::create_directories(dir / "sets");
  db.set_set_base(dir / "sets/car7");
  ASSERT_EQ(db.save(1, false), 0);
  // The description file of a set copied from DOS media, in lower case.
  dir.put("sets/car7.des", "Fleet car 7");
  EXPECT_EQ(listing(1), header(1, "car7", 75) + "Description:\n\nFleet car 7\n\n\n" + "Group one\n\n" +
                            print_of(10) + "\n\n\n\x0c");
  // File 2 still holds the master's values: headed with the master's name.
  EXPECT_EQ(listing(2), header(1, "QUOR_PAR", 75) + "Group one\n\n" + print_of(11) + "\n\n\n\x0c");
}

TEST_F(Listing, EscStopsAfterTheCurrentParameterButEndsThePage) {
  master({byte_line(1, 1, 10, 1), byte_line(1, 1, 11, 2), byte_line(2, 1, 20, 3)});
  the_cfg.set_prn_start("S");
  the_cfg.set_prn_end("E");
  kb->push_key(27);
  int r = -1;
  EXPECT_EQ(listing(1, false, &r), "S" + header(1, "QUOR_PAR", 75) + "Group one\n\n" + print_of(10) +
                                       "\n\n\n\x0c"
                                       "E");
  EXPECT_EQ(r, list_stopped);
  // Other keys do not stop it.
  kb->push_key('x');
  const std::string full = listing(1, false, &r);
  EXPECT_NE(full.find("Group two"), std::string::npos) << full;
  EXPECT_EQ(r, list_done);
}

// A long listing looks at the keyboard by time, not at every parameter,
// and brings the screen up to date once, at its first look: afterwards the
// screen has nothing new to show, and its updates would cost more than the
// listing itself. The listing stays whole.
TEST_F(Listing, ALongListingBringsTheScreenUpToDateOnce) {
  std::vector<std::string> lines;
  for (int k = 0; k < 400; ++k) lines.push_back(byte_line(1, 1, k, k % 200));
  master(lines);
  const int before = kb->flushes();
  int r = -1;
  const std::string out = listing(1, false, &r);
  EXPECT_EQ(r, list_done);
  EXPECT_EQ(kb->flushes() - before, 1);
  for (int k : {0, 199, 399}) EXPECT_NE(out.find(print_of(k)), std::string::npos) << k;
}

// Keys for a listing into a pipe whose reader holds back: once the pipe is
// full, and the listing therefore waits, Esc arrives and the reader is let
// go on.
namespace {

class held_pipe_keys : public platform::headless_backend {
 public:
  int probe = -1;  // a read end of the pipe, to see how full it is
  int go = -1;     // a byte here lets the reader read
  bool pressed = false;
  bool key_waiting() override {
    int queued = 0;
    if (!pressed && ioctl(probe, FIONREAD, &queued) == 0 && queued >= fcntl(probe, F_GETPIPE_SZ)) {
      pressed = true;
      push_key(27);
      if (::write(go, "g", 1) != 1) ADD_FAILURE() << "the reader cannot be let go";
    }
    return headless_backend::key_waiting();
  }
};

}  // namespace

TEST_F(Listing, EscWhileASlowDestinationWaitsStillEndsTheListing) {
  std::vector<std::string> lines;
  for (int k = 0; k < 400; ++k) lines.push_back(byte_line(1, 1, k, k % 200));
  master(lines);
  the_cfg.set_prn_start("S");
  the_cfg.set_prn_end("E");
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto keys = std::make_unique<held_pipe_keys>();
  held_pipe_keys &k = *keys;
  k.probe = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(k.probe, 0);
  ASSERT_GT(fcntl(k.probe, F_SETPIPE_SZ, 4096), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  k.go = go[1];
  const std::string got = dir / "got.txt";
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // Waits for its cue, then takes everything into got.txt.
    alarm(20);
    const int in = open(fifo.c_str(), O_RDONLY);
    char c;
    if (in < 0 || read(go[0], &c, 1) != 1) _exit(1);
    const int out = open(got.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buf[4096];
    ssize_t n;
    while ((n = read(in, buf, sizeof buf)) > 0)
      if (write(out, buf, static_cast<std::size_t>(n)) != n) _exit(2);
    _exit(0);
  }
  platform::the_compositor().set_backend(std::move(keys));
  const int r = print_listing(db, fifo, 1, false, day);
  close(k.probe);
  int st = 0;
  while (waitpid(reader, &st, 0) < 0 && errno == EINTR) {
  }
  close(go[0]);
  close(go[1]);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(r, list_stopped);
  const std::string out = dir.get("got.txt");
  ASSERT_GT(out.size(), 4096u);
  EXPECT_EQ(out.substr(0, 1), "S");
  EXPECT_EQ(out.substr(out.size() - 2),
            "\x0c"
            "E")
      << "the page is ended and the end string sent";
  EXPECT_EQ(out.find(print_of(399)), std::string::npos) << "the listing did not stop";
}

TEST_F(Listing, DestinationThatCannotBeOpenedGetsNothing) {
  dir.put("QV_TXT.ENG", fixture_texts + shipped_line(0, 416));
  ASSERT_EQ(the_txt.load(0), 0);
  master({byte_line(1, 1, 10, 1)});
  EXPECT_EQ(print_listing(db, dir / "no/such/dir/list.txt", 1, false, day), list_no_dest);
  EXPECT_EQ(listing_error(), dir / "no/such/dir/list.txt" + ": no such directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST_F(Listing, FileSizeLimitMakesTheListingFail) {
  std::vector<std::string> lines;
  for (int k = 0; k < 40; ++k) lines.push_back(byte_line(1, 1, k, 0));
  master(lines);
  const std::string out = dir / "big.txt";
  int code = run_with_file_limit(300, [&] { return print_listing(db, out, 1, false, day); });
  EXPECT_EQ(code, list_no_dest);
}

TEST_F(Listing, Lpt1ReachesTheSpoolerFirstOnPath) {
  master({byte_line(1, 1, 10, 1)});
  the_cfg.set_prn_start("\\E@");
  std::filesystem::create_directories(dir / "bin");
  const std::string job = dir / "job";
  dir.put("bin/lp", "#!/bin/sh\ncat > '" + job + "'\n");
  std::filesystem::permissions(dir / "bin/lp", std::filesystem::perms::owner_all);
  const char *old = std::getenv("PATH");
  const std::string old_path = old ? old : "";
  setenv("PATH", (dir / "bin:" + old_path).c_str(), 1);
  const int r = print_listing(db, "lpt1", 1, false, day);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(r, list_done) << listing_error();
  EXPECT_EQ(dir.get("job"),
            "\x1b@" + header(1, "QUOR_PAR", 75) + "Group one\n\n" + print_of(10) + "\n\n\n\x0c");
  EXPECT_FALSE(std::filesystem::exists("lpt1"));
}
