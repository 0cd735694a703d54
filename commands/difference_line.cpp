// A difference found by a comparison, in the fields of a line.
#include "commands/difference_line.h"

#include <algorithm>
#include <cstdio>

#include "params/par_db.h"
#include "params/parameter.h"
#include "screen/qv_str.h"
#include "commands/batch_progress.h"

std::string view_value(const parameter &p) {
  qv_str line(400);
  p.format_view(line);
  const std::string text = line.text();
  // The view line: the number (at least three places), the changed mark,
  // the title and, for some classes, the index, padded to the width, a
  // blank, the value.
  const std::size_t start = std::max<std::size_t>(3, std::to_string(p.num()).size()) + 1;
  std::size_t title = std::string(title_text(p.txt())).size();
  if (p.i() != 0) {
    char index[8];
    std::snprintf(index, sizeof index, " %3u", static_cast<unsigned>(p.i()));
    const std::string idx = index;
    if (start + title <= text.size() && text.compare(start + title, idx.size(), idx) == 0)
      title += idx.size();
  }
  const std::size_t from = start + std::max<std::size_t>(title, p.width()) + 1;
  if (from >= text.size()) return {};
  const std::string value = text.substr(from);
  const auto b = value.find_first_not_of(' ');
  const auto e = value.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
}

std::vector<std::string> difference_fields(const parameter &mine, const parameter &radio) {
  std::string title = title_text(mine.txt());
  if (mine.i() != 0) title += " " + std::to_string(mine.i());
  return {par_db::extension(mine.sg()), std::to_string(mine.num()), title, view_value(mine),
          view_value(radio)};
}

