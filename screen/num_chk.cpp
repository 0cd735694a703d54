// num_chk: length, emptiness and character tests, decimal conversion and the
// range of each number kind.
#include "screen/num_chk.h"

#include <cstdint>
#include <limits>

namespace {

// Turns typed text into a number in steps that can each end the check: length, blanks only,
// characters, conversion, range. The outcome goes through store, where result() finds it
// afterwards. A rejected text yields 0, so a caller needs result() to tell it from a typed 0.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool allowed(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || is_blank(c) ||
         c == '+' || c == '-';
}

}  // namespace

long dec_to_long(std::string_view s, bool *digits) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  const std::size_t first = i;
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const int d = s[i] - '0';
    // Tested before multiplying, so v * 10 + d cannot overflow; once at the maximum, v stays there
    // for the remaining digits.
    v = v > (std::numeric_limits<long>::max() - d) / 10 ? std::numeric_limits<long>::max() : v * 10 + d;
  }
  if (digits) *digits = i > first;
  return neg ? -v : v;
}

int num_chk::store(int r) {
  result_ = static_cast<std::int16_t>(r);
  // A later success resets the result but keeps the last error until clear.
  if (r != ok) last_error_ = static_cast<std::int16_t>(r);
  return r;
}

std::int32_t num_chk::check(std::string_view text) {
  if (text.size() >= 32) return store(too_long), 0;
  bool only_blanks = true;
  for (char c : text)
    if (!is_blank(c)) only_blanks = false;
  if (only_blanks) return store(empty), 0;
  // Hexadecimal letters pass here but end the decimal conversion: "1A" gives 1.
  for (char c : text)
    if (!allowed(c)) return store(bad_char), 0;
  // The 32-bit conversion of the PC saturates at its limits.
  const long v = dec_to_long(text);
  const std::int32_t n = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
  return range_check(n) == ok ? n : 0;
}

int num_chk::range_check(std::int32_t n) {
  std::int32_t lo, hi;
  switch (kind_) {
    case u8: lo = 0, hi = 255; break;
    case s8: lo = -128, hi = 127; break;
    case u16: lo = 0, hi = 65535; break;
    case s16: lo = -32768, hi = 32767; break;
    // Kinds without a case, such as `any`, accept every 32-bit value.
    default: return store(ok);
  }
  return store(n >= lo && n <= hi ? ok : out_of_range);
}
