// A history record's line: the word right-aligned in hexadecimal, then the
// date with the year counted from 1900.
#include "engine/history_line.h"

#include <cstdio>

std::string history_line(std::uint16_t word, std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%6xh   %2u.%2u.%u", static_cast<unsigned>(word), static_cast<unsigned>(day),
                static_cast<unsigned>(month), year + 1900u);
  return buf;
}
