// Child processes of the running program, for work that runs on several
// ports at once: the program started again with other words, its standard
// output, standard error and one channel of its own on pipes, waits on many
// descriptors, the child's end, and the stop signals a parent hands on to
// its children before it ends by them itself.
#pragma once
#include <string>
#include <vector>

namespace platform {

// A child started with start_self: the reading ends of the pipes of its
// standard output, its standard error and its channel (-1 once closed).
struct child_process {
  int pid = -1;
  int out = -1, err = -1, channel = -1;
};

// Starts the running program (/proc/self/exe, or `argv0` looked up in PATH
// where there is no /proc) with `words` after the program name, as a child
// in the parent's process group. Its standard input is the parent's; its
// standard output and error go to pipes; a third pipe is its descriptor 3,
// named to it by the environment variable `channel_env`. False, saying why.
bool start_self(const std::string &argv0, const std::vector<std::string> &words, const char *channel_env,
                child_process &c, std::string &why);

// The channel a parent handed down in the environment variable `env`: the
// descriptor, when it names an open pipe; -1 otherwise. The variable is
// removed, so that nothing this program starts inherits it.
int inherited_channel(const char *env);

// Waits until one of `fds` has input or was closed on the other side, a
// signal came, or `timeout_ms` passed (-1: no limit). `ready` tells which.
void wait_input(const std::vector<int> &fds, int timeout_ms, std::vector<bool> &ready);

// Appends what `fd` has to `into`. At the end of the input (or on an
// error) the descriptor is closed and set to -1.
void read_input(int &fd, std::string &into);

// Waits for the end of child `pid`: its exit code, or the signal that ended
// it (then `code` is -1).
void wait_end(int pid, int &code, int &signal);

void send_signal(int pid, int sig);

// From now on the stop signals (platform/signals.h) do not end the program:
// the first one that comes is kept, and each one wakes wait_input on the
// descriptor returned (which is to be among its `fds`).
int catch_relay_signals();
// The first signal caught, 0 while none came. Reading it empties the wake
// descriptor.
int relayed_signal();

// The name of a signal ("SIGINT"), or its number.
std::string signal_name(int sig);

}  // namespace platform
