// The locked record file over open, flock and O_APPEND writes.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"

namespace platform::files {

locked_file::~locked_file() { close(); }

bool locked_file::fail(std::string &why) const {
  why = path_ + ": " + std::strerror(errno);
  return false;
}

bool locked_file::open(const std::string &path, std::string_view header, std::string &why) {
  close();
  path_ = path;
  why.clear();
  // Without blocking on the open: a pipe under that name would hold it.
  fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd_ < 0) return fail(why);
  struct stat st;
  if (fstat(fd_, &st) != 0) return fail(why);
  if (!S_ISREG(st.st_mode)) {
    why = path + ": not a regular file";
    close();
    return false;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR || platform::stop_requested()) {
      const bool r = fail(why);
      close();
      return r;
    }
  }
  // The first program to hold the lock on a new file writes its header.
  if (fstat(fd_, &st) != 0) return fail(why);
  if (st.st_size == 0 && !header.empty()) return append(header, why);
  return true;
}

bool locked_file::read_all(std::string &out, std::string &why) const {
  std::string data;
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd_, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(why);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  out = std::move(data);
  return true;
}

bool locked_file::append(std::string_view line, std::string &why) {
  if (fd_ < 0) {
    why = path_ + ": not open";
    return false;
  }
  ssize_t n;
  do n = ::write(fd_, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) return fail(why);
  if (static_cast<std::size_t>(n) != line.size()) {
    why = path_ + ": the disk took only part of the line";
    return false;
  }
  return true;
}

void locked_file::close() {
  if (fd_ < 0) return;
  // Closing the descriptor gives the lock back.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform::files
