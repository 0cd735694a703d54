// The commands without the screen as a table: one row per command with its
// word, its handler, what it needs set up before the handler runs and the
// options it takes. The run sets a command up from its row; the parsing of
// the words and the parent of several ports ask the rows what a command
// takes and how it runs, so that a new command is one more row and the
// file of its handler.
#pragma once
#include <cstddef>
#include <string_view>

struct command_context;

// The options of the commands, each a bit of a row's `options`.
enum class opt : unsigned {
  files, verify, only_changed, keep, backup, alignment, port, lang, identities, row, reassign, release, dry_run, json,
  probe, identity, into, station, sync
};
constexpr unsigned option_bit(opt o) { return 1u << static_cast<unsigned>(o); }

// What a command needs before its handler runs; the configuration and the
// texts every command has.
enum command_need : unsigned {
  need_master = 1u << 0,  // the installation word, the master file and the identity parameters named
  need_engine = 1u << 1,  // the transfer engine wired to the database and the port, the stop signals caught
  need_set = 1u << 2,     // the set named after the command, loaded as -L loads it (after the engine)
};

// How a command runs, beyond what it needs.
enum command_way : unsigned {
  runs_on_ports = 1u << 0,  // on several ports (or a pattern) a child per port
  // Under --json its document is the summary of its ports: on one port too
  // it runs as the only port of a parent.
  summary_json = 1u << 1,
  // On several ports each port saves its own set, named after the port.
  set_per_port = 1u << 2,
};

struct command_row {
  const char *word;  // "--read"
  const char *name;  // "read": as its JSON documents name it
  int (*run)(command_context &);
  // How many words after it name sets (or the directory of --sets).
  int sets;
  unsigned needs;    // command_need bits
  unsigned options;  // option_bit of each option it takes
  unsigned ways;     // command_way bits
  bool has(opt o) const { return (options & option_bit(o)) != 0; }
  bool runs(command_way w) const { return (ways & w) != 0; }
};

// Every row, in the order of the manual.
const command_row *command_rows();
std::size_t command_count();

// The row of the command word `word` (without "=value"); null for none.
const command_row *command_of_word(std::string_view word);
