// The results of the commands as values: each handler fills one and hands
// it to the printer of its run (result_printer.h), which gives it as plain
// lines or as one JSON document. Texts are as the files, the log and the
// ledger keep them (code page 437 where the parameters' are); the printers
// turn them into the console's characters.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "params/par_db.h"
#include "platform/serial_ports.h"
#include "radio/qv_rlink.h"
#include "commands/identity_ledger.h"

// One difference of a comparison: the file's extension, the parameter's
// number, its title (with its index) and the two values as the view shows
// them, in code page 437.
struct difference_value {
  std::vector<std::string> fields;  // as difference_fields gives them
  int number = 0;
  int index = 0;
};

// What --check found of one file of a set.
struct file_check {
  int file = 0;
  std::string name;  // the file's name
  int parameters = 0;  // the master's parameters of the file
  bool empty = false;
  int unusable = 0, first_unusable = 0;  // lines that could not be used, and the first of them
  int missing = 0;  // the master's parameters the file lacks
  std::vector<par_db::load_finding> findings;
  bool whole() const { return !empty && unusable == 0 && missing == 0 && findings.empty(); }
};

struct check_result {
  std::string set;
  std::vector<file_check> files;
  bool whole() const {
    for (const file_check &f : files)
      if (!f.whole()) return false;
    return true;
  }
};

struct compare_result {
  std::string set;
  std::vector<int> files;
  std::vector<difference_value> differences;
  int count = 0;
  bool complete = false;  // every file was compared (with or without differences)
};

// What a read or a write printed beside its progress: the files it made
// (the set read, or a write's backup) and the differences of --verify.
struct transfer_result {
  std::vector<std::string> backup;  // a write's backup files, made before it wrote
  std::vector<difference_value> differences;
  std::vector<std::string> saved;  // a read's set files
};

// One thing a write would send or read, in its order: the parameters of a
// file, or (file 0) the service ID at radio address 600, read or written.
struct dry_step {
  std::string what;  // identity, read, compare, word, write, verify
  int file = 0;
  std::string name;  // the file's name
  std::vector<int> numbers;
  int word = -1;  // the word written at address 600 ("word")
};

// A row of the identity table a radio would take, its cells in code page 437.
struct dry_row {
  std::string table;
  int number = 0;
  std::string label;
  std::vector<std::pair<int, std::string>> values;
};

// What --dry-run says a write would do.
struct dry_run_result {
  std::string set;
  std::vector<dry_step> steps;
  std::vector<std::pair<int, std::vector<int>>> keep;  // a kept parameter and the files that have it
  std::vector<dry_row> rows;
};

struct service_id_result {
  std::uint16_t id = 0;
};

struct history_result {
  std::vector<radio_record> records;
};

// The last lines of the service log, or of the log of every station from
// a pool (each line with its station).
struct log_result {
  std::string path;
  bool from_pool = false;
  std::string header;  // the column names; empty for an empty log
  std::vector<std::pair<std::string, std::string>> lines;  // station ("" for the local log), line
};

struct set_listing {
  std::string name;
  std::vector<int> files;  // 0 (a master file) .. 11
  std::string description;  // its first line, code page 437
  std::time_t modified = 0;  // the newest of its files
};

struct sets_result {
  std::string directory;
  std::vector<set_listing> sets;
};

struct diff_result {
  std::string set_a, set_b;
  std::vector<int> compared, only_a, only_b;
  std::vector<difference_value> differences;
  int count = 0;  // the differences and the files only one set has
};

// What a probe found on one port.
struct port_probe {
  bool asked = false;     // the port was free and could be opened
  bool answered = false;  // a radio answered with its service ID
  std::uint16_t id = 0;
};

struct ports_result {
  bool probed = false;
  std::vector<platform::serial_port_info> ports;
  std::vector<port_probe> found;  // one per port
};

// One row of --ledger: the table's or the ledger's, and its state.
struct ledger_row {
  int row = 0;
  std::string label, values;  // values as "20=12 345;24=..."
  identity_ledger::state now = identity_ledger::state::free;
  bool given = false;  // the ledger has lines of the row
  identity_ledger::row_state s;  // what they say
};

struct ledger_result {
  std::string table, ledger;
  // With --history, the ledger's lines as stored, and nothing else.
  bool history = false;
  std::vector<std::string> lines;
  std::vector<ledger_row> rows;
  int torn = 0;  // the ledger's torn lines, passed over
};

struct identities_load_result {
  std::string table;
  int first = 0, last = 0;  // the rows given; last < first: none
};

// A result of a few named texts, for a small command: plain, the values
// separated by tabs; as a document, each value under its name.
struct fields_result {
  std::string command;  // the document's command
  std::vector<std::pair<std::string, std::string>> fields;
};
