// Captured pseudo-terminal: a reader thread collects what the backend
// writes; a marker written behind it tells when a flush has come through.
#include "platform/terminal_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

namespace {
// Written straight to the terminal after a flush; no backend sends it.
const char marker[] = "\x1bP<quor capture mark>\x1b\\";
}  // namespace

// Holds both ends of the pseudo-terminal and the state shared by two threads. The backend writes
// to the slave, run() on the reader thread moves those bytes from the master into data, and
// take_output() removes them on the caller's thread. Both touch data only while holding m, and cv
// tells the taker that more has come.
struct terminal_capture::impl {
  // -1 means not opened. The destructor closes only descriptors from 0 up, so an open() that fails
  // half-way cleans up through it.
  int master = -1, slave = -1;
  // The reader polls [0]; the destructor writes to [1] to wake it.
  int stop_pipe[2] = {-1, -1};
  std::thread reader;
  std::mutex m;
  std::condition_variable cv;
  std::string data;  // bytes received, not yet taken

  void run() {
    char buf[4096];
    for (;;) {
      struct pollfd p[2] = {{master, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
      int r = poll(p, 2, -1);
      if (r < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Looked at before the data, so a stop ends the thread even when output is still waiting.
      if (p[1].revents) return;
      // Hang-up and error also lead to the read, whose result ends the loop; ignored, they would
      // make poll return at once over and over.
      if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) {
          if (n < 0 && errno == EINTR) continue;
          return;
        }
        // Taken only after the read, so a quiet terminal never keeps take_output() from the data.
        std::lock_guard<std::mutex> g(m);
        data.append(buf, static_cast<std::size_t>(n));
        cv.notify_all();
      }
    }
  }
};

terminal_capture::terminal_capture() : p_(std::make_unique<impl>()) {}

std::unique_ptr<terminal_capture> terminal_capture::open(const std::string &term, int rows, int cols,
                                                         std::string &error) {
  std::unique_ptr<terminal_capture> tc(new terminal_capture);
  impl &p = *tc->p_;
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&p.master, &p.slave, nullptr, nullptr, &ws) != 0) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return nullptr;
  }
  fcntl(p.master, F_SETFD, FD_CLOEXEC);
  fcntl(p.slave, F_SETFD, FD_CLOEXEC);
  if (pipe(p.stop_pipe) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // Started before the backend opens, so that whatever it writes is drained from the beginning.
  // The captured reference stays valid when tc is returned, because the impl is on the heap and
  // only its owner's pointer moves.
  p.reader = std::thread([&p] { p.run(); });
  terminal_options opt;
  opt.in_fd = p.slave;
  opt.out_fd = p.slave;
  opt.term = term;
  opt.signal_handlers = false;
  opt.esc_delay_ms = 25;
  tc->backend_ = terminal_backend::open(opt, error);
  if (!tc->backend_) return nullptr;
  return tc;
}

// The order matters: the backend ends while the reader can still drain its last output, then the
// thread is woken and joined, and only then are the descriptors it polls closed.
terminal_capture::~terminal_capture() {
  impl &p = *p_;
  if (backend_) backend_->end();
  if (p.reader.joinable()) {
    char c = 0;
    if (::write(p.stop_pipe[1], &c, 1) < 0) {
    }
    p.reader.join();
  }
  for (int fd : {p.master, p.slave, p.stop_pipe[0], p.stop_pipe[1]})
    if (fd >= 0) close(fd);
}

namespace {

class forwarder : public backend {
 public:
  explicit forwarder(std::shared_ptr<terminal_backend> t) : t_(std::move(t)) {}
  void write(int row, int col, const cell *cells, int n) override { t_->write(row, col, cells, n); }
  void caret(int row, int col, bool visible, cursor_shape shape) override {
    t_->caret(row, col, visible, shape);
  }
  void set_palette_mode(palette_mode mode) override { t_->set_palette_mode(mode); }
  void flush() override { t_->flush(); }
  std::uint16_t read_key() override { return t_->read_key(); }
  bool key_waiting() override { return t_->key_waiting(); }
  void drain_keys() override { t_->drain_keys(); }
  bool key_pending() override { return t_->key_pending(); }

 private:
  std::shared_ptr<terminal_backend> t_;
};

}  // namespace

std::unique_ptr<backend> terminal_capture::share_backend() { return std::make_unique<forwarder>(backend_); }

// The slave delivers bytes in order, so once the marker is found everything written before it is
// already in data.
std::string terminal_capture::take_output() {
  impl &p = *p_;
  // Without the string's closing zero byte.
  std::size_t n = sizeof marker - 1;
  for (std::size_t done = 0; done < n;) {
    ssize_t w = ::write(p.slave, marker + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // Locked only after the marker is written: the reader needs the mutex to store bytes, and if it
  // could not drain the terminal, a write to a full one would wait on it.
  std::unique_lock<std::mutex> g(p.m);
  std::size_t at = std::string::npos;
  // The marker follows everything flushed before it; a long wait only
  // means a very busy machine.
  p.cv.wait_for(g, std::chrono::seconds(30), [&] { return (at = p.data.find(marker)) != std::string::npos; });
  std::string out;
  if (at == std::string::npos) {
    out.swap(p.data);
  } else {
    // With "ab", marker, "cd" in data, "ab" is returned, the marker is dropped and "cd" stays for
    // the next call.
    out = p.data.substr(0, at);
    p.data.erase(0, at + n);
  }
  return out;
}

// What is written to the master arrives as input on the slave. A short write goes on with the
// rest; an error other than an interruption drops what is left.
void terminal_capture::type(std::string_view bytes) {
  impl &p = *p_;
  while (!bytes.empty()) {
    ssize_t w = ::write(p.master, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(w));
  }
}

void terminal_capture::resize(int rows, int cols) {
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(p_->master, TIOCSWINSZ, &ws);
  // Told directly, since the backend was opened without signal handlers, and after the new size is
  // set.
  if (backend_) backend_->notice_resize();
}

// Both flags must be on; a failed query also counts as not cooked.
bool terminal_capture::cooked() const {
  struct termios t {};
  if (tcgetattr(p_->slave, &t) != 0) return false;
  return (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

}  // namespace platform
