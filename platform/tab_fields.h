// A line of tab-separated fields (a service log line, a difference line)
// split at its tabs: one field more than the line has tabs.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> tab_fields(const std::string &line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const auto tab = line.find('\t', at);
    out.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}
