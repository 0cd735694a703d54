// The frame trace never holds a transfer up: with the trace switch on and a
// debug.dat that is a pipe (nobody reading it, or a reader that never
// reads), the exchange goes on without a trace.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/link_fixture.h"

namespace {

class trace_file : public link_fixture {};

TEST_F(trace_file, a_pipe_as_debug_dat_holds_nothing_up) {
  for (bool with_reader : {false, true}) {
    SCOPED_TRACE(with_reader ? "a reader that never reads" : "nobody reading");
    const std::string fifo = dir / "debug.dat";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    start();
    // In a child that may live ten seconds: a trace that waits fails.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(10);
      if (chdir(dir.path().c_str()) != 0) _exit(9);
      if (with_reader && open("debug.dat", O_RDONLY | O_NONBLOCK) < 0) _exit(8);
      the_rlink.port().state.trace_on = true;
      the_rlink.xfer_start();
      const std::uint8_t d[1] = {1};
      const int r = the_rlink.write_mem(0x10, d, 1);
      the_rlink.xfer_end();
      _exit(r == rl_done ? 0 : 1);
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(st)) << "the trace held the exchange up";
    EXPECT_EQ(WEXITSTATUS(st), 0);
    the_rlink.close_port();
    sim.reset();
  }
}

}  // namespace
