// The words of the command line: text mode letters, the DEBUG trace switch,
// a parameter set named with -L or -T, and what a Linux user expects beside
// them (--help, --version).
#pragma once
#include <string>
#include <vector>

struct cmd_line {
  int text_mode = 0;                 // 2, 3 or 7 from the last B, C or M word; 0 when none
  bool debug = false;                // the word DEBUG in any case
  bool set_named = false;            // the first -L/-T with a path named a set
  bool test_start = false;           // ... and it was -T: start by writing to the radio
  std::string set_base;              // the path of that set, without extension
  bool help = false;                 // --help or -h
  bool version = false;              // --version or -V
  std::vector<std::string> invalid;  // words to report as invalid switches, in order
};

// Examines the words 1..argc-1 by their first character.
cmd_line parse_cmd_line(int argc, const char *const *argv);

// The message printed for a word that is not a switch.
std::string invalid_switch_text(const std::string &word);

// What --help and --version print.
std::string usage_text();
std::string version_text();
