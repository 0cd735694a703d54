// What a command says: its messages on the standard error, through the
// progress so that an updating line is not torn, and its results on the
// standard output. The first message is kept for the document of a
// failure under --json.
#pragma once
#include <cstdio>
#include <string>

#include "commands/batch_progress.h"
#include "texts/txt.h"

class command_output {
 public:
  command_output(batch_progress &progress, bool utf8) : progress_(progress), utf8_(utf8) {}

  bool utf8() const { return utf8_; }
  // Language text `n` in the console's characters.
  std::string text(int n) const { return console_text(text_of(n), utf8_); }
  // Messages: what comes from the command line (names of sets and files)
  // is shown without its control characters, which a terminal would obey.
  void say(int n, const std::string &detail = "") {
    message(text(n) + (detail.empty() ? "" : " " + printable(detail)));
  }
  // The radio may be left in its programming mode: the two texts as one
  // sentence.
  void say_in_access() { plain(text(txt_in_access) + " " + text(txt_in_access_hint)); }
  void plain(const std::string &line) { message(printable(line)); }
  // A message on the error output; the first is kept for a failure's
  // document.
  void message(const std::string &line);
  // A message another part has printed on the error output already: kept
  // for a failure's document only.
  void printed_elsewhere(const std::string &line) {
    if (first_message_.empty()) first_message_ = line;
  }
  // A result line: names in it are made printable by the caller. A
  // standard output that cannot take it (a closed pipe, a full disk) stops
  // the command as a stop signal would: its results would be lost.
  void result(const std::string &line);

  const std::string &first_message() const { return first_message_; }
  bool printed() const { return printed_; }

 private:
  batch_progress &progress_;
  bool utf8_;
  std::string first_message_;
  bool printed_ = false;
};
