// The command line of the commands that run without the screen: one
// command of the command table (command_table.h) and its options, each as
// "--name value" or "--name=value".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_table.h"

struct batch_args {
  const command_row *cmd = nullptr;  // the command's row; null for none
  // The command's name as its JSON documents give it: "read",
  // "service-id"; "" for none.
  std::string command() const { return cmd ? cmd->name : ""; }
  std::string set;         // the parameter set of --read, --write, --compare; --sets DIR; --diff A;
                           // --ledger TABLE
  std::string set_b;       // --diff A B: the second set
  std::vector<int> files;  // --files: set file indexes 1..11, ascending
  bool files_given = false;
  bool verify = false;         // --verify
  bool only_changed = false;   // --only-changed
  bool alignment = false;      // --alignment: AP2 may be written
  std::vector<int> keep;       // --keep: parameter numbers, ascending
  // --keep as given: single numbers (first == second) and ranges, each of
  // which must name a parameter of the master.
  std::vector<std::pair<int, int>> keep_items;
  // --identity: the parameters that tell one radio from another, read at
  // the start of every command that talks to a radio; given, each must
  // name a parameter of the master.
  std::vector<int> identity = {20, 24, 28};
  std::vector<std::pair<int, int>> identity_items;
  std::string backup;          // --backup: the directory; empty for none
  int port = -1;               // --port COM1 (0) or COM2 (1); -1: not given
  std::string device;          // --port DEVICE
  // Every --port value in order: more than one, or a pattern among them
  // ('/dev/ttyUSB*'), runs each port in a process of its own (port_children.h).
  std::vector<std::string> ports;
  int lang = -1;               // --lang: 0 ENG, 1 FIN, 2 SWE, 3 GER; -1: not given
  std::size_t log_lines = 10;  // --log N
  std::string identities;      // --identities: the identity table; empty for none
  int row = 0;                 // --row: the table's row taken by hand; 0 for none
  bool reassign = false;       // --reassign: --row even when that row is another radio's
  int release = 0;             // --ledger --release: the kept row given back by hand; 0 for none
  bool ledger_history = false; // --ledger --history: the ledger's lines as stored
  bool sync = false;           // --ledger POOL --sync: send what the pool did not get
  std::string into;            // --identities-load TABLE --into POOL
  std::string station;         // --station: the name a station signs the pool's lines with
  std::string log_pool;        // --log POOL N: the log of every station, from the pool
  bool dry_run = false;        // --dry-run: say what --write would do, touch no radio
  bool json = false;           // --json: one JSON document on the standard output
  bool probe = false;          // --ports --probe: ask every free port for a radio
  // Run as one port of several by a parent (port_children.h): a read then
  // names its set by the radio's identity.
  bool board_port = false;
  // The first problem found: its language text and the word it is about;
  // 0 when the line is good.
  int error = 0;
  std::string error_word;
  std::string error_option;  // the option whose value is bad; empty for others
  std::string error_hint;    // for an unknown word, the known one it was meant as
};

// True when the words are for the commands without the screen: one of
// their words, or any other of two dashes (but --help and --version),
// which they refuse as an unknown option.
bool batch_requested(int argc, const char *const *argv);

// Examines the words after the program name.
batch_args parse_batch(const std::vector<std::string> &words);

// "1,6", "AP1,APB", "1-3,6": set file numbers 1..11 or extensions (any
// case), ranges of numbers; ascending without repeats; "all" for every
// file. False on bad text.
bool parse_file_list(std::string_view text, std::vector<int> &files);

// "20-28,704": parameter numbers 0..65535 and ranges of them; ascending
// without repeats. False on bad text.
bool parse_number_list(std::string_view text, std::vector<int> &numbers);
// The same list as its items: a number n as (n, n), a range as (a, b).
bool parse_number_items(std::string_view text, std::vector<std::pair<int, int>> &items);
