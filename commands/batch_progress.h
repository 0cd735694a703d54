// Progress of the commands without the screen, on the standard error: on a
// terminal one line per file that is drawn again as the parameters go (the
// file, a bar, parameters done of all, the time taken); elsewhere one plain
// line per file when it ends. Messages go between them on lines of their own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The progress line: `label`, the bar when `bar`, done/total and the time.
std::string progress_text(std::string_view label, int done, int total, std::int64_t ms, bool bar);

// Minutes and seconds, "1:05"; with hours "1:02:03".
std::string elapsed_text(std::int64_t ms);

// Code page 437 text for the console: UTF-8 when `utf8`, otherwise with a
// '?' for every character beyond ASCII.
std::string console_text(std::string_view cp437, bool utf8);

// `s` with a '?' for every control character (and DEL): what comes from
// outside, such as the name of a set, put on a line that a terminal would
// otherwise obey or a tab or line end would split.
std::string printable(std::string s);

class batch_progress {
 public:
  // Milliseconds of a steady clock: the monotonic clock unless given.
  using clock_fn = std::int64_t (*)();
  batch_progress(std::FILE *err, bool terminal, bool utf8, clock_fn clock = nullptr);
  ~batch_progress();
  batch_progress(const batch_progress &) = delete;
  batch_progress &operator=(const batch_progress &) = delete;

  // A file begins: its label (code page 437) and the parameters it has.
  void begin(std::string_view label, int total);
  // Parameters done so far.
  void step(int done);
  // The file has ended.
  void end();
  // The file never began (its port could not be opened): its line is
  // taken away, or never printed.
  void drop();
  // A message (already in the console's characters) on a line of its own
  // on the standard error, or on `out`; an updating line is ended first and
  // drawn again after it.
  void message(const std::string &text) { message_to(err_, text); }
  void message_to(std::FILE *out, const std::string &text);
  // The command's outcome and the differences it found (-1: none
  // compared), for a parent that runs this command as one of its ports.
  void outcome(int code, int differences);
  // The radio's identity once read, and the set a read saved the radio
  // as, for such a parent (its board and its summary).
  void identity(const std::string &text);
  void saved_as(const std::string &set);
  // The row of the identity table the radio gets, and its label (UTF-8);
  // row 0: none was left.
  void row(int number, const std::string &label);

  // From now on the progress of this object goes to `events` as the lines
  // of the channel of a port run by a parent (port_children.h), instead of
  // being drawn; messages are unchanged. Null draws again.
  void report_to(std::FILE *events) { events_ = events; }

 private:
  void event(const std::string &line);
  void draw();
  void finish_line();

  std::FILE *err_;
  std::FILE *events_ = nullptr;
  clock_fn clock_;
  bool terminal_;
  bool utf8_;
  bool active_ = false;
  std::string label_;
  int total_ = 0, done_ = 0;
  std::int64_t start_ms_ = 0;
  std::string shown_;  // what the updating line shows now
};
