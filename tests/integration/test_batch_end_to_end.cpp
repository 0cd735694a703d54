// The commands without the screen as the real program, against radiosim on
// pseudo-terminals, where only the whole can show it: a shell loop that
// writes one set into two radios, each keeping its identity, a real stop
// signal in the middle of a write, and the progress line on a terminal that
// is left alone.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>

#include "engine/tran_report.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/poll_until.h"
#include "tests/support/terminal_child.h"
#include "tests/support/wait_child.h"

namespace {

TEST_F(fleet_run, AShellLoopWritesOneSetAndEachRadioKeepsItsIdentity) {
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(3002, 31, 0x0202);
  const std::vector<int> id_a = identity_of(2001, 21), id_b = identity_of(3002, 31);
  // AP1 alone: the kept identity is read, the set written and checked.
  const std::string set = put_set("van", fleet_ap1, "");
  keep_env("QUOR", quor_path());
  keep_env("SET", set);
  // The loop of the README, without the backup, which costs a transfer
  // more and is seen in-process.
  const quor_result q =
      wait_for(spawn({"/bin/sh", "-c",
                      "for radio in \"$@\"; do\n"
                      "  \"$QUOR\" --write \"$SET\" --verify --keep 716,720-725 --port \"$radio\"\n"
                      "  echo \"exit $?\"\n"
                      "done",
                      "sh", a.link(), b.link()}));
  ASSERT_EQ(q.code, 0) << q.err;
  int zeros = 0;
  for (const auto &l : lines_of(q.out)) zeros += l == "exit 0" ? 1 : 0;
  EXPECT_EQ(zeros, 2) << q.out << q.err;

  expect_set_written(a, id_a);
  expect_set_written(b, id_b);

  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(log[i][col_op], "write");
    EXPECT_EQ(log[i][col_set], set);
    EXPECT_EQ(log[i][col_files], "AP1");
    EXPECT_EQ(log[i][col_written], "4660") << "the service ID each radio got";
    EXPECT_EQ(log[i][col_result], "done");
    EXPECT_EQ(log[i][col_diffs], "0");
  }
}

TEST_F(fleet_run, AStopSignalEndsTheWriteAfterTheCurrentParameter) {
  // Requests 1 to 3 read the radio's identity (access start, parameter 20,
  // access end); 4 and 5 are the access start and the word; 6 to 8
  // parameters 10, 12 and 20; the reply to 30 stalls, and the signal comes
  // then.
  radio &a = add_radio(2001, 21, 7, {"--skip", "8", "--stall", "1500"});
  const pid_t pid = spawn({quor_path(), "--write", put_set(), "--files", "1", "--port", a.link()});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(poll_until([&] { return a.logged_start("# fault: stall"); }, 10000));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const quor_result q = wait_for(pid);
  expect_stopped_after_parameter_30(q, a);
  EXPECT_EQ(q.signal, SIGINT) << "the command ends by the signal";
}

// With the terminal as its standard input, output and error, a command
// draws its progress line in place and leaves the terminal as it was, on
// every kind of terminal.
TEST_F(fleet_run, OnATerminalTheProgressLineIsDrawnInPlaceAndTheTerminalLeftAlone) {
  radio &r = add_radio(2001, 21, 7);
  std::filesystem::create_directories(work / "fleet");
  for (const std::string term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    SCOPED_TRACE(term);
    keep_env("TERM", term);
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);  // the program has the terminal's other end only
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const std::string set = work / ("fleet/" + term);
    const pid_t pid = spawn({quor_path(), "--read", set, "--files=6", "--port", r.link()}, slave);
    ASSERT_GT(pid, 0);
    // What the terminal shows, until the program has ended.
    std::string shown;
    int st = 0;
    const bool ended = end_of_child(pid, master, shown, st, 30000);
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    close(slave);
    close(master);
    ASSERT_TRUE(ended) << shown;
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << shown;
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "no escape sequence reached the terminal";
    const std::string line = "\r" + said(txt_reading) + " " + said(txt_set_files + 5) + "  [";
    EXPECT_TRUE(has(shown, line + "--------------------]  0/4")) << shown;
    EXPECT_TRUE(has(shown, line + "##########----------]  2/4")) << shown;
    EXPECT_TRUE(has(shown, line + "####################]  4/4")) << shown;
    EXPECT_TRUE(has(shown, set + ".AP6\r\n")) << shown;
  }
}

// Ctrl-C in a shell loop over two radios, while the first is written: the
// terminal's SIGINT reaches the whole loop; the command ends the access,
// logs the stop and ends by SIGINT, so the shell stops and the second radio
// is never touched.
TEST_F(fleet_run, CtrlCInAShellLoopStopsTheLoop) {
  radio &a = add_radio(2001, 21, 7, {"--skip", "8", "--stall", "1500"});
  radio &b = add_radio(3002, 31, 7);
  keep_env("QUOR", quor_path());
  keep_env("SET", put_set());
  // A process group of its own, as a shell's job has: the signal goes to
  // the group, as the terminal sends it.
  const pid_t pid = spawn({"/usr/bin/setsid", "/bin/bash", "-c",
                           "for radio in \"$@\"; do\n"
                           "  \"$QUOR\" --write \"$SET\" --files 1 --port \"$radio\"\n"
                           "  echo \"exit $?\"\n"
                           "done",
                           "bash", a.link(), b.link()});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(poll_until([&] { return a.logged_start("# fault: stall"); }, 10000));
  ASSERT_EQ(kill(-pid, SIGINT), 0);
  const quor_result q = wait_for(pid);
  EXPECT_EQ(q.signal, SIGINT) << "the loop ended by Ctrl-C: " << q.out << q.err;
  EXPECT_FALSE(has(q.out, "exit")) << q.out;
  EXPECT_EQ(a.requests().back(), "access end");
  EXPECT_TRUE(b.frames().empty()) << "the second radio is untouched";
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "stopped");
}

// A standard output that cannot be written is said, and the command fails.
TEST_F(fleet_run, AStandardOutputThatCannotBeWrittenFails) {
  radio &r = add_radio(2001, 21, 7);
  const std::vector<std::vector<std::string>> cases = {
      {"--service-id", "--port", r.link()}, {"--log", "3"}, {"--help"}, {"-V"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c[0]);
    std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", quor_path()};
    args.insert(args.end(), c.begin(), c.end());
    const quor_result q = wait_for(spawn(args));
    EXPECT_EQ(q.code, 5) << q.err;
    EXPECT_TRUE(has(q.err, "No space left on device")) << q.err;
  }
}

// A write's backup names go out before anything is written: an output that
// cannot take them stops the write, so that no radio is written whose
// backup nobody could find; the access ends and the stop is logged.
TEST_F(fleet_run, ABackupWhoseNamesCannotBePrintedStopsTheWrite) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set();
  const quor_result q = wait_for(spawn({"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", quor_path(), "--write",
                                        set, "--backup", work / "backups", "--port", r.link()}));
  EXPECT_EQ(q.code, out_stopped) << q.err;
  EXPECT_TRUE(has(q.err, "No space left on device")) << q.err;
  const std::vector<std::string> requests = r.requests();
  ASSERT_FALSE(requests.empty());
  // The reads of the backup select the bank of AP6 (address 1); nothing
  // else is written, the service ID at 600 first of all.
  for (const std::string &w : requests)
    EXPECT_TRUE(w.rfind("write", 0) != 0 || w.rfind("write 1 ", 0) == 0) << "written: " << w;
  EXPECT_EQ(requests.back(), "access end");
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "stopped");
}

// A misspelt command is refused by name with exit 5, and the screen never
// opens, on a terminal or without one; the screen's own switches and -h
// still work.
TEST_F(fleet_run, AMisspeltCommandIsRefusedWithoutTheScreen) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "without a terminal");
    int master = -1, slave = -1;
    if (terminal) {
      ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
      fcntl(master, F_SETFD, FD_CLOEXEC);
    }
    const pid_t pid = spawn({quor_path(), "--wirte", "x", "--port", "/dev/null"}, slave);
    ASSERT_GT(pid, 0);
    std::string shown;
    int st = 0;
    const bool ended = end_of_child(pid, master, shown, st, 10000);
    if (terminal) {
      close(slave);
      close(master);
    } else {
      shown = work.get(err_file.substr(work.path().size()));
    }
    ASSERT_TRUE(ended) << "the screen opened: " << shown;
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 5) << shown;
    EXPECT_TRUE(has(shown, said(txt_unknown_option) + " --wirte")) << shown;
    EXPECT_TRUE(has(shown, said(txt_did_you_mean) + " --write?")) << shown;
  }
  for (const char *word : {"-h", "--help", "-V", "--version"}) {
    const quor_result q = quor({word});
    EXPECT_EQ(q.code, 0) << word << ": " << q.err;
    EXPECT_FALSE(q.out.empty()) << word;
  }
  EXPECT_EQ(quor({"--version"}).out, "quor 2.17 Service\n");
}

// A port another program holds is said once, by its reason alone: no
// progress line before it, no word of a radio that does not answer.
TEST_F(fleet_run, ABusyPortIsSaidOnceByItsReason) {
  radio &r = add_radio(2001, 21, 7);
  const int held = ::open(r.link().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string set = put_set();
  const std::vector<std::vector<std::string>> cases = {{"--write", set},
                                                       {"--read", work / "fleet/new"},
                                                       {"--compare", set},
                                                       {"--service-id"}};
  for (std::vector<std::string> c : cases) {
    SCOPED_TRACE(c[0]);
    c.insert(c.end(), {"--port", r.link()});
    const quor_result q = quor(c);
    EXPECT_NE(q.code, 0);
    EXPECT_EQ(q.out, "");
    const auto lines = lines_of(q.err);
    ASSERT_EQ(lines.size(), 1u) << q.err;
    EXPECT_TRUE(has(lines[0], r.link() + ": busy")) << q.err;
    EXPECT_FALSE(has(q.err, said(txt_no_answer))) << q.err;
  }
  ::close(held);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_FALSE(work.has("fleet/new.AP1"));
}

}  // namespace
