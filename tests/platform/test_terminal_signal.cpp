// Runs a small program on the terminal backend inside tmux, ends it by
// signals and by a crash and checks that the terminal is left in its
// original mode (echo and canonical input back). The program is this test
// binary itself, started again with QUOR_TERM_CHILD naming the directory
// to report in.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/compositor.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_types.h"

namespace {

// The child: takes the terminal, draws, says it is ready and logs every
// key it reads; the key 'c' makes it crash.
[[noreturn]] void run_child(const std::string &dir) {
  std::string err;
  if (!platform::use_terminal(platform::environment::of_process(), err)) {
    platform::files::write_file(dir + "ready", "error " + err + "\n");
    _exit(3);
  }
  platform::compositor &c = platform::the_compositor();
  int w = c.create(5, 30, 0x1F);
  c.show(w);
  c.write(w, 1, 2, "waiting for a signal");
  c.flush();
  platform::files::write_file(dir + "ready", std::to_string(getpid()) + "\n");
  alarm(120);  // never outlives a test that lost track of it
  for (;;) {
    std::uint16_t k = platform::read_key();
    platform::files::append_file(dir + "keys", std::to_string(k) + "\n");
    if (k == 'c') __builtin_trap();
  }
}

const int child_hook = [] {
  if (const char *d = std::getenv("QUOR_TERM_CHILD")) run_child(d);
  return 0;
}();

std::string read(const std::string &path) {
  std::string s;
  platform::files::read_file(path, s);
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

int sh(const std::string &cmd) { return std::system(cmd.c_str()); }

// One tmux server on a private socket, removed with the object.
class tmux_server {
 public:
  explicit tmux_server(const temp_dir &d) : tmux_("tmux -f /dev/null -S '" + d.path() + "sock' ") {}
  ~tmux_server() { sh(tmux_ + "kill-server >/dev/null 2>&1"); }
  const std::string &cmd() const { return tmux_; }

 private:
  std::string tmux_;
};

// Starts the child in a new tmux session `name`, reporting in `dir`, under
// terminal type `term` (empty: the one tmux gives its panes). Returns its
// pid, 0 when tmux cannot run, -1 when the child did not start.
pid_t start_child(const tmux_server &t, const std::string &name, const std::string &dir, std::string &why,
                  const std::string &term = "") {
  sh("mkdir -p '" + dir + "'");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // "after" appears only once complete: the test waits for it by name.
  const std::string term_word = term.empty() ? "" : "TERM=" + term + " ";
  const std::string script = "stty -a > '" + dir + "before'; " + term_word + "QUOR_TERM_CHILD='" + dir +
                             "' LC_ALL=C.UTF-8 '" + self + "'; stty -a > '" + dir + "after.part'; mv '" +
                             dir + "after.part' '" + dir + "after'; sleep 60";
  if (sh(t.cmd() + "new-session -d -s " + name + " -x 100 -y 30 \"" + script + "\" 2>'" + dir +
         "tmux.err'") != 0) {
    why = read(dir + "tmux.err");
    return 0;
  }
  if (!poll_until([&] { return platform::files::file_exists(dir + "ready"); })) return -1;
  const std::string ready = read(dir + "ready");
  why = ready;
  pid_t pid = static_cast<pid_t>(std::atol(ready.c_str()));
  return pid > 0 ? pid : -1;
}

std::string pane_mode(const tmux_server &t, const std::string &name, const std::string &dir) {
  sh("stty -a -F \"$(" + t.cmd() + "display -p -t " + name + " '#{pane_tty}')\" > '" + dir + "during'");
  return read(dir + "during");
}

class terminal_signal_as : public ::testing::TestWithParam<const char *> {};

TEST_P(terminal_signal_as, every_way_out_under_tmux_leaves_the_terminal_as_it_was) {
  (void)child_hook;
  if (sh("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  temp_dir d;
  tmux_server t(d);
  struct way {
    const char *name;
    int sig;  // 0: a crash, set off by typing 'c'
  };
  const way ways[] = {{"term", SIGTERM}, {"hup", SIGHUP},   {"int", SIGINT},
                      {"quit", SIGQUIT}, {"segv", SIGSEGV}, {"crash", 0}};
  for (const way &w : ways) {
    SCOPED_TRACE(w.name);
    const std::string dir = d.path() + w.name + "/";
    std::string why;
    pid_t pid = start_child(t, w.name, dir, why, GetParam());
    if (pid == 0) GTEST_SKIP() << "tmux cannot run here: " << why;
    ASSERT_GT(pid, 0) << "the program did not start: " << why;

    // While it runs the pane is in the program's raw mode.
    const std::string during = pane_mode(t, w.name, dir);
    EXPECT_TRUE(has_word(during, "-echo")) << during;
    EXPECT_TRUE(has_word(during, "-icanon")) << during;

    if (w.sig != 0) {
      ASSERT_EQ(kill(pid, w.sig), 0);
    } else {
      ASSERT_EQ(sh(t.cmd() + "send-keys -t " + w.name + " c"), 0);
    }
    const bool ended = poll_until([&] { return platform::files::file_exists(dir + "after"); });
    if (!ended) kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "the program did not end";

    const std::string before = read(dir + "before");
    const std::string after = read(dir + "after");
    EXPECT_TRUE(has_word(before, "echo")) << before;
    EXPECT_TRUE(has_word(before, "icanon")) << before;
    EXPECT_EQ(before, after);
  }
}

INSTANTIATE_TEST_SUITE_P(terminals, terminal_signal_as, terminal_types, terminal_test_name);

TEST(terminal_signal, ctrl_c_is_a_key_not_a_signal) {
  if (sh("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  temp_dir d;
  tmux_server t(d);
  const std::string dir = d.path() + "ctrlc/";
  std::string why;
  pid_t pid = start_child(t, "ctrlc", dir, why);
  if (pid == 0) GTEST_SKIP() << "tmux cannot run here: " << why;
  ASSERT_GT(pid, 0) << "the program did not start: " << why;
  ASSERT_EQ(sh(t.cmd() + "send-keys -t ctrlc C-c x"), 0);
  ASSERT_TRUE(poll_until([&] { return read(dir + "keys") == "3\n120\n"; })) << read(dir + "keys");
  EXPECT_EQ(kill(pid, 0), 0) << "still running";
  EXPECT_FALSE(platform::files::file_exists(dir + "after"));
  kill(pid, SIGTERM);
  EXPECT_TRUE(poll_until([&] { return platform::files::file_exists(dir + "after"); }));
}

}  // namespace
