// The input part of the terminal backend: the terminal's bytes read and
// decoded into keys by key_decoder, and the terminal's size: while it is
// under 80 x 25, the request to enlarge it and the keys that quit.
#include "platform/signals.h"
#include "platform/terminal_state.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <term.h>

namespace platform {

namespace {

std::int64_t now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void terminal_backend::state::check_size() {
  struct winsize ws {};
  int rows = LINES, cols = COLS;
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  if (rows != LINES || cols != COLS) resize_term(rows, cols);
  small = rows < screen_rows || cols < screen_cols;
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  clearok(curscr, TRUE);
  if (small) {
    char msg[128];
    std::snprintf(msg, sizeof msg, "Please enlarge the terminal to 80 x 25 (it is %d x %d now).", cols, rows);
    mvwaddnstr(stdscr, 0, 0, msg, cols);
    if (rows > 1) mvwaddnstr(stdscr, 1, 0, "Press q or Esc to quit.", cols);
  }
  mark_all();
}

void terminal_backend::state::start_keys(const terminal_options &opt) {
  key_decoder_config kc;
  char *kbs = tigetstr("kbs");
  if (kbs && kbs != reinterpret_cast<char *>(-1) && kbs[0] == 0x08 && kbs[1] == 0) kc.backspace = 0x08;
  kc.utf8 = utf8;
  kc.esc_delay_ms = opt.esc_delay_ms;
  dec = key_decoder(kc);
}

// Reads what the terminal has sent within `timeout_ms` (-1: wait) and
// feeds it to the decoder. False when the terminal is gone.
bool terminal_backend::state::fill_decoder(int timeout_ms) {
  struct pollfd p {
    in_fd, POLLIN, 0
  };
  int r = poll(&p, 1, timeout_ms);
  if (r < 0) return errno == EINTR;
  if (r == 0) return true;
  if (p.revents & POLLNVAL) return false;  // input closed under us: never spin on it
  if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[512];
    ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    dec.feed(std::string_view(buf, static_cast<std::size_t>(n)), now_ms());
  }
  return true;
}

namespace {

// The keys that leave the program while the request to enlarge shows.
bool is_quit_key(std::uint16_t k) { return k == 'q' || k == 'Q' || k == 27 || k == 3; }

}  // namespace

void terminal_backend::quit_small() {
  end();
  std::exit(0);
}

std::uint16_t terminal_backend::read_key() {
  state &s = *s_;
  for (;;) {
    if (s.ended) return 27;
    if (s.small && s.quit_asked && !hold_living()) quit_small();
    std::uint16_t k;
    if (s.dec.next(k, now_ms())) {
      if (!s.small) return k;
      // While the request to enlarge shows, q, Esc and Ctrl-C quit (once
      // no transfer is under way); other keys were typed blind.
      if (is_quit_key(k)) s.quit_asked = true;
      if (s.quit_asked && !hold_living()) quit_small();
      continue;
    }
    std::int64_t dl = s.dec.deadline();
    int timeout = -1;
    if (dl >= 0) {
      std::int64_t left = dl - now_ms();
      timeout = left < 0 ? 0 : static_cast<int>(left);
    }
    if (!s.fill_decoder(timeout)) {
      // The terminal went away: nobody can answer any more. A transfer
      // that runs stops first, as for SIGHUP.
      end();
      if (note_stop(SIGHUP)) return 27;
      std::_Exit(1);
    }
    if (terminal_news()) flush();
  }
}

bool terminal_backend::key_waiting() {
  state &s = *s_;
  if (s.ended) return false;
  if (!s.fill_decoder(0)) {
    end();
    if (note_stop(SIGHUP)) return true;
    std::_Exit(1);
  }
  if (terminal_news()) flush();
  if (s.small) {
    std::uint16_t k;
    while (s.dec.next(k, now_ms()))
      if (is_quit_key(k)) s.quit_asked = true;
    if (s.quit_asked && !hold_living()) quit_small();
    return false;
  }
  return s.dec.ready(now_ms());
}

bool terminal_backend::key_pending() {
  state &s = *s_;
  return !s.ended && s.dec.deadline() >= 0;
}

void terminal_backend::drain_keys() {
  state &s = *s_;
  if (s.ended) return;
  tcflush(s.in_fd, TCIFLUSH);
  s.dec.reset();
}

void terminal_backend::notice_resize() {
  if (!s_->ended) s_->check_size();
}

}  // namespace platform
