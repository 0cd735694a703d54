// Dialling digits and the radio's character set.
#include "radio/charset.h"

// Anything unlisted shares code 0 with the digit '0', so write_digits pads past the end of the
// string with 0x20 itself rather than passing blanks through here.
std::uint8_t dial_to_val(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  switch (c) {
    case '#': return 10;
    case '*': return 11;
    case '_': return 12;
    default: return 0;
  }
}

// The blank doubles as an end mark: read_digits stops at the first one, so the 0x20 filler (32,
// outside 0..12) ends the number.
char val_to_dial(int v) {
  if (v >= 0 && v <= 9) return static_cast<char>('0' + v);
  switch (v) {
    case 10: return '#';
    case 11: return '*';
    case 12: return '_';
    default: return ' ';
  }
}

std::uint8_t pc_to_radio(std::uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ') return c;
  switch (c) {
    case '#': return 10;
    case '*': return 11;
    case '_': return 12;
    // Both cases share one code, so case is lost on the way back: 0x84 goes out as 0x5C and
    // radio_to_pc returns 0x8E.
    case 0x84:
    case 0x8E: return 0x5C;  // ä Ä
    case 0x86:
    case 0x8F: return 0x5B;  // å Å
    case 0x94:
    case 0x99: return 0x5D;  // ö Ö
    default: return 0;
  }
}

std::uint8_t radio_to_pc(std::uint8_t c) {
  if (c <= 9) return static_cast<std::uint8_t>('0' + c);
  if (c >= 'A' && c <= 'Z') return c;
  switch (c) {
    case 10: return '#';
    case 11: return '*';
    case 12: return '_';
    case 0x5B: return 0x8F;  // Å
    case 0x5C: return 0x8E;  // Ä
    case 0x5D: return 0x99;  // Ö
    // The 0x20 filler of write_text lands here too, and read_text then trims such blanks from the
    // end.
    default: return ' ';
  }
}
