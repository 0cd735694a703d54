// Terminal backend on ncursesw. Curses does the output (and sends only the
// cells that differ from what the terminal shows); keys are read as bytes
// and decoded by key_decoder. The terminal's original mode is saved at the
// start and put back by the destructor, at exit and from signal handlers,
// which use only async-signal-safe calls.
#define NCURSES_WIDECHAR 1
#include "platform/terminal.h"

#include "platform/compositor.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/signals.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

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

std::int64_t now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- Characters and colours ----------------------------------------------

// ASCII look-alikes of code page 437, for terminals without UTF-8.
const char ascii_low[] = " oo****oooooodd*><|!PS-|^v><L-^v";
const char ascii_high[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(sizeof ascii_low == 33 && sizeof ascii_high == 129);

char ascii_of(std::uint8_t c) {
  if (c < 0x20) return ascii_low[c];
  if (c == 0x7F) return '^';
  if (c < 0x80) return static_cast<char>(c);
  return ascii_high[c - 0x80];
}

// PC colour number to the terminal's colour number (red and blue swap).
constexpr short ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness of the 16 PC colours, 0..255.
constexpr int luminance[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 106, 186, 205, 135, 154, 236, 255};

// The four greys of a 16-colour terminal, darkest first, as PC colours.
constexpr int grey4[4] = {0, 8, 7, 15};

int grey4_index(int pc) {
  int l = luminance[pc];
  return l < 45 ? 0 : l < 128 ? 1 : l < 211 ? 2 : 3;
}

// The look of one attribute on this terminal.
struct look {
  short fg = -1, bg = -1;  // terminal colours; -1 without colour
  attr_t attrs = A_NORMAL;
  bool blank = false;  // nothing readable: draw a blank
};

}  // namespace

struct terminal_backend::state {
  int in_fd = 0, out_fd = 1;
  FILE *in_fp = nullptr, *out_fp = nullptr;
  SCREEN *scr = nullptr;
  bool ended = true;
  bool handlers = false;
  bool utf8 = false;
  colour_depth depth = colour_depth::none;
  bool grey_ramp = false;  // 256 colours: greys from the terminal's ramp
  palette_mode mode = palette_mode::colour;
  std::array<cell, screen_rows * screen_cols> cells{};
  std::array<bool, screen_rows * screen_cols> dirty{};
  bool any_dirty = true;
  int caret_row = 0, caret_col = 0;
  bool caret_on = true;
  cursor_shape shape = cursor_shape::underline;
  int shown_cursor = -1;  // last curs_set value sent
  bool small = false;
  bool quit_asked = false;  // q, Esc or Ctrl-C came while too small
  std::map<int, short> pairs;
  short next_pair = 1;
  key_decoder dec;

  look look_of(std::uint8_t a);
  short pair_of(short fg, short bg);
  void put(int r, int c);
  void mark_all();
  void check_size();
  void signals();
  bool fill_decoder(int timeout_ms);
};

short terminal_backend::state::pair_of(short fg, short bg) {
  int key = fg * 256 + bg;
  auto it = pairs.find(key);
  if (it != pairs.end()) return it->second;
  if (next_pair >= COLOR_PAIRS || next_pair >= 32767) return 0;
  short p = next_pair++;
  init_pair(p, fg, bg);
  pairs[key] = p;
  return p;
}

look terminal_backend::state::look_of(std::uint8_t a) {
  look lk;
  int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
  if (mode == palette_mode::mono) {
    // The monochrome adapter's rules: 0x70 inverse, 0x00 invisible,
    // foreground 1 underlined, the intensity bit bright.
    bool inverse = (a & 0x77) == 0x70;
    if (!inverse && (a & 0x07) == 0) lk.blank = true;
    bool bright = (a & 0x08) != 0;
    if (!inverse && (a & 0x07) == 1) lk.attrs |= A_UNDERLINE;
    if (depth == colour_depth::none) {
      if (inverse) lk.attrs |= A_REVERSE;
      if (bright) lk.attrs |= A_BOLD;
      return lk;
    }
    fg = inverse ? 0 : (bright ? 15 : 7);
    bg = inverse ? 7 : 0;
  } else if (mode == palette_mode::grey && depth != colour_depth::none) {
    if (grey_ramp) {
      auto ramp = [](int pc) -> short {
        int l = luminance[pc];
        if (l == 0) return 16;
        if (l == 255) return 231;
        return static_cast<short>(232 + (l * 23 + 127) / 255);
      };
      lk.fg = ramp(fg);
      lk.bg = ramp(bg);
      return lk;
    }
    int ifg = grey4_index(fg), ibg = grey4_index(bg);
    // Four greys are few: keep text readable where its grey would come too
    // close to the background's.
    if (fg != bg && std::abs(ifg - ibg) < 2) ifg = ibg <= 1 ? 3 : 0;
    fg = grey4[ifg];
    bg = grey4[ibg];
  }
  switch (depth) {
    case colour_depth::none:
      if (luminance[bg] > luminance[fg])
        lk.attrs |= A_REVERSE;
      else if (fg & 8)
        lk.attrs |= A_BOLD;
      if (fg == bg) lk.blank = true;
      break;
    case colour_depth::eight:
      lk.fg = ansi_of[fg & 7];
      lk.bg = ansi_of[bg & 7];
      if (fg & 8) lk.attrs |= A_BOLD;
      break;
    case colour_depth::sixteen:
      lk.fg = static_cast<short>(ansi_of[fg & 7] + (fg & 8));
      lk.bg = static_cast<short>(ansi_of[bg & 7] + (bg & 8));
      break;
  }
  return lk;
}

void terminal_backend::state::put(int r, int c) {
  const cell &k = cells[r * screen_cols + c];
  look lk = look_of(k.attr);
  wchar_t w[2] = {L' ', 0};
  if (!lk.blank && k.ch != 0) {
    if (utf8)
      w[0] = static_cast<wchar_t>(cp437::to_unicode(k.ch));
    else
      w[0] = static_cast<wchar_t>(static_cast<unsigned char>(ascii_of(k.ch)));
  }
  short pair = lk.fg >= 0 ? pair_of(lk.fg, lk.bg) : 0;
  cchar_t cc;
  setcchar(&cc, w, lk.attrs, pair, nullptr);
  mvwadd_wch(stdscr, r, c, &cc);
}

void terminal_backend::state::mark_all() {
  dirty.fill(true);
  any_dirty = true;
}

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
  std::string term = opt.term;
  if (term.empty()) {
    const char *t = std::getenv("TERM");
    term = t ? t : "";
  }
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

  int in_dup = dup(opt.in_fd), out_dup = dup(opt.out_fd);
  s.in_fp = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
  s.out_fp = out_dup >= 0 ? fdopen(out_dup, "w") : nullptr;
  if (!s.in_fp || !s.out_fp) {
    if (s.in_fp)
      std::fclose(s.in_fp);
    else if (in_dup >= 0)
      close(in_dup);
    if (s.out_fp)
      std::fclose(s.out_fp);
    else if (out_dup >= 0)
      close(out_dup);
    s.in_fp = s.out_fp = nullptr;
    error = "cannot open the terminal";
    return nullptr;
  }
  s.scr = newterm(term.c_str(), s.out_fp, s.in_fp);
  if (!s.scr) {
    std::fclose(s.in_fp);
    std::fclose(s.out_fp);
    s.in_fp = s.out_fp = nullptr;
    error = "the terminal type '" + term + "' is not known";
    return nullptr;
  }
  set_term(s.scr);
  s.ended = false;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);  // always finish an update, even with keys waiting
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    s.depth = COLORS >= 16 ? colour_depth::sixteen : COLORS >= 8 ? colour_depth::eight : colour_depth::none;
    s.grey_ramp = COLORS >= 256;
  }

  key_decoder_config kc;
  char *kbs = tigetstr("kbs");
  if (kbs && kbs != reinterpret_cast<char *>(-1) && kbs[0] == 0x08 && kbs[1] == 0) kc.backspace = 0x08;
  kc.utf8 = s.utf8;
  kc.esc_delay_ms = 25;
  if (opt.esc_delay_ms >= 0) {
    kc.esc_delay_ms = opt.esc_delay_ms;
  } else if (const char *d = std::getenv("ESCDELAY")) {
    char *end = nullptr;
    long v = std::strtol(d, &end, 10);
    if (end != d && v >= 0 && v <= 10000) kc.esc_delay_ms = static_cast<int>(v);
  }
  s.dec = key_decoder(kc);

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
  std::fclose(s.out_fp);
  std::fclose(s.in_fp);
  s.out_fp = s.in_fp = nullptr;
}

void terminal_backend::write(int row, int col, const cell *cells, int n) {
  state &s = *s_;
  if (row < 0 || row >= screen_rows) return;
  for (int i = 0; i < n; ++i) {
    int c = col + i;
    if (c < 0 || c >= screen_cols) continue;
    std::size_t at = static_cast<std::size_t>(row * screen_cols + c);
    if (s.cells[at] == cells[i]) continue;
    s.cells[at] = cells[i];
    s.dirty[at] = true;
    s.any_dirty = true;
  }
}

void terminal_backend::caret(int row, int col, bool visible, cursor_shape shape) {
  state &s = *s_;
  s.caret_row = row;
  s.caret_col = col;
  s.caret_on = visible;
  s.shape = shape;
}

void terminal_backend::set_palette_mode(palette_mode mode) {
  state &s = *s_;
  if (s.mode == mode) return;
  s.mode = mode;
  s.mark_all();
}

void terminal_backend::flush() {
  state &s = *s_;
  if (s.ended) return;
  s.signals();
  if (!s.small && s.any_dirty) {
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) {
        std::size_t at = static_cast<std::size_t>(r * screen_cols + c);
        if (!s.dirty[at]) continue;
        s.dirty[at] = false;
        s.put(r, c);
      }
    s.any_dirty = false;
  }
  bool on = s.caret_on && !s.small && s.caret_row >= 0 && s.caret_row < screen_rows && s.caret_col >= 0 &&
            s.caret_col < screen_cols;
  int want = on ? (s.shape == cursor_shape::block ? 2 : 1) : 0;
  if (want != s.shown_cursor) {
    // Only cnorm is sure to undo civis: the block shape (cvvis) of tmux and
    // screen sets the shape alone and leaves a hidden cursor hidden.
    if (want == 2 && s.shown_cursor != 1) curs_set(1);
    curs_set(want);
    s.shown_cursor = want;
  }
  if (on)
    wmove(stdscr, s.caret_row, s.caret_col);
  else if (s.small)
    wmove(stdscr, 0, 0);
  // A hidden cursor stays wherever the last output left it: putting it back
  // to a place nobody sees would cost a cursor move on every update.
  leaveok(stdscr, on || s.small ? FALSE : TRUE);
  wnoutrefresh(stdscr);
  doupdate();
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
    if (g_winch || g_resumed) flush();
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
  if (g_winch || g_resumed) flush();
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

colour_depth terminal_backend::depth() const { return s_->depth; }
bool terminal_backend::utf8() const { return s_->utf8; }
bool terminal_backend::too_small() const { return s_->small; }

namespace {
terminal_backend *g_terminal = nullptr;  // the one use_terminal installed
}

bool use_terminal(std::string &error) {
  auto tb = terminal_backend::open(terminal_options{}, error);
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
