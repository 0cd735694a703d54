// Option arrays and flag rows.
#include "screen/opt_array.h"

// Turns an index into a row of flags and back, and packs eight flags into a byte and back: index 2
// of 4 gives 0 0 1 0, which opt_get reads as 2.
void opt_set(std::uint8_t *opts, int index, int n) {
  for (int i = 0; i < n; ++i) opts[i] = 0;
  if (index >= 0 && index < n) opts[index] = 1;
}

int opt_get(const std::uint8_t *opts, int n) {
  for (int i = 0; i < n; ++i)
    if (opts[i]) return i;
  return n < 0 ? 0 : n;
}

void bits_to_byte(std::int16_t *const bits[8], std::uint8_t &out) {
  unsigned b = 0;
  for (int i = 0; i < 8; ++i)
    if (*bits[i] == 1) b |= 1u << i;
  out = static_cast<std::uint8_t>(b);
}

void byte_to_bits(std::uint8_t b, std::int16_t out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = (b >> i) & 1;
}
