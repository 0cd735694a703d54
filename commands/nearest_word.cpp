// Optimal string alignment distance over two rows of the table, and the
// nearest of a list of known words by it.
#include "commands/nearest_word.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::size_t typing_distance(std::string_view a, std::string_view b) {
  // d[i][j]: slips from the first i characters of a to the first j of b;
  // three rows kept, the one before last for swapped neighbours.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = folded(a[i - 1]) == folded(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::string nearest_word(std::string_view word, std::span<const std::string_view> known) {
  const std::size_t letters = word.size() - std::min(word.find_first_not_of('-'), word.size());
  const std::size_t most = std::clamp<std::size_t>(letters / 3, 1, 2);
  std::string best;
  std::size_t best_distance = most + 1;
  bool tie = false;
  for (std::string_view k : known) {
    const std::size_t d = typing_distance(word, k);
    if (d < best_distance) {
      best = std::string(k);
      best_distance = d;
      tie = false;
    } else if (d == best_distance) {
      tie = true;
    }
  }
  return tie || best_distance > most ? std::string() : best;
}
