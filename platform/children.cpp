// Child processes over fork, exec, pipes and poll, and the relay of the
// stop signals. What runs between fork and exec uses only
// async-signal-safe calls; everything it needs is made before the fork.
#include "platform/children.h"

#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace platform {

namespace {

constexpr int channel_fd = 3;

volatile sig_atomic_t relay_sig = 0;
int wake_pipe[2] = {-1, -1};

void on_relay_signal(int sig) {
  const int saved = errno;
  if (relay_sig == 0) relay_sig = sig;
  const char b = 1;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &b, 1);
  errno = saved;
}

bool make_pipe(int fds[2], std::string &why) {
  if (pipe2(fds, O_CLOEXEC) == 0) return true;
  why = std::strerror(errno);
  return false;
}

void close_fd(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

bool start_self(const std::string &argv0, const std::vector<std::string> &words, const char *channel_env,
                child_process &c, std::string &why) {
  std::vector<std::string> args = {argv0};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string env_word = std::string(channel_env) + "=" + std::to_string(channel_fd);
  std::vector<char *> envp;
  const std::string prefix = std::string(channel_env) + "=";
  for (char **e = environ; e && *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) envp.push_back(*e);
  envp.push_back(env_word.data());
  envp.push_back(nullptr);
  static const char failed[] = "quor: cannot start the program again for the port\n";

  int out[2], err[2], chan[2];
  if (!make_pipe(out, why)) return false;
  if (!make_pipe(err, why)) {
    close(out[0]), close(out[1]);
    return false;
  }
  if (!make_pipe(chan, why)) {
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The channel first goes out of the way of the descriptors below.
    const int ch = fcntl(chan[1], F_DUPFD, 10);
    if (ch < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0 || dup2(ch, channel_fd) < 0) _exit(5);
    execve("/proc/self/exe", argv.data(), envp.data());
    environ = envp.data();
    execvp(argv[0], argv.data());
    (void)!write(2, failed, sizeof failed - 1);
    _exit(5);
  }
  const int saved = errno;
  close(out[1]), close(err[1]), close(chan[1]);
  if (pid < 0) {
    close(out[0]), close(err[0]), close(chan[0]);
    why = std::strerror(saved);
    return false;
  }
  c.pid = pid;
  c.out = out[0];
  c.err = err[0];
  c.channel = chan[0];
  return true;
}

int inherited_channel(const char *env) {
  const char *v = std::getenv(env);
  if (!v) return -1;
  char *end = nullptr;
  const long fd = std::strtol(v, &end, 10);
  unsetenv(env);
  struct stat st {};
  if (end == v || *end != '\0' || fd < 3 || fd > 1024 || fstat(static_cast<int>(fd), &st) != 0 ||
      !S_ISFIFO(st.st_mode))
    return -1;
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
}

void wait_input(const std::vector<int> &fds, int timeout_ms, std::vector<bool> &ready) {
  std::vector<pollfd> p;
  for (int fd : fds) p.push_back({fd, POLLIN, 0});
  ready.assign(fds.size(), false);
  if (poll(p.data(), p.size(), timeout_ms) <= 0) return;
  for (std::size_t i = 0; i < p.size(); ++i) ready[i] = p[i].fd >= 0 && p[i].revents != 0;
}

void read_input(int &fd, std::string &into) {
  if (fd < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
  }
  if (n > 0)
    into.append(buf, static_cast<std::size_t>(n));
  else
    close_fd(fd);
}

void wait_end(int pid, int &code, int &signal) {
  int st = 0;
  code = -1;
  signal = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return;
  if (WIFEXITED(st)) code = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) signal = WTERMSIG(st);
}

void send_signal(int pid, int sig) {
  if (pid > 0) kill(pid, sig);
}

int catch_relay_signals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = on_relay_signal;
  sigemptyset(&sa.sa_mask);
  // Writes of the output are taken up again; poll returns on a signal all
  // the same.
  sa.sa_flags = SA_RESTART;
  for (int sig : stop_signals()) sigaction(sig, &sa, nullptr);
  return wake_pipe[0];
}

int relayed_signal() {
  char buf[64];
  if (wake_pipe[0] >= 0)
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
  return relay_sig;
}

std::string signal_name(int sig) {
  const char *abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : std::to_string(sig);
}

}  // namespace platform
