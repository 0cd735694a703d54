// destchk, run as a program with a controlled environment: its exit code
// for the values of DESTPATH, and its silence.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// Starts the destchk program as a child process and checks its exit code and its output.
// run_destchk builds the environment and the arguments, spawns the program with both output
// streams on one pipe, reads that pipe to its end and then collects the exit status. A code still
// at -1 means that the program did not start or did not exit normally, which no test takes for an
// expected 0 or 1.
struct outcome {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs destchk with only the environment given (DESTPATH set to `dest`
// when present) and the arguments `args`.
outcome run_destchk(const std::optional<std::string> &dest, std::vector<std::string> args = {}) {
  const std::string prog = std::string(QUOR_BIN_DIR) + "destchk";
  std::vector<std::string> env_s = {"PATH=/usr/bin:/bin", "LANG=C"};
  if (dest) env_s.push_back("DESTPATH=" + *dest);
  std::vector<char *> envp, argv;
  // envp points into the strings of env_s, so nothing may be added to env_s after this loop.
  for (auto &s : env_s) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string prog_arg = prog;
  argv.push_back(prog_arg.data());
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec drops both pipe ends in the child; its copies at 1 and 2 stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // While the parent holds a write end, the read loop would not see the end of the output.
  close(fds[1]);
  outcome out;
  if (rc != 0) {
    close(fds[0]);
    return out;
  }
  char buf[256];
  for (;;) {
    // Reading comes before waitpid because a child that fills the pipe would block and not exit.
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.output.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) out.code = WEXITSTATUS(status);
  return out;
}

}  // namespace

TEST(Destchk, ExitCodeTellsWhetherDestpathEndsWithABackslash) {
  struct {
    std::optional<std::string> dest;
    int code;
  } cases[] = {
      {"C:\\QUOR\\", 0},   {"C:\\QUOR", 1},    {"C:\\", 0}, {"\\", 0},         {"C:/QUOR/", 1},
      {"/opt/quor/", 1},   {"C:\\QUOR\\ ", 1},  // trailing blank, not trimmed
      {"C:\\QUOR\\\t", 1}, {"\\\\", 0},        {"", 1},     {std::nullopt, 1},
  };
  for (const auto &c : cases) {
    const outcome o = run_destchk(c.dest);
    const std::string shown = c.dest ? "'" + *c.dest + "'" : "unset";
    EXPECT_EQ(o.code, c.code) << shown;
    EXPECT_EQ(o.output, "") << shown;
  }
}

TEST(Destchk, ArgumentsAreIgnored) {
  EXPECT_EQ(run_destchk("C:\\QUOR\\", {"C:\\QUOR", "-h"}).code, 0);
  EXPECT_EQ(run_destchk("C:\\QUOR", {"C:\\QUOR\\"}).code, 1);
  // The variable's text given as an argument must not stand in for the environment.
  EXPECT_EQ(run_destchk(std::nullopt, {"DESTPATH=C:\\"}).code, 1);
}
