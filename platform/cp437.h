// Code page 437, the PC's character set, and its Unicode twins.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::cp437 {

// Unicode code point shown for a code page 437 byte (0x00 maps to U+0000,
// the other control range bytes to their PC graphic symbols).
char32_t to_unicode(std::uint8_t c);

// An ASCII look-alike of a code page 437 byte, for terminals without UTF-8.
char to_ascii(std::uint8_t c);

// Code page 437 byte for a Unicode code point, or -1 when it has none.
int from_unicode(char32_t u);

// Decodes the first UTF-8 sequence of `in`. Returns its length in bytes and
// stores the code point, 0 when `in` is empty or starts with an incomplete
// sequence, -1 when it starts with an invalid one.
int decode_utf8(std::string_view in, char32_t &out);

// Turns valid UTF-8 text into code page 437 (characters without a twin
// become '?'). Returns false, leaving `out` untouched, when `in` is not
// valid UTF-8.
bool utf8_to_cp437(std::string_view in, std::string &out);

// Appends the UTF-8 form of a code page 437 byte to `out`.
void append_utf8(std::uint8_t c, std::string &out);

}  // namespace platform::cp437
