// Pseudo-terminal line of the simulated radio and its exit on signals.
#include "platform/serial_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace platform {

// Creates a pseudo-terminal pair, optionally publishes the slave under a symbolic link, and moves
// bytes through the master with poll. open() comes first, since link() points at the name it finds
// and the transfer calls use its master descriptor. Normal teardown happens in the destructor,
// while exit_on_signals covers sudden exits, where destructors don't run, by keeping its own copy
// of the link path.
pty_line::~pty_line() {
  if (!link_.empty()) ::unlink(link_.c_str());
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

// A failure part way leaves the descriptors opened so far in the members, and the destructor
// closes them.
int pty_line::open() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error_ = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return 1;
  }
  char buf[128];
  if (::ptsname_r(master_, buf, sizeof buf) != 0) {
    error_ = "cannot name the pseudo-terminal";
    return 1;
  }
  name_ = buf;
  slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    error_ = "cannot open " + name_ + ": " + std::strerror(errno);
    return 1;
  }
  // Raw before anything is sent: no echo, no line editing, no CR/LF changes.
  termios t{};
  if (::tcgetattr(slave_, &t) != 0) {
    error_ = "cannot read the line settings of " + name_;
    return 1;
  }
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  // With both at zero, a read on the slave returns at once, even with nothing to deliver.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  if (::tcsetattr(slave_, TCSANOW, &t) != 0) {
    error_ = "cannot set the line of " + name_ + " raw";
    return 1;
  }
  // Non-blocking mode makes a full line show up as EAGAIN in write_all, which then polls instead
  // of hanging in write.
  int fl = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, fl | O_NONBLOCK);
  return 0;
}

int pty_line::link(const std::string &path) {
  struct stat st {};
  // lstat looks at the link itself, so a stale link whose device is gone is still found and
  // replaced.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error_ = "cannot make the link " + path + ": something other than a link stands there";
      return 1;
    }
    ::unlink(path.c_str());
  }
  if (::symlink(name_.c_str(), path.c_str()) != 0) {
    error_ = "cannot make the link " + path + ": " + std::strerror(errno);
    return 1;
  }
  link_ = path;
  return 0;
}

int pty_line::read_some(std::uint8_t *buf, std::size_t cap, std::int64_t deadline) {
  for (;;) {
    int wait = -1;
    if (deadline >= 0) {
      std::int64_t left = deadline - monotonic_ms();
      // At time 1380, a deadline of 1500 gives a wait of 120; a passed deadline gives 0, which
      // still collects input already there.
      wait = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    pollfd p{master_, POLLIN, 0};
    int r = ::poll(&p, 1, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) {
      // Only a zero wait counts as the time-out; after a longer one the loop works out the
      // remaining time again, so a wait cut to INT_MAX doesn't end early.
      if (wait == 0) return 0;
      continue;
    }
    ssize_t n = ::read(master_, buf, cap);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0 && errno == EIO) {
      // No slave is open (cannot happen while we hold ours); wait a little.
      pause_ms(5);
      continue;
    }
    return -1;
  }
}

int pty_line::write_all(const std::uint8_t *data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(master_, data + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    return 1;
  }
  return 0;
}

namespace {
char exit_link[4096];

// _exit skips destructors and atexit handlers, so the link must be removed here, using only
// async-signal-safe calls.
extern "C" void exit_now(int) {
  if (exit_link[0]) ::unlink(exit_link);
  ::_exit(0);
}
}  // namespace

void exit_on_signals(const std::string &link_path, bool with_parent) {
  // The path is copied before the handlers are installed, so a signal never meets a half-filled
  // buffer.
  std::size_t n = std::min(link_path.size(), sizeof exit_link - 1);
  std::memcpy(exit_link, link_path.data(), n);
  exit_link[n] = 0;
  struct sigaction sa {};
  sa.sa_handler = exit_now;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
  if (with_parent) {
    // Read before prctl for the comparison below: a parent that has already ended triggers no
    // death signal.
    pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) exit_now(0);  // the parent went before prctl
  }
}

}  // namespace platform
