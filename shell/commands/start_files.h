// The parameter files a start loads, shared by the screen program and the
// commands without it: the master file, checked, and every file of a set
// named on the command line.
#pragma once
#include <string>
#include <vector>

#include "params/parameter.h"

// A parameter whose file index is above 11 has no file: the marks and the
// transfers know files 0..11 only. The first such parameter, or none.
const parameter *bad_file_index();

// What is wrong with a master file holding `bad`, in words.
std::string bad_master_text(const parameter &bad);

// Loads the files 1..11 of the set base name that exist, until one fails;
// file_flags becomes 1 for each file found and 0 for each missing one
// (a 2 stays). The result is that of the load that failed, else 0;
// `loaded` lists the files that were loaded.
int load_set_files(std::vector<int> &loaded);

// True when the master list holds no parameter: a master that defines
// nothing (empty, its header only, not a master at all) counts as missing.
bool no_parameters();
