// The message after loading a parameter set whose files held lines that
// could not be used: which files, and how many lines each.
#pragma once
#include <string>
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

// The rows that name the values out of bounds and the lines for
// parameters the master lacks that the last loads of `files` found, each
// cut to `cols` characters, at most `most` of them (then one row that
// counts the rest).
std::vector<std::string> finding_rows(const std::vector<int> &files, int cols, int most);

// Before a write of the set files `files`: when their loads found values
// out of bounds or lines of another master, asks with them named whether
// to write all the same. True to write.
bool write_despite_findings(const std::vector<int> &files);
