// A large master file for the benchmarks: the sample master's parameter
// lines used as patterns and renumbered into `count` distinct parameters,
// file 1..11 in turn (or all in one file), that the start-up takes as a
// whole master: no parameter on the addresses the radio keeps for itself
// (1 to 6, the bank selectors; 600 and 601, the service ID), every line
// usable, and no two parameters of one type on one number of one file, so
// that each line of a set file finds its own.
#pragma once
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "params/par_db.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "platform/files.h"
#include "screen/qv_str.h"

namespace big_master {

// Numbers a parameter may take whatever its size (the longest type takes
// 24 bytes): its bytes stay clear of 1..6 and of 600..601, and the number
// fits its three columns.
inline std::vector<int> free_numbers() {
  std::vector<int> out;
  for (int n = 7; n + 23 < 600; ++n) out.push_back(n);
  for (int n = 602; n <= 999; ++n) out.push_back(n);
  return out;
}

}  // namespace big_master

// The file's text, or "" when the sample master cannot be read or cannot
// give `count` distinct parameters. `only_file` 1..11 puts all of them in
// that set file; 0 spreads them over the eleven.
inline std::string big_master_text(int count, int only_file = 0) {
  std::vector<std::string> sample;
  if (!platform::files::read_lines(std::string(QUOR_BIN_DIR) + "QUOR_PAR.AP0", sample) || sample.size() < 2)
    return {};
  // The usable pattern lines, with their types.
  std::vector<std::pair<std::string, int>> patterns;
  qv_str line(par_db::line_keep + 1);
  for (std::size_t k = 1; k < sample.size(); ++k) {
    line.assign(sample[k]);
    auto p = make_parameter(line, true);
    if (p && line.misses() == 0 && sample[k].size() > 16) patterns.emplace_back(sample[k], p->t());
  }
  if (patterns.empty()) return {};
  const std::vector<int> numbers = big_master::free_numbers();
  std::set<std::tuple<int, int, int>> taken;  // type, file, number
  std::string text = std::string(par_db::master_header) + "\n";
  std::size_t next = 0;
  for (int made = 0; made < count; ++made) {
    const int file = only_file > 0 ? only_file : 1 + made % 11;
    const int slot = only_file > 0 ? made : made / 11;
    const int number = numbers[static_cast<std::size_t>(slot) % numbers.size()];
    // The next pattern whose type this number of this file does not hold yet.
    std::size_t tries = 0;
    while (taken.count({patterns[next].second, file, number}) && tries++ < patterns.size())
      next = (next + 1) % patterns.size();
    if (tries > patterns.size()) return {};
    taken.insert({patterns[next].second, file, number});
    // Rewrite the file index and number columns (columns 11-12 and 14-16).
    char cols[16];
    std::snprintf(cols, sizeof cols, "%2d %3d", file, number);
    std::string l = patterns[next].first;
    l.replace(10, 6, cols);
    text += l + "\n";
    next = (next + 1) % patterns.size();
  }
  return text;
}

// The same master with another default for every byte, byte of texts and
// number with a range (types 1, 2 and 3): its maximum, or its minimum where the
// default already is the maximum. Every value stays within its range, and
// a set saved from it differs from one of `master` in each of those.
inline std::string big_master_variant(const std::string &master) {
  std::string out;
  platform::files::line_reader lines(master);
  std::string_view v;
  while (lines.next(v)) {
    std::string l(v);
    // The fields after '>': t fg vg sg num txt e i def min max (and for
    // type 2 the numbers of its texts).
    std::vector<std::pair<std::size_t, std::size_t>> at;  // start, length
    for (std::size_t i = l.rfind('>', 0) == 0 ? 1 : l.size(); i < l.size();) {
      if (l[i] == ' ') {
        ++i;
        continue;
      }
      const std::size_t s = i;
      while (i < l.size() && l[i] != ' ') ++i;
      at.emplace_back(s, i - s);
    }
    const std::string t = at.empty() ? std::string() : l.substr(at[0].first, at[0].second);
    if (at.size() >= 11 && (t == "1" || t == "2" || t == "3")) {
      const std::string def = l.substr(at[8].first, at[8].second), max = l.substr(at[10].first, at[10].second);
      const std::string other = def == max ? l.substr(at[9].first, at[9].second) : max;
      // Right-aligned where the default stood.
      std::string field = other.size() < def.size() ? std::string(def.size() - other.size(), ' ') + other : other;
      l.replace(at[8].first, at[8].second, field);
    }
    out += l + "\n";
  }
  return out;
}
