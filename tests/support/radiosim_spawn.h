// Starting radiosim as a child process, shared by the tests and the
// benchmarks: its standard output on a pipe, the device it prints first.
#pragma once
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

// Starts radiosim with the arguments, its standard output (and error, with
// `both`) on a pipe whose reading end lands in `out`. The child's pid, or -1.
inline pid_t spawn_radiosim(std::vector<std::string> args, bool both, int &out) {
  args.insert(args.begin(), std::string(QUOR_BIN_DIR) + "radiosim");
  std::vector<char *> argv;
  for (auto &w : args) argv.push_back(w.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (both) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  out = fds[0];
  return pid;
}

// Starts radiosim and reads the device name it prints on its first line
// (empty when it gave up before). The child's pid, or -1.
inline pid_t start_radiosim(std::vector<std::string> args, std::string &device) {
  int out = -1;
  const pid_t pid = spawn_radiosim(std::move(args), false, out);
  if (pid < 0) return -1;
  device.clear();
  char c;
  while (read(out, &c, 1) == 1 && c != '\n') device += c;
  close(out);
  return pid;
}
