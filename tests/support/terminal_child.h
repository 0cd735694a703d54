// Test scaffolding: the end of a child process that writes to a
// pseudo-terminal, with what it showed there.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/poll_until.h"
#include "tests/support/wait_child.h"

// Waits up to `limit_ms` for child `pid` to end, adding to `shown` what it
// writes to the terminal whose other end is `master` (no terminal when
// `master` is below 0); a child still running then is killed. True when it
// ended by itself, its wait status in `status`.
inline bool end_of_child(pid_t pid, int master, std::string &shown, int &status, int limit_ms) {
  const bool ended = poll_until(
      [&] {
        const bool gone = waitpid(pid, &status, WNOHANG) == pid;
        pollfd p{master, POLLIN, 0};
        char buf[1024];
        for (ssize_t n = 0; master >= 0 && poll(&p, 1, 0) > 0 && (n = read(master, buf, sizeof buf)) > 0;)
          shown.append(buf, static_cast<std::size_t>(n));
        return gone;
      },
      limit_ms, 20);
  if (!ended) {
    kill(pid, SIGKILL);
    wait_child(pid);
  }
  return ended;
}
