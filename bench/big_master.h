// A large master file for the benchmarks: the sample master's parameter
// lines used as patterns and renumbered into `count` distinct parameters,
// file 1..11 in turn, numbers 0..999 within each file.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/files.h"
#include "screen/qv_str.h"

// The file's text, or "" when the sample master cannot be read.
inline std::string big_master_text(int count) {
  std::vector<std::string> sample;
  if (!platform::files::read_lines(std::string(QUOR_BIN_DIR) + "QUOR_PAR.AP0", sample) || sample.size() < 2)
    return {};
  std::string text = std::string(par_db::master_header) + "\n";
  qv_str line(par_db::line_keep + 1);
  int made = 0;
  for (std::size_t k = 1; made < count; k = k + 1 < sample.size() ? k + 1 : 1) {
    line.assign(sample[k]);
    auto p = make_parameter(line, true);
    if (!p) continue;
    // Rewrite the file index and number columns (columns 11-12 and 14-16).
    char cols[16];
    std::snprintf(cols, sizeof cols, "%2d %3d", 1 + made % 11, (made / 11) % 1000);
    std::string l = sample[k];
    l.replace(10, 6, cols);
    text += l + "\n";
    ++made;
  }
  return text;
}
