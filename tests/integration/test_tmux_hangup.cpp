// quor in a real terminal that goes away in the middle of a write to the
// radio (the terminal window closed): the write stops as Esc stops it, the
// radio leaves access mode, and the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sim_child.h"
#include "tests/support/radio_log.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_types.h"
#include "tests/support/tmux_session.h"

namespace {

// A master of our own: two bytes in file 1, a byte in file 6.
const char master[] =
    "!  t fg vg  sg  num txt e  i  { def [min max ] }\n"
    "> 1  0  1  1 100 300  1   0   5   0 255\n"
    "> 1  0  1  1 101 300  1   0   6   0 255\n"
    "> 1  0  1  6 701 300  1   0   7   0 255\n";

bool gone(pid_t pid) {
  return poll_until([pid] { return kill(pid, 0) != 0 && errno == ESRCH; });
}

class TmuxHangup : public testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(TmuxHangup, ClosingTheTerminalDuringAWriteEndsTheAccessFirst) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string quor = std::string(QUOR_BIN_DIR) + "quor";
  temp_dir dir, radio;
  for (const char *name : {"QUOR.CFG", "QV_TXT.ENG"})
    std::filesystem::copy_file(std::string(QUOR_BIN_DIR) + name, dir / name);
  dir.put("QUOR_PAR.AP0", master);
  // The radio leaves the second parameter's first request unanswered: the
  // terminal goes while the program waits for the reply.
  sim_child sim(radio, {"--skip", "3", "--no-reply", "1"});
  dir.put("run.sh", "cd '" + dir.path() +
                        "'\n"
                        "echo $$ > pid\n"
                        "QUOR_HOME='" +
                        dir.path() + "' QUOR_COM1='" + sim.link() + "' TERM=" + GetParam() + " exec '" +
                        quor + "'\n");
  tmux_session t(dir, dir / "run.sh");
  ASSERT_TRUE(t.wait_for("5208364")) << t.screen();
  const pid_t pid = std::stoi(dir.get("pid"));

  // F6, Enter: files 1 and 6 are written.
  t.keys("F6");
  ASSERT_TRUE(t.wait_for("AP6")) << t.screen();
  t.keys("Enter");
  const std::vector<std::string> begun = {"access start", "write 600 0000", "write 100 05", "write 101 06"};
  ASSERT_EQ(logged_requests(sim.log_path(), begun.size()), begun);
  t.close();
  EXPECT_TRUE(gone(pid)) << "the program outlived its terminal";
  // The radio logs each request before it acknowledges it, and the program
  // waits for every acknowledgement: once the program is gone, everything
  // it asked is in the log, so a request for file 6 would show here.
  std::vector<std::string> want = begun;
  want.push_back("access end");
  EXPECT_EQ(logged_requests(sim.log_path(), want.size()), want) << "access end, and file 6 not written";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxHangup, terminal_types, terminal_test_name);
