// Option arrays (a row of one-byte flags of which at most one is set) and
// flag rows (eight 16-bit values 0 or 1, reached through pointers so that
// they can live in dialog controls) with their conversions to a byte.
#pragma once
#include <cstdint>

// Clears all `n` flags, then sets flag `index` when 0 <= index < n.
void opt_set(std::uint8_t *opts, int index, int n);
// Index of the first set flag; `n` when none is set.
int opt_get(const std::uint8_t *opts, int n);

// out[i] = &values[i] for i < count; returns count (0 when count < 0).
template <class T>
int ptr_array(T *values, T **out, int count) {
  if (count < 0) return 0;
  for (int i = 0; i < count; ++i) out[i] = values + i;
  return count;
}

// Bit i of `out` is set exactly when *bits[i] equals 1.
void bits_to_byte(std::int16_t *const bits[8], std::uint8_t &out);
// out[i] = 1 when bit i of `b` is set, else 0.
void byte_to_bits(std::uint8_t b, std::int16_t out[8]);
