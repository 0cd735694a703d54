// Print destinations: printer names to the spooler on PATH, other names
// appended to files, and every way the spooler or the file can fail.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// A reason as a failure message shows it (beside its type, where the
// messages look for it).
namespace platform {
// The fault appears as its number in print_fault. The quotes keep an empty file name or detail
// visible in the message.
static std::ostream &operator<<(std::ostream &os, const print_reason &r) {
  return os << "fault " << static_cast<int>(r.fault) << " file \"" << r.file << "\" detail \"" << r.detail
            << "\"";
}
}  // namespace platform

namespace {

// Binary mode keeps each byte as written. A file that cannot be opened gives an empty string, so a
// comparison with "" does not prove that the file exists.
std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scratch directory with a fake `lp` put first on PATH.
class PrintDest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the template has to be a writable array and not
  // a literal. had_path keeps an unset PATH apart from an empty one, which old_path alone could
  // not do.
  void SetUp() override {
    char tmpl[] = "/tmp/quor_printer_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    const char *p = std::getenv("PATH");
    old_path = p ? p : "";
    had_path = p != nullptr;
  }
  // Puts PATH back for the tests that follow in the same process. The error_code form of
  // remove_all reports a failure without throwing out of the teardown.
  void TearDown() override {
    if (had_path)
      setenv("PATH", old_path.c_str(), 1);
    else
      unsetenv("PATH");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Writes the body as a shell script and puts its directory before the saved PATH, so the script
  // still finds cat and sleep. A second call in one test replaces the script, and PATH does not
  // grow, since it is built from old_path each time.
  void fake_lp(const std::string &body) {
    fs::path lp = dir / "bin" / "lp";
    fs::create_directories(lp.parent_path());
    // The unnamed stream is closed at the end of this statement, so the whole script is on disk
    // before anything can run it.
    std::ofstream(lp) << "#!/bin/sh\n" << body << "\n";
    // A newly written file has no execute permission, and without it the script could not be
    // started as a program.
    fs::permissions(lp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
  }
  fs::path dir;
  std::string old_path;
  bool had_path = false;
};

// The user's Esc, at every question.
bool always_stop() { return true; }

}  // namespace

// Only PRN and LPT1 to LPT3 are devices, in any case and with at most one colon at the end. Near
// misses such as "LPT4", " LPT1" or "LPT1::" are not.
TEST(PrinterNames, PrinterDevicesInAnyCase) {
  struct {
    const char *name;
    bool device;
  } cases[] = {{"PRN", true},       {"prn", true},       {"LPT1", true},   {"lpt2", true},
               {"Lpt3", true},      {"LPT1:", true},     {"prn:", true},   {"LPT4", false},
               {"LPT", false},      {"LPT10", false},    {"", false},      {"PRN.TXT", false},
               {"list.txt", false}, {"/dev/lp0", false}, {" LPT1", false}, {"LPT1::", false}};
  for (const auto &c : cases) EXPECT_EQ(platform::is_printer_device(c.name), c.device) << c.name;
}

TEST_F(PrintDest, FileDestinationIsAppendedTo) {
  fs::path f = dir / "list.txt";
  std::ofstream(f) << "old\n";
  // The second round opens the file anew, which shows that both the old text and the first listing
  // survive.
  for (int round = 0; round < 2; ++round) {
    platform::print_dest d;
    ASSERT_TRUE(d.open(f.string())) << d.reason();
    d.write("ab");
    d.put(0x1B);
    d.put(0x00);
    d.put('\n');
    EXPECT_TRUE(d.close()) << d.reason();
  }
  // The length is given because the text holds NUL bytes, at which a plain literal would end: 4
  // bytes of "old\n" and twice the 5 bytes of a round make 14.
  EXPECT_EQ(slurp(f), std::string("old\nab\x1b\0\nab\x1b\0\n", 14));
}

TEST_F(PrintDest, FileDestinationLargerThanTheBuffer) {
  fs::path f = dir / "big.txt";
  std::string big;
  // The letters repeat every 26 bytes, so a lost or doubled block shows in the comparison unless
  // its size is a multiple of 26. The last of the 20000 bytes is 'f', as 19999 % 26 is 5.
  for (int i = 0; i < 20000; ++i) big.push_back(static_cast<char>('a' + i % 26));
  platform::print_dest d;
  ASSERT_TRUE(d.open(f.string()));
  d.write(big);
  ASSERT_TRUE(d.close());
  EXPECT_EQ(slurp(f), big);
}

TEST_F(PrintDest, FileThatCannotBeOpenedSaysWhy) {
  platform::print_dest d;
  std::string bad = (dir / "no" / "such" / "dir" / "list.txt").string();
  EXPECT_FALSE(d.open(bad));
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(d.reason().fault, platform::print_fault::no_directory) << d.reason();
  EXPECT_EQ(d.reason().file, bad);
  // Closing a destination that never opened is a failure too, so a caller who looks only at
  // close() still learns of it.
  EXPECT_FALSE(d.close());
  platform::print_dest e;
  EXPECT_FALSE(e.open(""));
  EXPECT_EQ(e.reason().fault, platform::print_fault::no_dest) << e.reason();
  // A directory cannot take a listing: the system's words come along.
  platform::print_dest f;
  EXPECT_FALSE(f.open(dir.string()));
  EXPECT_EQ(f.reason().fault, platform::print_fault::file_error) << f.reason();
  EXPECT_EQ(f.reason().file, dir.string());
  EXPECT_FALSE(f.reason().detail.empty());
}

TEST_F(PrintDest, AFullDiskIsSaidSo) {
  const std::string f = (dir / "list.txt").string();
  const int code = run_with_file_limit(100, [&] {
    platform::print_dest d;
    if (!d.open(f)) return 2;
    // 5000 bytes go against the limit of 100. write() is not checked for a result here; the
    // failure has to be remembered and come out of close().
    d.write(std::string(5000, 'x'));
    if (d.close()) return 3;
    return d.reason().fault == platform::print_fault::disk_full && d.reason().file == f ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(PrintDest, PrinterNamesReachTheSpoolerOnItsStandardInput) {
  fs::path out = dir / "job";
  fs::path args = dir / "args";
  // The fake spooler records its arguments one per line and its input.
  fake_lp("for a in \"$@\"; do echo \"$a\"; done > '" + args.string() + "'\ncat > '" + out.string() + "'");
  const char *names[] = {"LPT1", "prn", "lpt3:"};
  for (const char *n : names) {
    platform::print_dest d;
    ASSERT_TRUE(d.open(n)) << n << ": " << d.reason();
    // The visible text, form feed, ESC, '@' and inner NUL make 14 bytes; the fifteenth is the
    // literal's own closing NUL. The job must arrive with both NULs.
    std::string bytes("listing\x0c\x1b@\0end", 15);
    d.write(bytes);
    ASSERT_TRUE(d.close()) << d.reason();
    // Reading the job right after close() works only because close() does not return before the
    // spooler has finished with its input.
    EXPECT_EQ(slurp(out), bytes) << n;
    // The script writes one line per argument, so an empty file means that lp was started with
    // none.
    EXPECT_EQ(slurp(args), "") << n;
    EXPECT_FALSE(fs::exists(dir / n)) << "a file was made for " << n;
  }
}

TEST_F(PrintDest, SpoolerRefusalIsAFailureWithItsWords) {
  // The script takes all its input before it refuses, so no write can fail. The error has to come
  // from the exit status and the words on standard error, which is why open() succeeds and only
  // close() reports it.
  fake_lp("cat > /dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1");
  platform::print_dest d;
  ASSERT_TRUE(d.open("LPT1"));
  d.write("text\n");
  EXPECT_FALSE(d.close());
  EXPECT_EQ(d.reason().fault, platform::print_fault::spooler_said) << d.reason();
  EXPECT_EQ(d.reason().detail, "lp: Error - No default destination.");
  // Without a word it is a plain refusal.
  fake_lp("cat > /dev/null\nexit 1");
  platform::print_dest e;
  ASSERT_TRUE(e.open("LPT1"));
  e.write("text\n");
  EXPECT_FALSE(e.close());
  EXPECT_EQ(e.reason().fault, platform::print_fault::spooler_refused) << e.reason();
}

TEST_F(PrintDest, ASpoolerThatSaysMuchAndEndsAtOnceGivesItsLastLine) {
  // Some 10 KB of warnings, more than one read takes, then the refusal.
  fake_lp(
      "i=0\nwhile [ $i -lt 100 ]; do\n"
      "  echo \"lp: warning $i: this line only fills the error output up to its end\" >&2\n"
      "  i=$((i + 1))\ndone\n"
      "echo 'lp: Error - No default destination.' >&2\nexit 1");
  EXPECT_EQ(within_a_child([&] {
              platform::print_dest d;
              if (!d.open("PRN")) return 1;
              // The spooler, our only child, has ended (and is left to be
              // reaped) before the wait for it begins.
              siginfo_t info{};
              // WNOWAIT leaves the ended spooler's status in place, so that close() can still
              // collect it. P_ALL matches any child, which is why this runs in a process that has
              // no other.
              if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) return 2;
              if (d.close()) return 3;
              if (d.reason().fault != platform::print_fault::spooler_said) return 4;
              // The warnings come first on the same output, so keeping the beginning of it, or all
              // of it, would fail here.
              return d.reason().detail == "lp: Error - No default destination." ? 0 : 5;
            }),
            0);
}

TEST_F(PrintDest, SpoolerThatStopsReadingFailsWithoutKillingUs) {
  fake_lp("exit 0");
  platform::print_dest d;
  ASSERT_TRUE(d.open("LPT2"));
  std::string chunk(100000, 'x');
  // The 2,000,000 bytes are far more than a pipe usually holds, so writing must run into the
  // closed end. The script exits with 0, so the failure cannot come from its status, and a SIGPIPE
  // left to its default would end the test program.
  for (int i = 0; i < 20; ++i) d.write(chunk);
  EXPECT_FALSE(d.close());
  EXPECT_EQ(d.reason().fault, platform::print_fault::spooler_stopped) << d.reason();
}

TEST_F(PrintDest, MissingSpoolerCannotBeOpened) {
  fs::create_directories(dir / "empty");
  // PATH is replaced as a whole here, not extended, so that a real lp on the machine cannot be
  // found. TearDown puts it back.
  setenv("PATH", (dir / "empty").string().c_str(), 1);
  platform::print_dest d;
  EXPECT_FALSE(d.open("PRN"));
  EXPECT_EQ(d.reason().fault, platform::print_fault::spooler_missing) << d.reason();
}

TEST_F(PrintDest, APipeThatNobodyReadsIsRefusedAtOnce) {
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(within_a_child([&] {
              platform::print_dest d;
              // A plain open of a pipe for writing waits until somebody reads it. The child keeps
              // such a wait from holding up the whole test program.
              if (d.open(fifo)) return 1;
              return d.reason().fault == platform::print_fault::no_reader && d.reason().file == fifo ? 0 : 2;
            }),
            0);
}

TEST_F(PrintDest, WhatIsNoFileAndNoDeviceIsRefused) {
  const std::string sock = (dir / "sock").string();
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", sock.c_str());
  // bind() is what makes the socket's entry in the directory. The entry outlives close() and goes
  // away with the scratch directory.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  platform::print_dest d;
  EXPECT_FALSE(d.open(sock));
  EXPECT_EQ(d.reason().fault, platform::print_fault::not_file_or_device) << d.reason();
  EXPECT_EQ(d.reason().file, sock);
  close(s);
}

TEST_F(PrintDest, AReaderThatGoesAwayFailsThePrintWithoutKillingUs) {
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(within_a_child([&] {
              // The reading end has to be open before d.open(), which would otherwise refuse the
              // pipe for having no reader. O_NONBLOCK keeps this open from waiting for a writer.
              const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
              platform::print_dest d;
              if (reader < 0 || !d.open(fifo)) return 1;
              ::close(reader);  // gone before the first byte
              d.write("listing\n");
              if (d.close()) return 2;
              return d.reason().fault == platform::print_fault::file_error ? 0 : 3;
            }),
            0);
}

TEST_F(PrintDest, EscEndsASpoolerThatNeverFinishes) {
  // exec puts sleep in the place of the shell, so ending the spooler's process ends the sleep
  // itself and leaves no process behind.
  fake_lp("exec sleep 600");
  EXPECT_EQ(within_a_child([&] {
              platform::print_dest d;
              if (!d.open("LPT1")) return 1;
              d.set_stop_check(&always_stop);
              // This short text fits into the pipe though nobody reads it, so the wait happens in
              // close(), where the stop check has to end it.
              d.write("a short listing\n");
              if (d.close()) return 2;
              return d.stopped() ? 0 : 3;
            }),
            0);
}

TEST_F(PrintDest, EscAskedTwiceGivesUpADestinationThatTakesNothing) {
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(within_a_child([&] {
              // The descriptor stays open to the end of the child, so the pipe has a reader and
              // fills up instead of breaking.
              const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
              platform::print_dest d;
              if (reader < 0 || !d.open(fifo)) return 1;
              d.set_stop_check(&always_stop);
              const std::string chunk(100000, 'x');
              // Up to 500,000 bytes are offered, more than a pipe holds by default, so a write has
              // to wait and ask the stop check. The bound ends the loop even if stopped() never
              // becomes true.
              for (int i = 0; i < 5 && !d.stopped(); ++i) d.write(chunk);
              if (!d.stop_asked()) return 2;  // the first Esc asks the listing to end
              if (!d.stopped()) return 3;     // the second gives the pipe up
              return d.close() ? 4 : 0;
            }),
            0);
}

TEST_F(PrintDest, ASpoolerThatTakesNothingIsEndedWhenGivenUp) {
  fake_lp("exec sleep 600");  // reads nothing, never ends
  EXPECT_EQ(within_a_child([&] {
              platform::print_dest d;
              if (!d.open("PRN")) return 1;
              d.set_stop_check(&always_stop);
              const std::string chunk(100000, 'x');
              // Unlike the short listing above, this fills the spooler's input, so giving up
              // happens during a write and not in close().
              for (int i = 0; i < 20 && !d.stopped(); ++i) d.write(chunk);
              if (!d.stopped()) return 2;
              // After giving up, close() must still report failure, and must do so without waiting
              // out the 600 seconds of the sleep.
              return d.close() ? 3 : 0;
            }),
            0);
}
