// Print destinations: the spooler for the printer names, a file otherwise.
#include "platform/printer.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char &c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string errno_words(int e) { return std::strerror(e); }

print_reason spooler(print_fault f, std::string detail = "") { return {f, "", std::move(detail)}; }

// Keeps the last lines of what the spooler said, for the reason text.
std::string drain(int fd) {
  std::string said;
  char chunk[512];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      said.append(chunk, static_cast<std::size_t>(n));
      if (said.size() > 2000) said.erase(0, said.size() - 2000);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
    said.pop_back();
  std::size_t nl = said.rfind('\n');
  if (nl != std::string::npos) said.erase(0, nl + 1);
  return said;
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
  reason_ = print_reason{};
  path_.clear();
  used_ = 0;

  if (!is_printer_device(dest)) {
    path_ = std::string(dest);
    if (path_.empty()) {
      reason_ = {print_fault::no_dest, "", ""};
      return false;
    }
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      reason_ = file_fault(errno);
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

void print_dest::flush() {
  std::size_t done = 0;
  while (!failed_ && done < used_) {
    ssize_t n = child_ >= 0 ? ::send(fd_, buf_ + done, used_ - done, MSG_NOSIGNAL)
                            : ::write(fd_, buf_ + done, used_ - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      int e = n < 0 ? errno : ENOSPC;
      fail(child_ >= 0 ? spooler(print_fault::spooler_stopped) : file_fault(e));
    }
  }
  used_ = 0;
}

void print_dest::put(unsigned char c) {
  if (fd_ < 0) return;
  if (used_ == sizeof buf_) flush();
  buf_[used_++] = static_cast<char>(c);
}

void print_dest::write(std::string_view bytes) {
  for (char c : bytes) put(static_cast<unsigned char>(c));
}

bool print_dest::close() {
  if (fd_ < 0) return false;
  flush();
  if (child_ < 0) {
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(file_fault(errno));
    if (::close(fd_) != 0) fail(file_fault(errno));
    fd_ = -1;
    return !failed_;
  }
  ::close(fd_);
  fd_ = -1;
  std::string said = drain(err_fd_);
  ::close(err_fd_);
  err_fd_ = -1;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(child_, &status, 0);
  } while (r < 0 && errno == EINTR);
  child_ = -1;
  if (r < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
    fail(spooler(print_fault::spooler_not_started));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail(said.empty() ? spooler(print_fault::spooler_refused) : spooler(print_fault::spooler_said, said));
  }
  return !failed_;
}
