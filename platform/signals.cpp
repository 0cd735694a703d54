// Handlers of the signals that end the program, the temporary file they
// remove and the hold that lets a transfer finish in order. The handler
// uses only async-signal-safe calls.
#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const int exit_signals[] = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ,
                            SIGSEGV, SIGBUS, SIGFPE, SIGILL,  SIGABRT};

void (*volatile g_restore)() = nullptr;
volatile sig_atomic_t g_holds = 0;  // stop_hold objects alive
volatile sig_atomic_t g_stop = 0;   // the signal noted during a hold
char g_doomed[4096];
volatile sig_atomic_t g_doomed_set = 0;

bool held(int sig) { return is_stop_signal(sig) && g_holds > 0; }

void on_exit_signal(int sig) {
  const int saved_errno = errno;
  if (held(sig)) {
    if (g_stop == 0) g_stop = sig;
    errno = saved_errno;
    return;
  }
  if (void (*restore)() = g_restore) restore();
  if (g_doomed_set) unlink(g_doomed);
  // The signal, raised again, takes its default course (end, core dump)
  // once this handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = saved_errno;
}

}  // namespace

std::span<const int> stop_signals() {
  static const int sigs[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};
  return sigs;
}

bool is_stop_signal(int sig) {
  const std::span<const int> s = stop_signals();
  return std::find(s.begin(), s.end(), sig) != s.end();
}

void end_by_signal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(sig);
  // Still here: the signal cannot end the program; it was asked to end.
  std::_Exit(128 + sig);
}

void install_exit_signals(void (*restore)()) {
  g_restore = restore;
  for (int sig : exit_signals) {
    struct sigaction sa {};
    sa.sa_handler = on_exit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

void remove_exit_signals() {
  for (int sig : exit_signals) signal(sig, SIG_DFL);
  g_restore = nullptr;
}

void set_doomed_file(const char *path) {
  g_doomed_set = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!path || std::strlen(path) >= sizeof g_doomed) return;
  std::strcpy(g_doomed, path);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_doomed_set = 1;
}

int stop_signal() { return g_stop; }

bool note_stop(int sig) {
  if (g_holds <= 0) return false;
  if (g_stop == 0) g_stop = sig;
  return true;
}

bool hold_living() { return g_holds > 0; }

stop_hold::stop_hold() { g_holds = g_holds + 1; }

stop_hold::~stop_hold() {
  g_holds = g_holds - 1;
  if (g_holds > 0 || g_stop == 0) return;
  const int sig = g_stop;
  g_stop = 0;
  // Our handler, no hold living now, gives the terminal back and ends the
  // program by the signal.
  raise(sig);
  // Still here: the signal is ignored or has no handler of ours; the
  // program was asked to end all the same.
  std::_Exit(128 + sig);
}

}  // namespace platform
