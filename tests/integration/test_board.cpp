// Several ports at once, the real program against radiosim on
// pseudo-terminals: three radios written at once through a pattern, a stop
// signal that every port obeys in order, a port that fails alone, one set
// per radio read, and the board drawn in place on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/console.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/poll_until.h"
#include "tests/support/wait_child.h"

namespace {

class board_run : public fleet_run {
 protected:
  // Links work/ports/p0, p1 ... to the radios, for a pattern to find.
  std::vector<std::string> linked_ports() {
    std::filesystem::create_directories(work / "ports");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < radios.size(); ++i) {
      out.push_back(work / ("ports/p" + std::to_string(i)));
      std::filesystem::create_symlink(radios[i]->link(), out.back());
    }
    return out;
  }

  // The summary lines: the last `n` lines of the output, split at tabs.
  static std::vector<std::vector<std::string>> summary(const quor_result &q, std::size_t n) {
    const auto lines = lines_of(q.out);
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = lines.size() >= n ? lines.size() - n : 0; i < lines.size(); ++i)
      out.push_back(tab_fields(lines[i]));
    return out;
  }
};

TEST_F(board_run, ThreeRadiosAreWrittenAtOnceThroughAPattern) {
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(3002, 31, 0x0202);
  radio &c = add_radio(4003, 41, 0x0303);
  const std::string set = put_set();
  const auto ports = linked_ports();
  // The manual's example, the test's ports in place of /dev/ttyUSB*.
  const quor_result q = quor({"--write", set, "--verify", "--keep", "716,720-725", "--backup", work / "backups",
                              "--port", work / "ports/p*"});
  ASSERT_EQ(q.code, 0) << q.out << q.err;
  expect_set_written(a, identity_of(2001, 21));
  expect_set_written(b, identity_of(3002, 31));
  expect_set_written(c, identity_of(4003, 41));

  const auto sum = summary(q, 3);
  ASSERT_EQ(sum.size(), 3u) << q.out;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sum[i].size(), 6u) << q.out;
    EXPECT_EQ(sum[i][0], ports[i]);
    EXPECT_EQ(sum[i][1], "done");
    EXPECT_EQ(sum[i][2], "0");
    EXPECT_EQ(sum[i][3], "0") << "compared after the write, no difference";
    EXPECT_EQ(sum[i][5], set);
  }
  // Every other line of the output is a backup's name after its port.
  for (const auto &l : lines_of(q.out))
    if (!has(l, "\tdone\t")) {
      EXPECT_TRUE(has(l, "\t" + work / "backups/")) << l;
    }

  // One log line per radio, each with the service ID read from it.
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  std::vector<std::string> read;
  for (const auto &rec : log) {
    EXPECT_EQ(rec[col_op], "write");
    EXPECT_EQ(rec[col_result], "done");
    read.push_back(rec[col_read]);
  }
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{"257", "514", "771"}));
}

// Ctrl-C on the terminal reaches the whole job; a kill reaches the parent
// alone, which hands it on. Either way every port finishes the parameter
// under way, ends the access and logs, and the parent ends by the signal.
TEST_F(board_run, AStopSignalStopsEveryPortInOrder) {
  struct stop_case {
    int sig;
    bool to_group;
    const char *what;
  };
  const stop_case cases[] = {{SIGINT, true, "Ctrl-C: SIGINT to the process group"},
                             {SIGTERM, false, "SIGTERM to the parent alone"}};
  for (const stop_case &k : cases) {
    SCOPED_TRACE(k.what);
    radios.clear();
    std::filesystem::remove(work / "service.log");
    // Requests 1 and 2 are the access start and the word; 3 to 5
    // parameters 10, 12 and 20; the reply to 30 stalls on every radio.
    for (int i = 0; i < 3; ++i) add_radio(2001 + i, 21 + 10 * i, 7, {"--skip", "8", "--stall", "2000"});
    std::vector<std::string> args = {quor_path(), "--write", put_set(), "--files", "1"};
    for (const auto &r : radios) args.insert(args.end(), {"--port", r->link()});
    const pid_t pid = spawn(args, -1, true);
    ASSERT_GT(pid, 0);
    const bool stalled = poll_until([&] {
      return std::all_of(radios.begin(), radios.end(), [](const auto &r) { return r->logged_start("# fault: stall"); });
    });
    ASSERT_EQ(kill(stalled && k.to_group ? -pid : pid, stalled ? k.sig : SIGKILL), 0);
    ASSERT_TRUE(stalled);
    const quor_result q = wait_for(pid);
    ASSERT_TRUE(WIFSIGNALED(last_status)) << q.out << q.err;
    EXPECT_EQ(WTERMSIG(last_status), k.sig);

    for (const auto &r : radios) {
      SCOPED_TRACE(r->link());
      EXPECT_EQ(r->mem(30), 7) << "the parameter under way was finished";
      EXPECT_EQ(r->mem(31), 5) << "the next one was not started";
      const auto req = r->requests();
      ASSERT_FALSE(req.empty());
      EXPECT_EQ(req.back(), "access end");
    }
    const auto log = log_records();
    ASSERT_EQ(log.size(), 3u);
    for (const auto &rec : log) EXPECT_EQ(rec[col_result], "stopped");
    const auto sum = summary(q, 3);
    ASSERT_EQ(sum.size(), 3u) << q.out;
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_GE(sum[i].size(), 3u) << q.out;
      EXPECT_EQ(sum[i][0], radios[i]->link());
      EXPECT_EQ(sum[i][1], "stopped");
      EXPECT_EQ(sum[i][2], "2");
    }
  }
}

TEST_F(board_run, APortThatDoesNotExistFailsAloneAndTheOthersFinish) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(3002, 31, 8);
  const std::string missing = work / "no-such-port";
  const quor_result q =
      quor({"--write", put_set(), "--files", "1", "--port", a.link(), "--port", missing, "--port", b.link()});
  EXPECT_EQ(q.code, 1) << "the worst of the ports' codes\n" << q.out << q.err;
  EXPECT_EQ(a.mem(30), 7);
  EXPECT_EQ(b.mem(30), 7);
  const auto sum = summary(q, 3);
  ASSERT_EQ(sum.size(), 3u) << q.out;
  const std::vector<std::vector<std::string>> want = {
      {a.link(), "done", "0"}, {missing, "no-answer", "1"}, {b.link(), "done", "0"}};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_GE(sum[i].size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sum[i].begin(), sum[i].begin() + 3), want[i]);
  }
  // Every line of the error output starts with its port; the missing
  // port's messages are its own.
  bool named = false;
  for (const auto &l : lines_of(q.err)) {
    bool ported = false;
    for (const std::string &p : {a.link(), missing, b.link()})
      ported = ported || l.rfind(p + ": ", 0) == 0 || l.rfind(p + "  ", 0) == 0;
    EXPECT_TRUE(ported) << l;
    named = named || l.rfind(missing + ": quor: ", 0) == 0;
  }
  EXPECT_TRUE(named) << q.err;
}

TEST_F(board_run, ReadingSeveralRadiosSavesOneSetEach) {
  add_radio(2001, 21, 7);
  add_radio(3002, 31, 8);
  const auto ports = linked_ports();
  std::filesystem::create_directories(work / "fleet");
  const std::string set = work / "fleet/van";
  const quor_result q = quor({"--read", set, "--files", "6", "--port", work / "ports/p*"});
  ASSERT_EQ(q.code, 0) << q.out << q.err;
  for (const char *name : {"p0", "p1"}) {
    const std::string base = set + "-" + name;
    EXPECT_TRUE(std::filesystem::exists(base + ".AP6")) << base;
    EXPECT_TRUE(has(q.out, work / "ports/" + name + "\tdone\t0\t-\t")) << q.out;
    EXPECT_TRUE(has(q.out, "\t" + base + "\n")) << q.out;
  }
  EXPECT_FALSE(std::filesystem::exists(set + ".AP6"));
}

// On a terminal the board is drawn in place, one line per port; where the
// terminal cannot move its cursor, plain lines, each starting with its port.
TEST_F(board_run, OnATerminalTheBoardIsDrawnInPlace) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(3002, 31, 8);
  std::filesystem::create_directories(work / "fleet");
  for (const std::string term : {"xterm-256color", "tmux-256color", "screen-256color", "linux", "dumb"}) {
    SCOPED_TRACE(term);
    keep_env("TERM", term);
    int master = -1, slave = -1;
    winsize size{25, 200, 0, 0};  // wide enough for the whole of every line
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    const std::string set = work / ("fleet/" + term);
    const pid_t pid =
        spawn({quor_path(), "--read", set, "--files=6", "--port", a.link(), "--port", b.link()}, slave, false, true);
    ASSERT_GT(pid, 0);
    std::string shown;
    int st = 0;
    const bool ended = poll_until(
        [&] {
          const bool gone = waitpid(pid, &st, WNOHANG) == pid;
          pollfd p{master, POLLIN, 0};
          char buf[1024];
          for (ssize_t n = 0; poll(&p, 1, 0) > 0 && (n = read(master, buf, sizeof buf)) > 0;)
            shown.append(buf, static_cast<std::size_t>(n));
          return gone;
        },
        30000, 20);
    if (!ended) {
      kill(pid, SIGKILL);
      wait_child(pid);
    }
    close(slave);
    close(master);
    ASSERT_TRUE(ended) << shown;
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << shown;
    const std::string label = said(txt_reading) + " " + said(txt_set_files + 5);
    if (term == "dumb") {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
      for (const radio *r : {&a, &b})
        EXPECT_TRUE(has(shown, r->link() + "  " + label + "  4/4  ")) << shown;
    } else {
      // Both lines drawn again from the top of the board, each cleared
      // first; the last drawing shows both ports done.
      const std::string up = platform::cursor_up(2), clear = platform::clear_line();
      EXPECT_TRUE(has(shown, up + clear + a.link() + "  " + label + "  [")) << shown;
      const auto last = shown.rfind(up);
      ASSERT_NE(last, std::string::npos) << shown;
      const std::string board = shown.substr(last + up.size());
      std::size_t at = 0;
      for (const radio *r : {&a, &b}) {
        ASSERT_EQ(board.find(clear + r->link(), at), at) << board;
        const std::string row = board.substr(at, board.find('\n', at) - at);
        EXPECT_TRUE(has(row, label + "  [####################]  4/4  ")) << row;
        EXPECT_TRUE(has(row, "  done\r")) << row;
        at += row.size() + 1;
      }
    }
  }
}

// A pattern that matches nothing is a mistake in the command: nothing runs.
TEST_F(batch_run, APatternThatMatchesNoPortEndsWithExit5) {
  radio &a = add_radio(2001, 21, 7);
  const quor_result q = quor({"--write", put_set(), "--port", work / "ports/ttyUSB*", "--port", a.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_no_port_matches) + " " + work / "ports/ttyUSB*")) << q.err;
  EXPECT_EQ(q.out, "");
  EXPECT_TRUE(a.frames().empty()) << "no radio was touched";
}

}  // namespace
