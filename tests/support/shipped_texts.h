// Test scaffolding: the shipped language files, for tests of what the user
// reads in each language: the whole table, or single definition lines to
// add to a fixture's own small file.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "texts/txt.h"

inline void load_shipped_language(int lang) {
  the_txt.set_dir(QUOR_DATA_DIR);
  ASSERT_EQ(the_txt.load(lang), 0) << txt::file_name(lang);
}

// The line that defines text `num` in the shipped file of `lang`, with its
// line end; "" when there is none.
inline std::string shipped_line(int lang, int num) {
  std::string raw;
  platform::files::read_file(std::string(QUOR_DATA_DIR) + txt::file_name(lang), raw);
  platform::files::line_reader lines(raw);
  std::string_view line;
  const std::string head = "#" + std::to_string(num) + ",";
  while (lines.next(line))
    if (line.substr(0, head.size()) == head) return std::string(line) + "\n";
  return "";
}
