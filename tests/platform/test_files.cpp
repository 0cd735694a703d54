// File services: case-insensitive lookup, reading, line splitting, safe
// replacement (with real failures), appending, status and directory search.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/console.h"
#include "platform/signals.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// An exact name wins; otherwise the last component is compared without regard to case, and the
// result carries the spelling found on disk: asking for SET.AP1 returns set.ap1.
TEST(FindFile, ExactNameThenAnyCaseInItsDirectory) {
  temp_dir d;
  d.put("QUOR_PAR.AP0", "master");
  d.put("set.ap1", "lower");
  fs::create_directory(d / "Sub");
  d.put("Sub/x.des", "x");

  EXPECT_EQ(platform::files::find_file(d / "QUOR_PAR.AP0"), d / "QUOR_PAR.AP0");
  EXPECT_EQ(platform::files::find_file(d / "SET.AP1"), d / "set.ap1");
  EXPECT_EQ(platform::files::find_file(d / "Set.Ap1"), d / "set.ap1");
  EXPECT_EQ(platform::files::find_file(d / "Sub/X.DES"), d / "Sub/x.des");
  // Only the last component is matched loosely.
  EXPECT_EQ(platform::files::find_file(d / "SUB/x.des"), "");
  EXPECT_EQ(platform::files::find_file(d / "SET.AP2"), "");
  // A missing directory and an empty path give the same empty result as a missing file, so callers
  // have one failure value to test.
  EXPECT_EQ(platform::files::find_file(d / "nodir/SET.AP1"), "");
  EXPECT_EQ(platform::files::find_file(""), "");
}

// None of the three files is spelled as asked, so the order decides. NAME.Ap1 and Name.ap1 first
// differ at the second byte, where 'A' (0x41) sorts before 'a' (0x61). The test needs a file
// system that tells upper from lower case, or the three files would be one.
TEST(FindFile, SeveralCaseTwinsGiveTheFirstInByteOrder) {
  temp_dir d;
  d.put("name.ap1", "c");
  d.put("Name.ap1", "b");
  d.put("NAME.Ap1", "a");
  EXPECT_EQ(platform::files::find_file(d / "NAME.AP1"), d / "NAME.Ap1");
}

// Unlike find_file, this gives back the path as passed when nothing matches, even when the
// directory is missing, so the result can be used as the name of a file still to be created.
TEST(NameOnDisk, TheFileFoundElseTheNameAsGiven) {
  temp_dir d;
  d.put("dos.ap1", "lower");
  d.put("FLEET.DES", "upper");
  EXPECT_EQ(platform::files::name_on_disk(d / "dos.AP1"), d / "dos.ap1");
  EXPECT_EQ(platform::files::name_on_disk(d / "fleet.DES"), d / "FLEET.DES");
  EXPECT_EQ(platform::files::name_on_disk(d / "dos.ap1"), d / "dos.ap1");
  EXPECT_EQ(platform::files::name_on_disk(d / "dos.AP6"), d / "dos.AP6")
      << "a new file keeps the spelling given";
  EXPECT_EQ(platform::files::name_on_disk(d / "nodir/dos.ap1"), d / "nodir/dos.ap1");
}

TEST(ReadFile, GivesTheBytesAsTheyAre) {
  temp_dir d;
  // The explicit length of 7 is needed because the string holds a zero byte; without it the
  // constructor would stop after two characters. The CR LF pair checks that reading translates no
  // line ends.
  const std::string bytes("a\x84\x00\xff\r\nz", 7);
  d.put("DATA.BIN", bytes);
  std::string out;
  ASSERT_TRUE(platform::files::read_file(d / "data.bin", out));
  EXPECT_EQ(out, bytes);

  d.put("EMPTY", "");
  // Filled beforehand so that a successful read of an empty file has to clear the old content, not
  // merely add nothing to it.
  out = "x";
  ASSERT_TRUE(platform::files::read_file(d / "EMPTY", out));
  EXPECT_EQ(out, "");
}

// A missing file, a directory and an empty path all report false, and the caller's string must
// still hold what it held before the three calls.
TEST(ReadFile, FailsWithoutTouchingTheOutput) {
  temp_dir d;
  fs::create_directory(d / "adir");
  std::string out = "keep";
  EXPECT_FALSE(platform::files::read_file(d / "missing", out));
  EXPECT_FALSE(platform::files::read_file(d / "adir", out));
  EXPECT_FALSE(platform::files::read_file("", out));
  EXPECT_EQ(out, "keep");
}

TEST(LineReader, SplitsOnLfCrLfAndALoneCr) {
  struct {
    std::string data;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\rb\n", {"a", "b"}},  // a lone CR ends a line too
      {"a\r", {"a"}},          // ... also at the very end
      {"x\r\r\n", {"x", ""}},  // a lone CR, then CR LF
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
  };
  // A final line end opens no further line: "a" and "a\n" both give one line, and empty data gives
  // none. In "x\r\r\n" the first CR is not followed by LF and so ends "x" by itself; the following
  // CR LF then ends an empty line.
  for (const auto &c : cases) {
    platform::files::line_reader r(c.data);
    std::vector<std::string> got;
    // The reader hands out a view, and emplace_back copies it into a string of its own, so the
    // collected lines do not depend on what the view refers to after the next call.
    std::string_view l;
    while (r.next(l)) got.emplace_back(l);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.data);
  }
}

TEST(ReadLines, ReadsAFileAsLines) {
  temp_dir d;
  d.put("T.TXT", "one\r\ntwo\nthree");
  // The old entry must be gone after a successful read: lines are replaced, not appended. The
  // later failed read leaves the three lines in place.
  std::vector<std::string> lines = {"old"};
  ASSERT_TRUE(platform::files::read_lines(d / "t.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(platform::files::read_lines(d / "none", lines));
  EXPECT_EQ(lines.size(), 3u);
}

TEST(WriteFile, CreatesAndReplacesLeavingNoTemporaryFile) {
  temp_dir d;
  ASSERT_TRUE(platform::files::write_file(d / "QUOR.CFG", "first\n"));
  EXPECT_EQ(d.get("QUOR.CFG"), "first\n");
  ASSERT_TRUE(platform::files::write_file(d / "QUOR.CFG", "second, longer\n"));
  EXPECT_EQ(d.get("QUOR.CFG"), "second, longer\n");
  ASSERT_TRUE(platform::files::write_file(d / "QUOR.CFG", ""));
  EXPECT_EQ(d.get("QUOR.CFG"), "");
  // One entry after three saves shows that the replacements left nothing beside the target, the
  // save of an empty file included.
  EXPECT_EQ(d.count(), 1);
}

TEST(WriteFile, KeepsThePermissionBitsOfTheOldFile) {
  temp_dir d;
  d.put("SET.AP1", "old");
  // This is mode 0640. A replacement file made with default permissions could lose the group's
  // read bit or give others access, so the bits have to be carried over from the old file.
  fs::permissions(d / "SET.AP1", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(platform::files::write_file(d / "SET.AP1", "new"));
  EXPECT_EQ(fs::status(d / "SET.AP1").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The old bits are kept and owner read and write are added to them: 0200 and 0000 become 0600,
// 0444 becomes 0644, and 0740 stays as it is. The old file's own lack of write permission does not
// stop the save, because a new file takes its place.
TEST(WriteFile, TheOwnerCanAlwaysReadAndWriteASavedFile) {
  using p = fs::perms;
  struct {
    p before, after;
  } cases[] = {
      {p::owner_write, p::owner_read | p::owner_write},
      {p::none, p::owner_read | p::owner_write},
      {p::owner_read | p::group_read | p::others_read,
       p::owner_read | p::owner_write | p::group_read | p::others_read},
      {p::owner_all | p::group_read, p::owner_all | p::group_read},
  };
  for (const auto &c : cases) {
    temp_dir d;
    d.put("SET.AP1", "old");
    fs::permissions(d / "SET.AP1", c.before);
    ASSERT_TRUE(platform::files::write_file(d / "SET.AP1", "new"));
    EXPECT_EQ(fs::status(d / "SET.AP1").permissions() & p::all, c.after);
    std::string back;
    EXPECT_TRUE(platform::files::read_file(d / "SET.AP1", back));
    EXPECT_EQ(back, "new");
  }
}

// Read inside a signal handler, hence the volatile sig_atomic_t type.
volatile sig_atomic_t g_raised = 0;
// Installed for SIGXFSZ, it turns the moment the size limit is hit into the arrival of the chosen
// signal, so that signal lands in the middle of the write without any timing.
void raise_chosen(int) { raise(g_raised); }

// Writes that go through a temporary file: a save, and the start of a
// record file with a long header.
const struct {
  const char *what;
  // A plain function pointer is enough because the lambdas capture nothing; the directory comes in
  // as an argument. Both write 10000 bytes or more, far past the 100-byte limit set in the test
  // below.
  void (*write)(const temp_dir &d);
} temp_file_writes[] = {
    {"write_file",
     [](const temp_dir &d) { platform::files::write_file(d / "SET.AP1", std::string(10000, 'n')); }},
    {"append_record",
     [](const temp_dir &d) {
       std::string why;
       platform::files::append_record(d / "log", std::string(10000, 'h'), "line\n", why);
     }},
};

TEST(WriteFile, ASignalThatEndsTheProgramMidwayLeavesNoTemporaryFile) {
  // The file-size limit stops the write in its middle with SIGXFSZ: either
  // that signal ends the program, or another one comes at that moment. The
  // screen program has the exit handlers; the commands without the screen
  // catch the stop signals (SIGQUIT among them), which then only ask for a
  // stop.
  const struct {
    bool catching;
    int sig;
    // 1000 plus the signal number means that signal ended the child; otherwise it is the value the
    // lambda returned. The two catching cases with 0 expect the child to survive the write and
    // find a stop requested.
    int ended;  // within_a_child's result
  } cases[] = {
      {false, SIGXFSZ, 1000 + SIGXFSZ},
      {false, SIGTERM, 1000 + SIGTERM},
      {true, SIGXFSZ, 1000 + SIGXFSZ},
      {true, SIGQUIT, 0},
      {true, SIGTERM, 0},
  };
  for (const auto &w : temp_file_writes)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(w.what) + (c.catching ? " catching" : "") + " signal " +
                   std::to_string(c.sig));
      temp_dir d;
      d.put("SET.AP1", "old");
      // Runs in a child because the signal may end the process, and because the handlers and the
      // lowered limits would otherwise stay in force for the tests that follow.
      const int ended = within_a_child([&] {
        if (c.catching)
          platform::catch_stop_signals();
        else
          platform::install_exit_signals(nullptr);
        g_raised = c.sig;
        // Must come after the handlers above are installed, so that it replaces whatever they set
        // for SIGXFSZ. When SIGXFSZ itself is the signal under test, their setting is left to act.
        if (c.sig != SIGXFSZ) signal(SIGXFSZ, raise_chosen);
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // SIGXFSZ and SIGQUIT would dump one
        struct rlimit rl = {100, 100};
        // Set last, just before the write, so nothing else in the setup runs under the limit. 99
        // marks a failed setup and matches no expected result.
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 99;
        w.write(d);
        // Reached only if the child outlives the write. 98 tells a write that ended with no stop
        // requested from the expected 0.
        return platform::stop_requested() ? 0 : 98;
      });
      EXPECT_EQ(ended, c.ended);
      // Whether the child died or went on, the target must still have its old content, since the
      // new text had not been completed.
      EXPECT_EQ(d.get("SET.AP1"), "old");
      EXPECT_EQ(d.count(), 1) << "a temporary file was left behind";
    }
}

// Replacing the path itself would turn the link into a plain file and leave real/QUOR.CFG old. The
// save has to resolve the link first and replace the file behind it.
TEST(WriteFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  temp_dir d;
  fs::create_directory(d / "real");
  d.put("real/QUOR.CFG", "old");
  fs::create_symlink(d / "real/QUOR.CFG", d / "QUOR.CFG");
  ASSERT_TRUE(platform::files::write_file(d / "QUOR.CFG", "new"));
  EXPECT_TRUE(fs::is_symlink(d / "QUOR.CFG"));
  EXPECT_EQ(d.get("real/QUOR.CFG"), "new");
}

TEST(WriteFile, FailsWhenNothingCanBeCreated) {
  temp_dir d;
  d.put("plain", "a file, not a directory");
  fs::create_directory(d / "adir");
  d.put("adir/inside", "kept");
  EXPECT_FALSE(platform::files::write_file(d / "plain/QUOR.CFG", "x"));  // parent is a file
  EXPECT_FALSE(platform::files::write_file(d / "nodir/QUOR.CFG", "x"));
  EXPECT_FALSE(platform::files::write_file(d / "adir", "x"));  // target is a directory
  EXPECT_FALSE(platform::files::write_file("", "x"));
  EXPECT_TRUE(fs::is_directory(d / "adir"));
  EXPECT_EQ(d.get("adir/inside"), "kept");
  EXPECT_EQ(d.get("plain"), "a file, not a directory");
  // Counts the entries directly in the directory, plain and adir; adir/inside is not among them. A
  // third would be something left by a failed save.
  EXPECT_EQ(d.count(), 2);
}

TEST(WriteFile, AWriteThatFailsPartWayKeepsTheOldFile) {
  temp_dir d;
  const std::string old_content = "the old set, which must survive\n";
  d.put("SET.AP1", old_content);
  // 64 KiB against a limit of 4096 bytes, so the write begins normally and fails after part of the
  // data is out. The lambda turns success into 1 and failure into 0 for the exit value.
  const std::string big(64 * 1024, 'x');
  // The disk "fills up" after 4 KiB: the write fails in the middle.
  const int rc =
      run_with_file_limit(4096, [&] { return platform::files::write_file(d / "SET.AP1", big) ? 1 : 0; });
  EXPECT_EQ(rc, 0) << "the failed write must report failure";
  EXPECT_EQ(d.get("SET.AP1"), old_content);
  EXPECT_EQ(d.count(), 1) << "temporary file left behind";

  // The same limit lets a small file through, so the limit is what failed.
  EXPECT_EQ(
      run_with_file_limit(4096, [&] { return platform::files::write_file(d / "SET.AP1", "small") ? 1 : 0; }),
      1);
  EXPECT_EQ(d.get("SET.AP1"), "small");
}

// Appending an empty string succeeds and changes nothing. A missing directory is not created, and
// a directory as the target is refused.
TEST(AppendFile, CreatesThenAppends) {
  temp_dir d;
  ASSERT_TRUE(platform::files::append_file(d / "debug.dat", "one\n"));
  ASSERT_TRUE(platform::files::append_file(d / "debug.dat", "two\n"));
  ASSERT_TRUE(platform::files::append_file(d / "debug.dat", ""));
  EXPECT_EQ(d.get("debug.dat"), "one\ntwo\n");
  EXPECT_FALSE(platform::files::append_file(d / "nodir/debug.dat", "x"));
  fs::create_directory(d / "adir");
  EXPECT_FALSE(platform::files::append_file(d / "adir", "x"));
}

TEST(AppendFile, OnlyARegularFileIsAppendedToAndNothingWaits) {
  temp_dir d;
  // Opening a pipe for writing normally blocks until somebody opens the other end; this one gets
  // no reader, so a plain open would hang.
  ASSERT_EQ(mkfifo((d / "unread").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((d / "read").c_str(), 0600), 0);
  // In a child that may live ten seconds: an append that waits fails.
  const int ended = within_a_child([&] {
    // O_NONBLOCK lets this open return although no writer exists yet. Holding the descriptor gives
    // the pipe a reader, so here opening it for writing would succeed and a wait could come only
    // from the write.
    const int reader = open((d / "read").c_str(), O_RDONLY | O_NONBLOCK);  // reads nothing
    if (reader < 0) return 9;
    // 1 MiB is more than a pipe holds by default, so a blocking write would stall with nobody
    // draining it.
    const std::string big(1 << 20, 'x');
    if (platform::files::append_file(d / "unread", "x")) return 1;
    if (platform::files::append_file(d / "read", big)) return 2;
    // /dev/null would accept the data at once, so a false result here comes from the file's kind
    // and not from a failed write.
    if (platform::files::append_file("/dev/null", "x")) return 3;
    return 0;
  });
  EXPECT_NE(ended, 1000 + SIGALRM) << "the append waited";
  EXPECT_EQ(ended, 0) << "1: a pipe nobody reads, 2: a pipe whose reader waits, 3: a device";
}

TEST(AppendFile, AFailedAppendReportsFailure) {
  temp_dir d;
  d.put("LIST.TXT", "page 1\n");
  // Larger than the limit of 4096 bytes, so part of the text may be written before the failure.
  // Only the reported result is checked, not what the file then holds.
  const std::string big(64 * 1024, 'y');
  EXPECT_EQ(
      run_with_file_limit(4096, [&] { return platform::files::append_file(d / "LIST.TXT", big) ? 1 : 0; }),
      0);
}

TEST(FileStatus, ExistsAndModificationTimeFollowTheLookup) {
  temp_dir d;
  d.put("quor.exe", "");
  // The first entry is the access time and the second the modification time. They differ so that
  // returning the wrong one would show.
  struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (d / "quor.exe").c_str(), times, 0), 0);
  fs::create_directory(d / "adir");

  EXPECT_TRUE(platform::files::file_exists(d / "quor.exe"));
  EXPECT_TRUE(platform::files::file_exists(d / "QUOR.EXE"));
  EXPECT_TRUE(platform::files::file_exists(d / "adir"));
  EXPECT_FALSE(platform::files::file_exists(d / "QUOR.CFG"));
  EXPECT_FALSE(platform::files::file_exists(""));

  std::time_t t = 0;
  ASSERT_TRUE(platform::files::file_mtime(d / "QUOR.EXE", t));
  EXPECT_EQ(t, 1234567890);
  // A marker value: the failed lookup must return false and leave the caller's time alone.
  t = 7;
  EXPECT_FALSE(platform::files::file_mtime(d / "missing", t));
  EXPECT_EQ(t, 7);
}

// exact is the result with case respected, nocase the one with case ignored. "*.*" also matches
// names without a dot, as in DOS, while "?" needs exactly one character, so "*.AP?" rejects
// "X.AP". For "ABCBC" the matcher must not settle for the first C: "A*B*C" fits only when the last
// star stretches to the final one.
TEST(PatternMatch, DosStylePatterns) {
  struct {
    const char *pattern, *name;
    bool exact, nocase;
  } cases[] = {
      {"*", "anything", true, true},
      {"*", "", true, true},
      {"*.*", "NODOT", true, true},
      {"*.*", "A.B", true, true},
      {"*.AP1", "SET.AP1", true, true},
      {"*.AP1", "set.ap1", false, true},
      {"*.AP1", "SET.AP10", false, false},
      {"*.AP1", "SET.AP1.BAK", false, false},
      {"*.AP?", "X.APB", true, true},
      {"*.AP?", "X.AP", false, false},
      {"?", "a", true, true},
      {"?", "", false, false},
      {"?", "ab", false, false},
      {"A*B*C", "AxxBxxC", true, true},
      {"A*B*C", "AxxBxx", false, false},
      {"A*B*C", "ABCBC", true, true},
      {"**.DES", "X.DES", true, true},
      {"QUOR_PAR.AP0", "QUOR_PAR.AP0", true, true},
      {"QUOR_PAR.AP0", "quor_par.ap0", false, true},
      {"", "", true, true},
      {"", "a", false, false},
      {"a", "", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(platform::files::pattern_match(c.pattern, c.name, false), c.exact)
        << c.pattern << " " << c.name;
    EXPECT_EQ(platform::files::pattern_match(c.pattern, c.name, true), c.nocase)
        << c.pattern << " " << c.name;
  }
}

TEST(DirSearch, NamesSortedWithTheirKind) {
  temp_dir d;
  d.put("B.AP1", "");
  d.put("a.ap1", "");
  d.put("C.AP2", "");
  d.put(".hidden.AP1", "");
  fs::create_directory(d / "dir.AP1");
  fs::create_directory(d / "other");
  fs::create_directory_symlink(d / "other", d / "link.AP1");

  std::vector<platform::files::dir_entry> out;
  // The third argument ignores case, which lets a.ap1 in. Order is by byte, so 'B' (0x42) comes
  // before 'a' (0x61). A link to a directory counts as a directory, and .hidden.AP1 is left out
  // although the pattern would fit it.
  ASSERT_TRUE(platform::files::dir_search(d.path(), "*.AP1", true, out));
  std::vector<std::pair<std::string, bool>> got;
  for (const auto &e : out) got.emplace_back(e.name, e.is_dir);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                     {"B.AP1", false}, {"a.ap1", false}, {"dir.AP1", true}, {"link.AP1", true}}));

  ASSERT_TRUE(platform::files::dir_search(d.path(), "*.AP1", false, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].name, "B.AP1");

  // Names with a leading dot appear when the pattern itself starts with one; the entries "." and
  // ".." are not reported.
  ASSERT_TRUE(platform::files::dir_search(d.path(), ".*", false, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, ".hidden.AP1");

  // Without a trailing '/', and a pattern that matches nothing.
  std::string dir = d.path();
  dir.pop_back();
  ASSERT_TRUE(platform::files::dir_search(dir, "*.*", false, out));
  // Six entries: the three visible files, dir.AP1, other and link.AP1. "other" is there because
  // "*.*" needs no dot, and the hidden file is not.
  EXPECT_EQ(out.size(), 6u);
  ASSERT_TRUE(platform::files::dir_search(dir, "*.XYZ", false, out));
  EXPECT_TRUE(out.empty());

  // A search with no match succeeds with an empty list, while a missing directory or a file in its
  // place returns false. This entry shows that a failed search leaves the caller's list unchanged.
  out.push_back({"keep", false});
  EXPECT_FALSE(platform::files::dir_search(d / "missing", "*", false, out));
  EXPECT_FALSE(platform::files::dir_search(d / "B.AP1", "*", false, out));
  EXPECT_EQ(out.size(), 1u);
}
