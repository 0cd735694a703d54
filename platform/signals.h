// Signals that end the program. Each one (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// SIGPIPE, SIGXFSZ and the crashes) first gives the terminal back and
// removes the temporary file of a save it interrupts, then ends the program
// as the signal does. While a stop_hold lives (a transfer with the radio
// runs, and its record is kept), the stop signals -- SIGTERM, SIGHUP,
// SIGINT, SIGQUIT and SIGPIPE -- are only noted: the transfer stops as Esc
// stops it and leaves the radio in order, and the program ends by the
// signal when the hold goes.
#pragma once
#include <span>

namespace platform {

// Installs the handlers. `restore` gives the terminal back; it must be
// async-signal-safe; null when there is no terminal to give back.
void install_exit_signals(void (*restore)());
// Puts the signals back to their default course.
void remove_exit_signals();

// SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE: the signals that stop a
// transfer in order before they end the program.
std::span<const int> stop_signals();
bool is_stop_signal(int sig);
// Ends the program by `sig` on its default course (the shell that started
// it sees that signal, and a loop of commands stops); 128 + sig as the exit
// code where the signal cannot end it.
[[noreturn]] void end_by_signal(int sig);

// The temporary file that a signal ending the program removes: set while
// a save writes it, null once it is renamed or removed.
void set_doomed_file(const char *path);

// The stop signal noted while a hold lives, else 0.
int stop_signal();
// True while a stop_hold lives (a transfer is under way).
bool hold_living();
// Notes a stop as if `sig` had come, when a hold lives (the terminal went
// away during a transfer). False when no hold lives.
bool note_stop(int sig);

// While one lives, the stop signals are noted instead of ending the
// program. When the last one goes, a noted signal ends the program.
class stop_hold {
 public:
  stop_hold();
  ~stop_hold();
  stop_hold(const stop_hold &) = delete;
  stop_hold &operator=(const stop_hold &) = delete;
};

}  // namespace platform
