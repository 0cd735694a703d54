// What a directory holds of parameter sets, for the file window and the
// commands that list sets: the scan into the file name list, the path
// normalisation it works with, and the five-line description files.
#pragma once
#include <array>
#include <cstddef>
#include <string>

// `dir` (absolute) with "." and ".." resolved and empty components
// dropped; ".." never climbs above the root. Ends with '/'.
std::string normalise_dir(const std::string &dir);

// Fills the_filen_lst afresh with the sets (files NAME.AP0 .. NAME.APB, the
// extension in any case) whose names match the last component of `w`, in
// name order, then the parent entry "../" (below the root there is none)
// and the subdirectories of w's directory.
void scan_dir(const std::string &w);

// The five lines of a description file, at most 60 characters each.
inline constexpr int des_line_count = 5;
inline constexpr std::size_t des_line_max = 60;
extern std::array<std::string, des_line_count> des_lines;

// Fills des_lines from `file`: 0, or -1 (five empty lines) when it cannot
// be read. A line feed ends a line; a 61st character starts the next one.
int read_des(const std::string &file);
// Writes des_lines to `file`, each followed by a line feed: 0, or -1 when
// it cannot be written (an old file then stays as it was).
int write_des(const std::string &file);
// The same as a new file: 0, -1 when it cannot be written, 2 when a file
// of that name exists (and is left alone).
int create_des(const std::string &file);
