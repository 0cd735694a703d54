// One of the radio's history records as a line of text, the same for the
// transfer box and for the commands without the screen.
#pragma once
#include <cstdint>
#include <string>

// The word in hexadecimal, "h", the day, month and year of the record.
std::string history_line(std::uint16_t word, std::uint8_t day, std::uint8_t month, std::uint8_t year);
