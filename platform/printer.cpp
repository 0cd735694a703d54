// Print destinations: the spooler for the printer names, a file otherwise.
#include "platform/printer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char &c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string errno_words(int e) { return std::strerror(e); }

print_reason spooler(print_fault f, std::string detail = "") { return {f, "", std::move(detail)}; }

// How long one wait for the destination lasts before the stop check is
// asked again.
constexpr int wait_slice_ms = 100;

// The last line of what the spooler said, for the reason text.
std::string last_line(std::string said) {
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.pop_back();
  std::size_t nl = said.rfind('\n');
  if (nl != std::string::npos) said.erase(0, nl + 1);
  return said;
}

// write() that fails with EPIPE instead of raising SIGPIPE when a pipe's
// reader has gone.
ssize_t write_quietly(int fd, const char *p, std::size_t n) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_set, &old);
  const ssize_t r = ::write(fd, p, n);
  const int e = errno;
  if (r < 0 && e == EPIPE && !sigismember(&old, SIGPIPE)) {
    const timespec none{0, 0};
    sigtimedwait(&pipe_set, nullptr, &none);  // the one this write raised
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = e;
  return r;
}

}  // namespace

bool is_printer_device(std::string_view dest) {
  std::string u = upper(dest);
  if (!u.empty() && u.back() == ':') u.pop_back();
  return u == "PRN" || u == "LPT1" || u == "LPT2" || u == "LPT3";
}

print_dest::~print_dest() {
  if (fd_ >= 0) close();
}

bool print_dest::open(std::string_view dest) {
  if (fd_ >= 0) close();
  failed_ = false;
  stop_asked_ = false;
  stopped_ = false;
  reason_ = print_reason{};
  path_.clear();
  used_ = 0;

  if (!is_printer_device(dest)) {
    path_ = std::string(dest);
    if (path_.empty()) {
      reason_ = {print_fault::no_dest, "", ""};
      return false;
    }
    // Without blocking: a pipe that nobody reads would otherwise hold the
    // open for good.
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
      reason_ = file_fault(errno);
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
      ::close(fd);
      reason_ = {print_fault::not_file_or_device, path_, ""};
      return false;
    }
    fd_ = fd;
    return true;
  }

  // The spooler reads the listing from a socket: a spooler that stops
  // reading then makes our writes fail with EPIPE instead of raising SIGPIPE.
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    reason_ = spooler(print_fault::spooler_not_started);
    return false;
  }
  int ep[2];
  if (::pipe2(ep, O_CLOEXEC) != 0) {
    reason_ = spooler(print_fault::spooler_not_started);
    ::close(sv[0]);
    ::close(sv[1]);
    return false;
  }
  ::shutdown(sv[0], SHUT_WR);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, sv[0], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, ep[1], 2);
  char prog[] = "lp";
  char *argv[] = {prog, nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, prog, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(sv[0]);
  ::close(ep[1]);
  // Our ends wait with poll, never in a call.
  ::fcntl(sv[1], F_SETFL, ::fcntl(sv[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(ep[0], F_SETFL, ::fcntl(ep[0], F_GETFL) | O_NONBLOCK);
  if (rc != 0) {
    reason_ = spooler(rc == ENOENT ? print_fault::spooler_missing : print_fault::spooler_not_started);
    ::close(sv[1]);
    ::close(ep[0]);
    return false;
  }
  fd_ = sv[1];
  err_fd_ = ep[0];
  child_ = pid;
  return true;
}

void print_dest::fail(print_reason why) {
  if (!failed_) reason_ = std::move(why);
  failed_ = true;
}

print_reason print_dest::file_fault(int e) const {
  struct stat st {};
  const bool there = ::stat(path_.c_str(), &st) == 0;
  if (e == ENXIO && there && S_ISFIFO(st.st_mode)) return {print_fault::no_reader, path_, ""};
  if (e == ENXIO && there && S_ISSOCK(st.st_mode)) return {print_fault::not_file_or_device, path_, ""};
  switch (e) {
    case ENOENT:
    case ENOTDIR: return {print_fault::no_directory, path_, ""};
    case EACCES:
    case EPERM:
    case EROFS: return {print_fault::no_permission, path_, ""};
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return {print_fault::disk_full, path_, ""};
    default: return {print_fault::file_error, path_, errno_words(e)};
  }
}

bool print_dest::user_stops() { return stop_ && stop_(); }

// Waits a little for the destination to take bytes again; a stop asked for
// while it does not first lets the listing end, a second gives it up.
void print_dest::wait_writable() {
  struct pollfd p {
    fd_, POLLOUT, 0
  };
  ::poll(&p, 1, wait_slice_ms);
  if (!user_stops()) return;
  if (stop_asked_) stopped_ = true;
  stop_asked_ = true;
}

void print_dest::flush() {
  std::size_t done = 0;
  while (!failed_ && !stopped_ && done < used_) {
    ssize_t n = child_ >= 0 ? ::send(fd_, buf_ + done, used_ - done, MSG_NOSIGNAL)
                            : write_quietly(fd_, buf_ + done, used_ - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_writable();
    } else {
      int e = n < 0 ? errno : ENOSPC;
      fail(child_ >= 0 ? spooler(print_fault::spooler_stopped) : file_fault(e));
    }
  }
  used_ = 0;
}

void print_dest::put(unsigned char c) {
  if (fd_ < 0 || stopped_) return;
  if (used_ == sizeof buf_) flush();
  buf_[used_++] = static_cast<char>(c);
}

void print_dest::write(std::string_view bytes) {
  // In pieces as large as the buffer takes, as put would one at a time.
  while (!bytes.empty() && fd_ >= 0 && !stopped_) {
    if (used_ == sizeof buf_) flush();
    const std::size_t n = std::min(bytes.size(), sizeof buf_ - used_);
    std::memcpy(buf_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

bool print_dest::close() {
  if (fd_ < 0) return false;
  flush();
  if (child_ < 0) {
    if (!stopped_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != EAGAIN)
      fail(file_fault(errno));
    if (::close(fd_) != 0) fail(file_fault(errno));
    fd_ = -1;
    return !failed_ && !stopped_;
  }
  ::close(fd_);
  fd_ = -1;
  wait_spooler();
  return !failed_ && !stopped_;
}

// Waits for the spooler to end, keeping what it says on its error output.
// A stop asked for meanwhile asks the spooler to end, and makes it when it
// has not within two seconds.
void print_dest::wait_spooler() {
  std::string said;
  int status = 0;
  int slices_to_kill = -1;
  auto end_it = [&] {
    ::kill(child_, SIGTERM);
    slices_to_kill = 2000 / wait_slice_ms;
  };
  if (stopped_) end_it();  // given up while it was still being fed
  // Takes in one piece of what the spooler says; false when nothing more
  // is there for now. The pipe is closed once it has said all it will say.
  auto hear = [&] {
    char chunk[4096];
    const ssize_t n = ::read(err_fd_, chunk, sizeof chunk);
    if (n > 0) {
      said.append(chunk, static_cast<std::size_t>(n));
      if (said.size() > 2000) said.erase(0, said.size() - 2000);
      return true;
    }
    if (n < 0 && errno == EINTR) return true;
    if (n == 0 || errno != EAGAIN) {
      ::close(err_fd_);
      err_fd_ = -1;
    }
    return false;
  };
  bool reaped = false;
  for (;;) {
    const pid_t r = ::waitpid(child_, &status, WNOHANG);
    if (r == child_) {
      reaped = true;
      break;
    }
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    struct pollfd p {
      err_fd_, POLLIN, 0
    };
    if (::poll(&p, err_fd_ >= 0 ? 1 : 0, wait_slice_ms) > 0) hear();
    if (!stopped_ && user_stops()) {
      stopped_ = true;
      end_it();
    } else if (slices_to_kill > 0 && --slices_to_kill == 0) {
      ::kill(child_, SIGKILL);
    }
  }
  // What it said just before it ended is still in the pipe, its last line
  // with it. A pipe holds 64 KB; more comes only from something the spooler
  // left running, which is not waited for.
  for (int pieces = 0; err_fd_ >= 0 && pieces < 16 && hear(); ++pieces) {
  }
  if (err_fd_ >= 0) ::close(err_fd_);
  err_fd_ = -1;
  child_ = -1;
  if (stopped_ || failed_) return;
  said = last_line(said);
  if (!reaped || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
    fail(spooler(print_fault::spooler_not_started));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail(said.empty() ? spooler(print_fault::spooler_refused) : spooler(print_fault::spooler_said, said));
  }
}

}  // namespace platform
