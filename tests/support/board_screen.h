// The screen that text with the few cursor sequences of the status board
// leaves on a terminal: characters written at the cursor, CR to the line's
// start, LF to the next line (its start, as a terminal's output does), and
// ESC [ n A / B / C (up, down, right) and ESC [ K (clear to the line's end).
// Other escape sequences are passed over. For tests that hold a board drawn
// in pieces against the board drawn whole.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string> board_screen(const std::string &bytes) {
  std::vector<std::vector<std::string>> rows(1);  // the characters of each row
  std::size_t row = 0, col = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      col = 0;
      if (++row == rows.size()) rows.emplace_back();
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2, n = 0;
      bool digits = false;
      for (; j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9'; ++j, digits = true) n = n * 10 + (bytes[j] - '0');
      if (!digits) n = 1;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      const char f = j < bytes.size() ? bytes[j] : 0;
      if (f == 'A') row = n > row ? 0 : row - n;
      if (f == 'B') row = std::min(row + n, rows.size() - 1);
      if (f == 'C') col += n;
      if (f == 'K' && col < rows[row].size()) rows[row].resize(col);
      i = j;
    } else if (c == '\x1b') {
      ++i;  // a two-byte sequence
    } else {
      std::string ch(1, c);
      while (i + 1 < bytes.size() && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) ch += bytes[++i];
      if (rows[row].size() <= col) rows[row].resize(col + 1, " ");
      rows[row][col++] = ch;
    }
  }
  std::vector<std::string> out;
  for (const auto &r : rows) {
    std::string line;
    for (const std::string &ch : r) line += ch;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}
