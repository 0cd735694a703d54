// A loaded set's files looked at as --write looks at them: lines that
// could not be used, parameters of the master the files lack, values out
// of bounds and lines for parameters the master lacks.
#pragma once
#include <string>
#include <vector>

#include "commands/command_results.h"

// What each of `files` of the loaded set `set` holds.
check_result check_set_files(const std::string &set, const std::vector<int> &files);
