// Option arrays, pointer arrays and flag rows.
#include "screen/opt_array.h"

#include <gtest/gtest.h>

#include <array>

// Treats an array of flag bytes as a one-of-n choice, and a row of eight 16-bit values as the bits
// of one byte. opt_set leaves at most one of the n flags set and opt_get reads its index back,
// with n meaning no choice, so the two are checked as a pair. The flag row tests hand their values
// to bits_to_byte through pointers that ptr_array fills in.
TEST(OptArray, SetThenGet) {
  struct {
    int n, index, want;
  } cases[] = {
      {2, 0, 0}, {2, 1, 1}, {2, 2, 2},  {2, -1, 2},   {3, 2, 2},     {3, 3, 3},
      {4, 3, 3}, {4, 4, 4}, {4, -1, 4}, {4, 1000, 4}, {4, -1000, 4},
  };
  for (const auto &c : cases) {
    std::array<std::uint8_t, 5> opts = {1, 1, 1, 1, 7};  // [4] lies beyond every n used
    // All flags start at 1, so the sum below also proves that the others are cleared. An index
    // outside 0 to n-1, such as -1 or 1000, clears them all.
    opt_set(opts.data(), c.index, c.n);
    EXPECT_EQ(opt_get(opts.data(), c.n), c.want) << c.n << " " << c.index;
    int set = 0;
    for (int i = 0; i < c.n; ++i) set += opts[i];
    EXPECT_EQ(set, c.want < c.n ? 1 : 0) << c.n << " " << c.index;
    EXPECT_EQ(opts[4], 7) << "wrote past the array";
  }
}

TEST(OptArray, GetFindsTheFirstSetFlag) {
  const std::uint8_t none[4] = {0, 0, 0, 0};
  const std::uint8_t two[4] = {0, 0, 1, 1};
  const std::uint8_t any_nonzero[3] = {0, 5, 0};
  EXPECT_EQ(opt_get(none, 4), 4);
  EXPECT_EQ(opt_get(two, 4), 2);
  EXPECT_EQ(opt_get(any_nonzero, 3), 1);
  EXPECT_EQ(opt_get(two, 2), 2);  // only the first n flags count
}

TEST(PtrArray, PointsAtEachValue) {
  std::int16_t values[8] = {};
  std::int16_t *ptrs[8] = {};
  EXPECT_EQ(ptr_array(values, ptrs, 5), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ptrs[i], &values[i]);
  EXPECT_EQ(ptrs[5], nullptr);
  *ptrs[3] = 9;
  EXPECT_EQ(values[3], 9);
  EXPECT_EQ(ptr_array(values, ptrs, 0), 0);
}

TEST(FlagRow, ByteToBitsAndBackForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    std::int16_t bits[8];
    byte_to_bits(static_cast<std::uint8_t>(b), bits);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bits[i], (b >> i) & 1) << b << " bit " << i;
    std::int16_t *ptrs[8];
    ptr_array(bits, ptrs, 8);
    std::uint8_t back = 0;
    bits_to_byte(ptrs, back);
    EXPECT_EQ(back, b);
  }
}

TEST(FlagRow, OnlyTheValueOneSetsABit) {
  std::int16_t bits[8] = {1, 2, -1, 1, 0, 256, 1, 0};
  std::int16_t *ptrs[8];
  ptr_array(bits, ptrs, 8);
  std::uint8_t out = 0xFF;
  bits_to_byte(ptrs, out);
  // Elements 0, 3 and 6 hold exactly 1, giving 1 + 8 + 64; the 0xFF start shows that old bits do
  // not survive.
  EXPECT_EQ(out, 0b01001001);
}
