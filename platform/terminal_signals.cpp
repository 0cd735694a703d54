// The signal part of the terminal backend: the terminal taken over and
// given back. Its original mode is saved at the start and put back by end(),
// at exit and from signal handlers, which use only async-signal-safe calls.
#include "platform/compositor.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/signals.h"
#include "platform/terminal_state.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <term.h>

namespace platform {

namespace {

// ---- State the signal handlers may touch ----------------------------------

volatile sig_atomic_t g_active = 0;   // the terminal is in the program's mode
volatile sig_atomic_t g_winch = 0;    // the window size changed
volatile sig_atomic_t g_resumed = 0;  // continued after a stop: redraw all
int g_in_fd = -1, g_out_fd = -1;
struct termios g_saved;  // the mode found at the start
struct termios g_raw;    // the program's mode
char g_leave[256];       // bytes that leave the program's screen
std::size_t g_leave_len = 0;
char g_enter[128];  // bytes that enter it again after a stop
std::size_t g_enter_len = 0;

void write_all(int fd, const char *p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Puts the terminal back as it was. Async-signal-safe.
void restore_terminal() {
  if (!g_active) return;
  g_active = 0;
  write_all(g_out_fd, g_leave, g_leave_len);
  tcsetattr(g_in_fd, TCSAFLUSH, &g_saved);
}

void on_winch(int) { g_winch = 1; }

void on_tstp(int) {
  int saved_errno = errno;
  bool was_active = g_active;
  restore_terminal();
  // Stop for real, then take the terminal again when continued.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction again {};
  again.sa_handler = on_tstp;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  if (was_active) {
    tcsetattr(g_in_fd, TCSAFLUSH, &g_raw);
    write_all(g_out_fd, g_enter, g_enter_len);
    g_active = 1;
    g_resumed = 1;
  }
  errno = saved_errno;
}

void restore_at_exit() { restore_terminal(); }

void install_handlers() {
  // The signals that end the program give the terminal back first.
  install_exit_signals(restore_terminal);
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_tstp;
  sigaction(SIGTSTP, &sa, nullptr);
  static bool at_exit = false;
  if (!at_exit) {
    std::atexit(restore_at_exit);
    at_exit = true;
  }
}

void remove_handlers() {
  remove_exit_signals();
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
}

void append_cap(char *buf, std::size_t cap, std::size_t &len, const char *name) {
  char *s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char *>(-1)) return;
  std::size_t n = std::strlen(s);
  if (len + n >= cap) return;
  std::memcpy(buf + len, s, n);
  len += n;
}

}  // namespace

bool terminal_news() { return g_winch || g_resumed; }

void terminal_backend::state::signals() {
  if (g_winch) {
    g_winch = 0;
    check_size();
  }
  if (g_resumed) {
    g_resumed = 0;
    shown_cursor = -1;
    check_size();
  }
}

terminal_backend::terminal_backend() : s_(std::make_unique<state>()) {}

std::unique_ptr<terminal_backend> terminal_backend::open(const terminal_options &opt, std::string &error) {
  if (!isatty(opt.in_fd) || !isatty(opt.out_fd)) {
    error = "input and output must be a terminal";
    return nullptr;
  }
  if (g_active) {
    error = "the terminal is in use already";
    return nullptr;
  }
  const std::string &term = opt.term;
  if (term.empty()) {
    error = "TERM is not set";
    return nullptr;
  }
  std::unique_ptr<terminal_backend> tb(new terminal_backend);
  state &s = *tb->s_;
  s.in_fd = opt.in_fd;
  s.out_fd = opt.out_fd;
  if (tcgetattr(opt.in_fd, &g_saved) != 0) {
    error = std::string("cannot read the terminal's mode: ") + std::strerror(errno);
    return nullptr;
  }
  s.utf8 = utf8_locale();  // which also takes the locale from the environment

  // Ask terminfo first: a refused newterm leaves memory behind in curses.
  int known = 0;
  if (setupterm(term.c_str(), opt.out_fd, &known) != OK) {
    error = "the terminal type '" + term + "' is not known";
    return nullptr;
  }
  // Windows need a cursor that can be put anywhere ("dumb" has none).
  const char *cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char *>(-1);
  del_curterm(cur_term);
  if (!addressable) {
    error = "the terminal type '" + term + "' cannot move the cursor to a place on the screen";
    return nullptr;
  }

  if (!s.start_screen(term, error)) return nullptr;
  s.start_keys(opt);

  g_in_fd = opt.in_fd;
  g_out_fd = opt.out_fd;
  g_leave_len = 0;
  append_cap(g_leave, sizeof g_leave, g_leave_len, "sgr0");
  append_cap(g_leave, sizeof g_leave, g_leave_len, "cnorm");
  append_cap(g_leave, sizeof g_leave, g_leave_len, "rmcup");
  g_enter_len = 0;
  append_cap(g_enter, sizeof g_enter, g_enter_len, "smcup");
  tcgetattr(opt.in_fd, &g_raw);
  g_active = 1;
  if (opt.signal_handlers) {
    install_handlers();
    s.handlers = true;
  }
  s.check_size();
  return tb;
}

terminal_backend::~terminal_backend() { end(); }

void terminal_backend::end() {
  state &s = *s_;
  if (s.ended) return;
  s.ended = true;
  set_term(s.scr);
  // Keys typed but not read must not reach the shell.
  tcflush(s.in_fd, TCIFLUSH);
  endwin();
  g_active = 0;
  tcsetattr(s.in_fd, TCSAFLUSH, &g_saved);
  if (s.handlers) remove_handlers();
  delscreen(s.scr);
  s.scr = nullptr;
  s.close_streams();
}

namespace {
terminal_backend *g_terminal = nullptr;  // the one use_terminal installed
}

bool use_terminal(const environment &env, std::string &error) {
  terminal_options opt;
  opt.term = env.term;
  opt.esc_delay_ms = env.esc_delay_ms();
  auto tb = terminal_backend::open(opt, error);
  if (!tb) return false;
  g_terminal = tb.get();
  the_compositor().set_backend(std::move(tb));
  the_compositor().flush();
  return true;
}

void end_terminal() {
  if (!g_terminal) return;
  g_terminal->end();
  g_terminal = nullptr;
  the_compositor().set_backend(std::make_unique<headless_backend>());
}

}  // namespace platform
