// Test scaffolding: the end of a child process the test started.
#pragma once
#include <sys/wait.h>

#include <cerrno>

// Waits for child `pid`, again after a signal interrupts the wait; its wait
// status, or -1 when it cannot be waited for.
inline int wait_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}
