// The plain console of the commands that run without the screen: whether a
// stream is a terminal, whether it shows UTF-8, and the stop signals, which
// end such a command cleanly between two steps instead of ending the
// program in the middle of one.
#pragma once
#include <string>

namespace platform {

// True when the descriptor is a terminal.
bool is_terminal(int fd);

// True when the locale's character set is UTF-8.
bool utf8_locale();

// The width of the terminal on `fd`, in columns; 80 when it cannot be told.
int terminal_columns(int fd);

// True when the terminal type `term` (TERM's value) names no terminal that
// can move its cursor (empty or "dumb"): lines drawn again in place then
// become plain lines.
bool dumb_terminal(const std::string &term);

// What moves the cursor `n` lines up, and what clears the line it is on
// from its start: the few escape sequences (ANSI, which every terminal
// type in use understands) that lines drawn again in place need.
std::string cursor_up(int n);
std::string clear_line();
// What moves the cursor `n` lines down, what puts it in column `col` (0 the
// first) of its line, and what clears its line from the cursor on: for
// lines that are drawn again only where they changed.
std::string cursor_down(int n);
std::string cursor_to_column(int col);
std::string clear_rest();

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE do not end the
// program: each one only sets the stop request, and the command ends by it
// once it has stopped in order (see end_by_signal). The other signals that
// end the program first remove the temporary file of a save they cut
// (platform/signals.h).
void catch_stop_signals();
// True once a stop signal has come (or `request_stop` was called).
bool stop_requested();
// The first stop signal that came; 0 for none (or a stop asked for by
// `request_stop` alone).
int stop_signal_caught();
void request_stop();
void clear_stop_request();

}  // namespace platform
