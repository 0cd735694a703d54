// The flags and file selections of one run.
#include "texts/run_flags.h"

std::uint8_t cmdline_set = 0;
std::uint16_t start_key = 0;
std::int16_t file_flags[file_kinds + 1] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};

void reset_file_flags() {
  for (int k = 0; k <= file_kinds; ++k) file_flags[k] = default_file_flag(k);
}
