// Flags and tables of one run that the start-up sets and the commands share:
// the command-line set, the key fed to the menu after a -T start, and the
// eleven file selections offered by the transfer box and the file box.
#pragma once
#include <cstdint>

// A parameter set was named on the command line with -L or -T.
extern std::uint8_t cmdline_set;
// Key fed once to the menu loop after a -T start (F6), else 0.
extern std::uint16_t start_key;

// File selection per set file kind 1..11 (entry 0 unused), one of:
inline constexpr std::int16_t file_not_selected = 0;
inline constexpr std::int16_t file_selected = 1;
inline constexpr std::int16_t file_not_offered = 2;
inline constexpr int file_kinds = 11;
extern std::int16_t file_flags[file_kinds + 1];

// The selection of kind k in a fresh run: kinds 1 and 6 selected.
constexpr std::int16_t default_file_flag(int k) { return k == 1 || k == 6 ? file_selected : file_not_selected; }

// The selections of a fresh run: kinds 1 and 6 selected, the others not.
void reset_file_flags();
