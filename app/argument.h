// argument: the command-line work of the start (text mode, program
// directory, configuration file, switches); its destructor gives the
// terminal back in the text mode the program found.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "commands/start_up.h"
#include "app/cmd_line.h"

class argument {
 public:
  // Records the text mode in force, runs the configuration step of `start`
  // (the program directory and its QUOR.CFG; a failure stays in `start` for
  // the caller to report once the window layer is up), then handles the
  // switches: invalid words are printed on the standard output,
  // or added to `held` when it is given (while the terminal shows the
  // screen, output there would land among the windows; the caller prints
  // it once the terminal is given back).
  argument(int argc, const char *const *argv, start_up &start, std::string *held = nullptr);
  ~argument();
  argument(const argument &) = delete;
  argument &operator=(const argument &) = delete;

  std::int16_t start_mode() const { return start_mode_; }
  const cmd_line &words() const { return words_; }

 private:
  std::int16_t start_mode_;
  cmd_line words_;
};

// Text mode of a screen option: 0 -> 2, 1 -> 3, 2 -> 7; 0 for no option.
int mode_of_screen_opt(int opt);
