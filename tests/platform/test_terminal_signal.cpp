// Runs a small program on the terminal backend inside tmux, kills it with
// SIGTERM and checks that the terminal is left in its original mode (echo
// and canonical input back). The program is this test binary itself,
// started again with QUOR_TERM_CHILD naming the directory to report in.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/compositor.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "tests/support/temp_dir.h"

namespace {

// The child: takes the terminal, draws, says it is ready and waits for
// keys until it is killed.
[[noreturn]] void run_child(const std::string &dir) {
  std::string err;
  if (!platform::use_terminal(err)) {
    files::write_file(dir + "ready", "error " + err + "\n");
    _exit(3);
  }
  platform::compositor &c = platform::the_compositor();
  int w = c.create(5, 30, 0x1F);
  c.show(w);
  c.write(w, 1, 2, "waiting for SIGTERM");
  c.flush();
  files::write_file(dir + "ready", std::to_string(getpid()) + "\n");
  alarm(120);  // never outlives a test that lost track of it
  for (;;) platform::read_key();
}

const int child_hook = [] {
  if (const char *d = std::getenv("QUOR_TERM_CHILD")) run_child(d);
  return 0;
}();

bool wait_for(const std::string &path) {
  for (int i = 0; i < 600; ++i) {
    if (files::file_exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string read(const std::string &path) {
  std::string s;
  files::read_file(path, s);
  return s;
}

bool has_word(const std::string &stty, const std::string &word) {
  // stty -a separates settings with blanks and line ends.
  for (std::size_t at = stty.find(word); at != std::string::npos; at = stty.find(word, at + 1)) {
    bool start = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n';
    std::size_t end = at + word.size();
    bool stop = end == stty.size() || stty[end] == ' ' || stty[end] == '\n' || stty[end] == ';';
    if (start && stop) return true;
  }
  return false;
}

TEST(terminal_signal, sigterm_under_tmux_leaves_the_terminal_as_it_was) {
  (void)child_hook;
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  temp_dir d;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string tmux = "tmux -f /dev/null -S '" + d.path() + "sock' ";
  const std::string script = "stty -a > '" + d.path() + "before'; QUOR_TERM_CHILD='" + d.path() +
                             "' LC_ALL=C.UTF-8 '" + self + "'; stty -a > '" + d.path() + "after'; sleep 60";
  std::string start = tmux + "new-session -d -x 100 -y 30 \"" + script + "\" 2>'" + d.path() + "tmux.err'";
  if (std::system(start.c_str()) != 0)
    GTEST_SKIP() << "tmux cannot run here: " << read(d.path() + "tmux.err");
  struct server_guard {
    std::string kill;
    ~server_guard() {
      if (std::system(kill.c_str()) != 0) {
      }
    }
  } guard{tmux + "kill-server >/dev/null 2>&1"};

  ASSERT_TRUE(wait_for(d.path() + "ready")) << "the program did not start";
  const std::string ready = read(d.path() + "ready");
  const pid_t pid = static_cast<pid_t>(std::atol(ready.c_str()));
  ASSERT_GT(pid, 0) << ready;

  // While it runs the pane is in the program's raw mode.
  std::string during_cmd = "stty -a -F \"$(" + tmux + "display -p '#{pane_tty}')\" > '" + d.path() + "during'";
  ASSERT_EQ(std::system(during_cmd.c_str()), 0);
  const std::string during = read(d.path() + "during");
  EXPECT_TRUE(has_word(during, "-echo")) << during;
  EXPECT_TRUE(has_word(during, "-icanon")) << during;

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const bool ended = wait_for(d.path() + "after");
  if (!ended) kill(pid, SIGKILL);
  ASSERT_TRUE(ended) << "the program did not end on SIGTERM";

  const std::string before = read(d.path() + "before");
  const std::string after = read(d.path() + "after");
  EXPECT_TRUE(has_word(before, "echo")) << before;
  EXPECT_TRUE(has_word(before, "icanon")) << before;
  EXPECT_TRUE(has_word(after, "echo")) << after;
  EXPECT_TRUE(has_word(after, "icanon")) << after;
  EXPECT_EQ(before, after);
}

}  // namespace
