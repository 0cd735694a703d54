// QUOR_INSTALL_ID: decimal or 0x-hex, 0 to 65535.
#include "shell/install_id.h"

bool parse_install_id(const std::string &text, std::uint16_t &out) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e) return false;
  int base = 10;
  // At least one character must follow the prefix; a bare 0x stays decimal and fails at the x.
  if (e - b > 2 && text[b] == '0' && (text[b + 1] == 'x' || text[b + 1] == 'X')) {
    base = 16;
    b += 2;
  }
  std::uint32_t v = 0;
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    // Checking after each digit keeps v at most 0xFFFF before the next step, so the 32-bit product
    // cannot overflow however long the text is.
    if (v > 0xFFFF) return false;
  }
  out = static_cast<std::uint16_t>(v);
  return true;
}
