// Serial port on a Linux tty device: exclusive raw 9600 8N1, no flow control,
// frames written in one go, input awaited with poll against deadlines.
#include "platform/serial.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/clock.h"

namespace platform {

namespace {

// Name of the group owning the device, for the "no permission" advice.
std::string owner_group(const std::string &device) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return "";
  if (const group *g = ::getgrgid(st.st_gid)) return g->gr_name;
  return std::to_string(st.st_gid);
}

// The terminal behind `fd` as the kernel numbers it (for /dev/tty, the
// terminal that name stands for); false when `fd` is no terminal.
bool terminal_id(int fd, unsigned long long &id) {
  if (!::isatty(fd)) return false;
  unsigned int dev = 0;
  if (::ioctl(fd, TIOCGDEV, &dev) == 0) {
    id = dev;
    return true;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  id = (1ull << 63) | st.st_rdev;
  return true;
}

// True when `fd` is the terminal the program runs in: frames sent there
// would land on the screen, and the line settings would wreck it.
bool own_terminal(int fd) {
  unsigned long long port = 0, own = 0;
  if (!terminal_id(fd, port)) return false;
  for (int std_fd : {0, 1, 2})
    if (terminal_id(std_fd, own) && own == port) return true;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return false;
  const bool same = terminal_id(tty, own) && own == port;
  ::close(tty);
  return same;
}

}  // namespace

port_reason serial_open_reason(const std::string &device, int err) {
  port_reason r;
  r.device = device;
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR: r.fault = port_fault::no_device; break;
    case EBUSY:
    case EWOULDBLOCK: r.fault = port_fault::busy; break;
    case EACCES:
    case EPERM:
      r.fault = port_fault::no_permission;
      r.group = owner_group(device);
      if (r.group == "root") r.group.clear();
      break;
    default: r.fault = port_fault::cannot_open; break;
  }
  return r;
}

namespace {

bool settings_hold(const termios &t) {
  return cfgetispeed(&t) == B9600 && cfgetospeed(&t) == B9600 && (t.c_cflag & CSIZE) == CS8 &&
         !(t.c_cflag & (PARENB | CSTOPB | CRTSCTS)) && (t.c_cflag & (CLOCAL | CREAD)) == (CLOCAL | CREAD) &&
         !(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP)) && !(t.c_oflag & OPOST) &&
         !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && t.c_cc[VMIN] == 0 && t.c_cc[VTIME] == 0;
}

}  // namespace

serial_port::serial_port() = default;
serial_port::~serial_port() { close(); }

int serial_port::open(const std::string &device) {
  close();
  device_ = device;
  error_ = port_reason{};
  gone_ = false;
  in_pos_ = in_end_ = 0;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = serial_open_reason(device, errno);
    return 1;
  }
  // From here on a failure goes through close(), which gives the line back
  // as it was found (as far as it has been taken).
  fd_ = fd;
  if (own_terminal(fd)) {
    error_ = {port_fault::own_terminal, device, ""};
    close();
    return 1;
  }
  // flock first: it holds even for root, who passes TIOCEXCL.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = serial_open_reason(device, errno == EWOULDBLOCK ? EBUSY : errno);
    close();
    return 1;
  }
  if (!::isatty(fd)) {
    error_ = {port_fault::not_serial, device, ""};
    close();
    return 1;
  }
  ::ioctl(fd, TIOCEXCL);
  exclusive_ = true;

  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    error_ = {port_fault::settings_unreadable, device, ""};
    close();
    return 1;
  }
  found_ = std::make_unique<termios>(t);
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  termios back{};
  if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::tcgetattr(fd, &back) != 0 || !settings_hold(back)) {
    error_ = {port_fault::line_not_set, device, ""};
    close();
    return 1;
  }
  // RTS and DTR on; a pseudo-terminal has no modem lines and says so.
  int lines = TIOCM_RTS | TIOCM_DTR;
  if (::ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
    error_ = {port_fault::modem_lines, device, ""};
    close();
    return 1;
  }
  // USB adapters buffer input for up to 16 ms unless asked for low latency.
  serial_struct ss{};
  if (::ioctl(fd, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
    ss.flags |= ASYNC_LOW_LATENCY;
    latency_set_ = ::ioctl(fd, TIOCSSERIAL, &ss) == 0;
  }
  ::tcflush(fd, TCIOFLUSH);
  return 0;
}

void serial_port::close() {
  if (fd_ < 0) return;
  if (latency_set_) {
    serial_struct ss{};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
      ss.flags &= ~ASYNC_LOW_LATENCY;
      ::ioctl(fd_, TIOCSSERIAL, &ss);
    }
    latency_set_ = false;
  }
  // Every frame was drained when it was written, so the line can go back
  // to the settings it had at once.
  if (found_) {
    ::tcsetattr(fd_, TCSANOW, found_.get());
    found_.reset();
  }
  // The exclusive mark stays on the tty while anyone keeps it open (the
  // simulated radio does), so take it off before letting go; a mark this
  // port did not set is another program's.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  exclusive_ = false;
  ::close(fd_);
  fd_ = -1;
  in_pos_ = in_end_ = 0;
}

int serial_port::write_all(const std::uint8_t *data, std::size_t n) {
  if (fd_ < 0 || gone_) return 1;
  const std::int64_t deadline = monotonic_ms() + 5000;
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd_, data + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      std::int64_t left = deadline - monotonic_ms();
      if (left <= 0) return 1;
      pollfd p{fd_, POLLOUT, 0};
      int r = ::poll(&p, 1, static_cast<int>(left));
      if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        gone_ = true;
        return 1;
      }
      continue;
    }
    gone_ = true;
    return 1;
  }
  while (::tcdrain(fd_) != 0) {
    if (errno != EINTR) break;
  }
  return 0;
}

int serial_port::read_byte(std::int64_t deadline) {
  if (in_pos_ < in_end_) return in_[in_pos_++];
  if (fd_ < 0 || gone_) return serial_gone;
  for (;;) {
    std::int64_t left = deadline - monotonic_ms();
    if (left < 0) left = 0;
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      gone_ = true;
      return serial_gone;
    }
    if (r == 0) {
      if (left == 0) return serial_timeout;
      continue;  // woke early: wait out the rest
    }
    if (p.revents & POLLIN) {
      ssize_t n = ::read(fd_, in_, sizeof in_);
      if (n > 0) {
        in_pos_ = 1;
        in_end_ = static_cast<std::size_t>(n);
        return in_[0];
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      gone_ = true;  // 0 bytes after poll said input, or a read error
      return serial_gone;
    }
    // POLLHUP, POLLERR, POLLNVAL without input: the device went away.
    gone_ = true;
    return serial_gone;
  }
}

}  // namespace platform
