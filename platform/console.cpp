// Terminal test, locale and stop signals over the POSIX calls.
#include "platform/console.h"
#include "platform/signals.h"

#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

volatile sig_atomic_t stop_flag = 0;
volatile sig_atomic_t stop_sig = 0;  // the first stop signal that came

void on_stop(int sig) {
  if (stop_sig == 0) stop_sig = sig;
  stop_flag = 1;
}

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char *cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

int terminal_columns(int fd) {
  winsize ws{};
  return ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
}

bool dumb_terminal(const std::string &term) { return term.empty() || term == "dumb"; }

std::string cursor_up(int n) { return n > 0 ? "\x1b[" + std::to_string(n) + "A" : std::string(); }

std::string clear_line() { return "\r\x1b[K"; }

std::string cursor_down(int n) { return n > 0 ? "\x1b[" + std::to_string(n) + "B" : std::string(); }

std::string cursor_to_column(int col) { return col > 0 ? "\r\x1b[" + std::to_string(col) + "C" : "\r"; }

std::string clear_rest() { return "\x1b[K"; }

void catch_stop_signals() {
  // The signals that still end the program (SIGXFSZ, the crashes)
  // remove the temporary file of a save they cut, as in the screen program.
  install_exit_signals(nullptr);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  // Calls that waited are taken up again; the waits of the serial line have
  // their own deadlines.
  sa.sa_flags = SA_RESTART;
  for (int sig : stop_signals()) sigaction(sig, &sa, nullptr);
}

bool stop_requested() { return stop_flag != 0; }
int stop_signal_caught() { return stop_sig; }
void request_stop() { stop_flag = 1; }
void clear_stop_request() {
  stop_flag = 0;
  stop_sig = 0;
}

}  // namespace platform
