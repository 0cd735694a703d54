// num_chk: checks and converts the numbers typed into edit fields, keeping
// the result of the last check and the last error since `clear`.
#pragma once
#include <cstdint>
#include <string_view>

// The usual decimal text-to-number rule: leading blanks and tabs, an
// optional sign, decimal digits up to the first other character; no digits
// give 0. Saturates at the limits of long instead of overflowing. `digits`,
// when given, tells whether any digit was found.
long dec_to_long(std::string_view text, bool *digits = nullptr);

class num_chk {
 public:
  // Number kinds; any other value means no range limit.
  enum : int { u8 = 0, s8 = 1, u16 = 2, s16 = 3, any = 4 };
  // Result codes.
  enum : int { ok = 0, too_long = 1, bad_char = 2, out_of_range = 3, empty = 4 };

  explicit num_chk(int kind) : kind_(kind) {}

  // Checks `text` (at most 31 characters: hexadecimal digit characters,
  // blanks, tabs, '+' and '-') and converts it as a decimal number (leading
  // blanks, optional sign, digits up to the first other character; beyond
  // the 32-bit range it saturates). Returns the number when the result is
  // 0, otherwise 0.
  std::int32_t check(std::string_view text);
  // Result 0 when `n` lies in the range of the number kind, else 3.
  int range_check(std::int32_t n);

  int result() const { return result_; }
  int last_error() const { return last_error_; }
  void clear() { last_error_ = 0; }

 private:
  int store(int r);

  std::int16_t kind_;
  std::int16_t result_ = 0;
  std::int16_t last_error_ = 0;
};
