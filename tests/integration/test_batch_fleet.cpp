// Fleet work from the shell: one set into two radios that keep their own
// identities, the backup taken before a write, the second look that
// catches a bit error, a stop signal in the middle of a write, the bytes a
// write sends against those of the screen's F6, and a terminal left alone.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <regex>
#include <thread>

#include "link/frame.h"
#include "link/link_state.h"
#include "tests/integration/fleet_run.h"

namespace {

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  platform::files::line_reader r(text);
  for (std::string_view l; r.next(l);) out.emplace_back(l);
  return out;
}

// The identity of a radio in its memory: call number bytes 716..719 and the
// bytes 720..725.
std::vector<int> identity(const fleet_radio &r) {
  std::vector<int> id;
  for (int a = 716; a <= 725; ++a) id.push_back(r.mem(a));
  return id;
}

// The identity add_radio gives a radio.
std::vector<int> identity_of(int ident, int first) {
  std::vector<int> id = {12, 0, ident >> 8, ident & 0xFF};
  for (int k = 0; k < 6; ++k) id.push_back(first + k);
  return id;
}

TEST_F(fleet_run, AShellLoopWritesOneSetAndEachRadioKeepsItsIdentity) {
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(3002, 31, 0x0202);
  const std::vector<int> id_a = identity_of(2001, 21), id_b = identity_of(3002, 31);
  const std::string set = put_set();
  keep_env("QUOR", quor_path());
  keep_env("SET", set);
  keep_env("BACKUPS", work / "backups");
  // The loop of the README.
  const quor_result q = wait_for(spawn(
      {"/bin/sh", "-c",
       "for radio in \"$@\"; do\n"
       "  \"$QUOR\" --write \"$SET\" --verify --keep 716,720-725 --backup \"$BACKUPS\" --port \"$radio\"\n"
       "  echo \"exit $?\"\n"
       "done",
       "sh", a.link(), b.link()}));
  ASSERT_EQ(q.code, 0) << q.err;
  int zeros = 0;
  for (const auto &l : lines_of(q.out)) zeros += l == "exit 0" ? 1 : 0;
  EXPECT_EQ(zeros, 2) << q.out << q.err;

  for (radio *r : {&a, &b}) {
    EXPECT_EQ(r->mem(10), 1) << "the set's value";
    EXPECT_EQ(r->mem(30), 7);
    EXPECT_EQ(r->mem(600) << 8 | r->mem(601), 4660);
  }
  EXPECT_EQ(identity(a), id_a);
  EXPECT_EQ(identity(b), id_b);

  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  const char *read_ids[] = {"257", "514"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(log[i][col_op], "write");
    EXPECT_EQ(log[i][col_set], set);
    EXPECT_EQ(log[i][col_files], "AP1,AP6");
    EXPECT_EQ(log[i][col_written], "4660");
    EXPECT_EQ(log[i][col_read], read_ids[i]) << "each radio's service ID before the write";
    EXPECT_EQ(log[i][col_result], "done");
    EXPECT_EQ(log[i][col_diffs], "0");
  }
}

TEST_F(fleet_run, WithoutKeepTheSetsIdentityIsWritten) {
  radio &a = add_radio(2001, 21, 0x0101);
  const quor_result q = quor({"--write", put_set(), "--files", "1", "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(identity(a), (std::vector<int>{12, 0, 0x0F, 0xA0, 40, 41, 42, 43, 44, 45}));
}

TEST_F(fleet_run, TheBackupReloadsAsTheRadioBeforeTheWrite) {
  radio &a = add_radio(2001, 21, 0x0101);
  const std::string set = put_set();
  const quor_result q = quor({"--write", set, "--backup", work / "backups", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto names = lines_of(q.out);
  ASSERT_EQ(names.size(), 2u) << q.out;
  const std::regex name(std::regex_replace(work / "backups/", std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                        "257-[0-9]{8}-[0-9]{6}\\.AP([16])");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(names[0], m, name)) << names[0];
  EXPECT_EQ(m[1], "1");
  ASSERT_TRUE(std::regex_match(names[1], m, name)) << names[1];
  EXPECT_EQ(m[1], "6");
  const std::string backup = names[0].substr(0, names[0].size() - 4);

  // A radio started as the first one was before the write agrees with it.
  radio &before = add_radio(2001, 21, 0x0101);
  quor_result c = quor({"--compare", backup, "--port", before.link()});
  EXPECT_EQ(c.code, 0) << c.out << c.err;
  EXPECT_EQ(c.out, "");
  // The written radio does not.
  c = quor({"--compare", backup, "--files", "1", "--port", a.link()});
  EXPECT_EQ(c.code, 4) << c.err;
  // A second backup in the same second does not overwrite the first.
  EXPECT_EQ(quor({"--write", set, "--files", "1", "--backup", work / "backups", "--port", a.link()}).code, 0);
  int files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(work / "backups")) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(fleet_run, WriteVerifyCatchesAByteSpoiledOnTheLine) {
  radio &a = add_radio(2001, 21, 7, {"--flip", "10"});
  const quor_result q =
      quor({"--write", put_set(), "--files", "1", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_TRUE(a.logged("# fault: bit error in the request"));
  EXPECT_EQ(q.out, "AP1\t10\t" + said(300) + "\t1\t0\n");
  EXPECT_TRUE(has(q.err, said(445) + " 1")) << q.err;
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "differences");
  EXPECT_EQ(log[0][col_diffs], "1");
}

TEST_F(fleet_run, ReadVerifyCatchesAByteSpoiledOnTheLineAndSavesNothing) {
  radio &a = add_radio(2001, 21, 7, {"--flip", "721"});
  std::filesystem::create_directories(work / "fleet");
  const std::string set = work / "fleet/car1";
  const quor_result q = quor({"--read", set, "--files", "1", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_TRUE(a.logged("# fault: bit error in the reply"));
  EXPECT_EQ(q.out, "AP1\t721\t" + said(315) + "\t23\t22\n") << "the first look, then the radio";
  EXPECT_TRUE(has(q.err, said(446))) << q.err;
  EXPECT_FALSE(work.has("fleet/car1.AP1"));
  EXPECT_EQ(log_records().at(0)[col_result], "differences");
  // Without the fault the same read is saved.
  radio &b = add_radio(2001, 21, 7);
  EXPECT_EQ(quor({"--read", set, "--files", "1", "--verify", "--port", b.link()}).code, 0);
  EXPECT_TRUE(work.has("fleet/car1.AP1"));
}

TEST_F(fleet_run, OnlyChangedWritesWhatTheRadioLacks) {
  radio &a = add_radio(2001, 21, 7);
  const std::string set = put_set();
  ASSERT_EQ(quor({"--write", set, "--files", "1", "--port", a.link()}).code, 0);
  work.put("fleet/van.AP1", std::string(fleet_ap1) + "> 1  30  1   8\n");
  const std::size_t before = a.requests().size();
  const quor_result q =
      quor({"--write", set, "--files", "1", "--only-changed", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(a.mem(30), 8);
  const auto requests = a.requests();
  std::vector<std::string> writes;
  for (std::size_t i = before; i < requests.size(); ++i)
    if (requests[i].rfind("write ", 0) == 0) writes.push_back(requests[i]);
  EXPECT_EQ(writes, (std::vector<std::string>{"write 600 1234", "write 30 08"}));
}

TEST_F(fleet_run, AStopSignalEndsTheWriteAfterTheCurrentParameter) {
  // Requests 1 and 2 are the access start and the word; 3 to 5 parameters
  // 10, 12 and 20; the reply to 30 stalls, and the signal comes then.
  radio &a = add_radio(2001, 21, 7, {"--skip", "5", "--stall", "1500"});
  const pid_t pid = spawn({quor_path(), "--write", put_set(), "--files", "1", "--port", a.link()});
  ASSERT_GT(pid, 0);
  bool stalled = false;
  for (int i = 0; i < 5000 && !stalled; ++i) {
    for (const auto &l : a.sim->log_lines()) stalled = stalled || l.rfind("# fault: stall", 0) == 0;
    if (!stalled) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(stalled);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const quor_result q = wait_for(pid);
  EXPECT_EQ(q.code, 2) << q.err;
  EXPECT_TRUE(has(q.err, said(444))) << q.err;
  EXPECT_EQ(a.mem(30), 7) << "the parameter being written was finished";
  EXPECT_EQ(a.mem(31), 5) << "the next one was not started";
  EXPECT_FALSE(a.logged("# incomplete frame dropped"));
  const auto frames = a.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().rfind("in  0a 30 7f", 0), 0u)
      << frames.back() << ": the last frame acknowledged the last reply";
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "stopped");
}

// The bytes on the line: --write sends the radio exactly what the screen's
// F6 sends for the same set and files.
TEST_F(fleet_run, WriteSendsTheBytesOfTheScreensF6) {
  radio &screen_radio = add_radio(2001, 21, 7);
  radio &batch_radio = add_radio(2001, 21, 7);
  const std::string set = put_set();
  work.put("fleet/van.AP3", ">10   1  1 \"NIGHT\" \"2099\"\n");

  // The screen program: -T starts with the write box open; Enter writes.
  keep_env("QUOR_COM1", screen_radio.link());
  set_seq(1);
  the_link.last_seq = 0;
  the_link.last_src = 0xFF;
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(667))) << b.dump();
    b.push_key(K_ENTER);
  });
  message(860);
  quit(false);
  ASSERT_TRUE(run_quor({"-T" + set}));

  const quor_result q = quor({"--write", set, "--port", batch_radio.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto by_screen = screen_radio.frames(), by_batch = batch_radio.frames();
  EXPECT_GT(by_batch.size(), 40u);
  EXPECT_EQ(by_batch, by_screen);

  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u) << "the screen's write is kept too";
  for (const auto &l : log) {
    EXPECT_EQ(l[col_op], "write");
    EXPECT_EQ(l[col_set], set);
    EXPECT_EQ(l[col_files], "AP1,AP3,AP6");
    EXPECT_EQ(l[col_written], "4660");
    EXPECT_EQ(l[col_result], "done");
  }
}

// The screen's compare keeps the number of differences it showed, and its
// service ID the word it read.
TEST_F(fleet_run, TheScreensCompareAndServiceIdAreKept) {
  radio &r = add_radio(2001, 21, 0x0101);
  ASSERT_EQ(quor({"--write", put_set(), "--port", r.link()}).code, 0);
  keep_env("QUOR_COM1", r.link());
  // Parameter 10 becomes 3 on the computer: one difference.
  edit_first('3');
  compare_showing_difference();
  key(K_F8);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(632))) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(true);
  ASSERT_TRUE(run_quor({"-L" + work / "fleet/van"}));
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1][col_op], "compare");
  EXPECT_EQ(log[1][col_diffs], "1");
  EXPECT_EQ(log[1][col_result], "differences");
  EXPECT_EQ(log[2][col_op], "service-id");
  EXPECT_EQ(log[2][col_read], "4660");
}

// With the terminal as its standard input, output and error, a command
// draws its progress line in place and leaves the terminal as it was, on
// every kind of terminal.
TEST_F(fleet_run, OnATerminalTheProgressLineIsDrawnInPlaceAndTheTerminalLeftAlone) {
  radio &r = add_radio(2001, 21, 7);
  std::filesystem::create_directories(work / "fleet");
  for (const char *term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    SCOPED_TRACE(term);
    keep_env("TERM", term);
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    std::string path = quor_path(), cmd = "--read", set = work / ("fleet/" + std::string(term)),
                files = "--files=6", opt = "--port", link = r.link();
    char *argv[] = {path.data(), cmd.data(), set.data(), files.data(), opt.data(), link.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&fa, slave, fd);
    posix_spawn_file_actions_addclose(&fa, master);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // What the terminal shows, until the program has ended.
    std::string shown;
    int st = 0;
    for (bool ended = false; !ended;) {
      ended = waitpid(pid, &st, WNOHANG) == pid;
      pollfd p{master, POLLIN, 0};
      while (poll(&p, 1, ended ? 0 : 20) > 0) {
        char buf[1024];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
      }
    }
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    close(slave);
    close(master);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << shown;
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "no escape sequence reached the terminal";
    const std::string line = "\r" + said(440) + " " + said(616) + "  [";
    EXPECT_TRUE(has(shown, line + "--------------------]  0/4")) << shown;
    EXPECT_TRUE(has(shown, line + "##########----------]  2/4")) << shown;
    EXPECT_TRUE(has(shown, line + "####################]  4/4")) << shown;
    EXPECT_TRUE(has(shown, set + ".AP6\r\n")) << shown;
  }
}

}  // namespace
