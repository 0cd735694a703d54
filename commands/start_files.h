// The parameter files a start loads, shared by the screen program and the
// commands without it: the master file, checked, and every file of a set
// named on the command line.
#pragma once
#include <string>
#include <vector>

#include "params/parameter.h"
#include "texts/run_flags.h"

// A parameter whose file index is above 11 has no file: the marks and the
// transfers know files 0..11 only. The first such parameter, or none.
const parameter *bad_file_index();

// What is wrong with a master file holding `bad`, in words.
std::string bad_master_text(const parameter &bad);

// What makes the loaded master not whole, in words; empty when it is
// whole. A line it could not use is one (a master cut in the middle of a
// line ends with one), and so is a parameter whose bytes lie at an address
// the radio keeps for itself: the bank selectors at 1 to 6, which only the
// selector parameter of each network file may hold (one byte at 5 below its
// file index, with the key code of that file), and the service ID at 600
// and 601. Texts and digit strings have no address and are exempt.
std::string master_fault();

// Loads the files 1..11 of the set base name that exist, until one fails;
// the selection `flags` (indexed by file kind, as file_flags) becomes
// file_selected for each file found and file_not_selected for each
// missing one (file_not_offered stays). The result is that of the load
// that failed, else 0; `loaded` lists the files that were loaded.
int load_set_files(std::vector<int> &loaded, std::int16_t (&flags)[file_kinds + 1]);

// What a start found of the master file.
enum class master_state {
  whole,
  missing,    // not read, or it defines no parameter
  invalid,    // a parameter names a file above 11
  not_whole,  // see master_fault
};

// The start's load of the master file QUOR_PAR.AP0 of the program
// directory into the_db, checked; for invalid and not_whole `detail` says
// what is wrong. The screen program and the commands report it each their
// own way.
master_state load_master(std::string &detail);

// The last step of a start: the transfer engine given the database and
// the port (a configured index, or a device named outright), the database
// its key values and the installation word.
void wire_engine(std::uint16_t word, int port, const std::string &device = {});

// True when the master list holds no parameter: a master that defines
// nothing (empty, its header only, not a master at all) counts as missing.
bool no_parameters();
