// The message after loading a parameter set whose files held lines that
// could not be used: which files, and how many lines each.
#pragma once
#include <vector>

#include "screen/qv_win.h"

// For the set files `files` (indexes 1..11) just loaded: when some of them
// held lines the database could not use, lacked parameters of the master or
// were empty, shows txt_unused_lines and txt_unused_lines_end around one row
// per such file (its name, the number of lines and of missing parameters,
// or that it is empty), then txt_file_done_hint (press any key), and waits
// for a key.
// True when it showed the message.
bool report_unused_lines(qv_win &win, const std::vector<int> &files);
