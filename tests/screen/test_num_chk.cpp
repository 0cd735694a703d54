// num_chk: the order of its tests, the conversion and the ranges per kind.
#include "screen/num_chk.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Drives num_chk with texts and plain numbers and checks the value, the result of the latest check
// and the remembered error. check() tests a text and converts it, while range_check() applies the
// limits of the kind to a number already at hand. Both set result(), but only a failure replaces
// last_error(), which stays until clear(). The last test covers dec_to_long(), the free function
// that reads a leading decimal number from a text.
TEST(NumChk, Check) {
  struct {
    // Kind 0 allows 0 to 255, 1 allows -128 to 127, 2 allows 0 to 65535 and 3 allows -32768 to
    // 32767. The other kinds tried here, negative ones included, set no limit of their own.
    int kind;
    std::string text;
    std::int32_t value;
    // 0 is good, 1 too long (32 characters or more), 2 a bad character, 3 out of range and 4 empty
    // or blank. With a nonzero result the value is 0.
    int result;
  } cases[] = {
      {2, "", 0, 4},
      {2, "   ", 0, 4},
      {2, " \t ", 0, 4},
      {4, std::string(32, '1'), 0, 1},           // too long wins over range
      {4, std::string(32, ' '), 0, 1},           // ... and over empty
      {4, std::string(31, '1'), 2147483647, 0},  // saturates, no limit
      {4, "-" + std::string(30, '9'), -2147483647 - 1, 0},
      {3, std::string(31, '9'), 0, 3},
      {2, "+12", 12, 0},
      {2, "12", 12, 0},
      {2, "  42", 42, 0},
      {2, "\t7", 7, 0},
      {2, "42  ", 42, 0},
      {2, "1A", 1, 0},  // hex letters pass, conversion stops
      {2, "a1", 0, 0},
      {2, "1.5", 0, 2},
      {2, "12x", 0, 2},
      {2, "1,5", 0, 2},
      {2, "G", 0, 2},
      {4, "1 2", 1, 0},
      {4, "-", 0, 0},
      {1, "-128", -128, 0},
      {1, "127", 127, 0},
      {1, "-129", 0, 3},
      {1, "128", 0, 3},
      {0, "0", 0, 0},
      {0, "255", 255, 0},
      {0, "256", 0, 3},
      {0, "-1", 0, 3},
      {2, "65535", 65535, 0},
      {2, "65536", 0, 3},
      {2, "-1", 0, 3},
      {3, "-32768", -32768, 0},
      {3, "32767", 32767, 0},
      {3, "32768", 0, 3},
      {3, "-32769", 0, 3},
      {7, "-2000000000", -2000000000, 0},
      {-1, "4000000000", 2147483647, 0},
  };
  for (const auto &c : cases) {
    // A new object for each case, because last_error() would otherwise carry an earlier failure
    // into a good case.
    num_chk n(c.kind);
    EXPECT_EQ(n.check(c.text), c.value) << c.kind << " '" << c.text << "'";
    EXPECT_EQ(n.result(), c.result) << c.kind << " '" << c.text << "'";
    EXPECT_EQ(n.last_error(), c.result) << c.kind << " '" << c.text << "'";
  }
}

TEST(NumChk, RangeCheck) {
  struct {
    int kind;
    std::int32_t n;
    int result;
  } cases[] = {
      {0, 0, 0},     {0, 255, 0},       {0, 256, 3},       {0, -1, 3},    {1, -128, 0},
      {1, 127, 0},   {1, -129, 3},      {1, 128, 3},       {2, 0, 0},     {2, 65535, 0},
      {2, 65536, 3}, {2, -1, 3},        {3, -32768, 0},    {3, 32767, 0}, {3, -32769, 3},
      {3, 32768, 3}, {4, INT32_MIN, 0}, {4, INT32_MAX, 0}, {5, -1, 0},    {-3, 1 << 30, 0},
  };
  for (const auto &c : cases) {
    num_chk k(c.kind);
    // The return value is the result code, not the number, unlike check().
    EXPECT_EQ(k.range_check(c.n), c.result) << c.kind << " " << c.n;
    EXPECT_EQ(k.result(), c.result);
  }
}

TEST(NumChk, LastErrorSurvivesGoodChecksUntilCleared) {
  num_chk n(2);
  EXPECT_EQ(n.result(), 0);
  EXPECT_EQ(n.last_error(), 0);
  n.check("70000");
  EXPECT_EQ(n.last_error(), 3);
  EXPECT_EQ(n.check("100"), 100);
  EXPECT_EQ(n.result(), 0);
  EXPECT_EQ(n.last_error(), 3);
  n.check("x");
  EXPECT_EQ(n.last_error(), 2);  // the most recent error
  // A good range_check() also resets result(), here from 2 to 0, and leaves the last error at 2.
  n.range_check(5);
  EXPECT_EQ(n.result(), 0);
  EXPECT_EQ(n.last_error(), 2);
  n.clear();
  EXPECT_EQ(n.last_error(), 0);
  EXPECT_EQ(n.result(), 0);
  n.check("");
  EXPECT_EQ(n.result(), 4);
  n.clear();
  EXPECT_EQ(n.result(), 4);  // clear touches only the last error
  EXPECT_EQ(n.last_error(), 0);
}

TEST(DecToLong, LeadingBlanksSignDigitsAndSaturation) {
  struct {
    const char *text;
    long value;
    // Tells a real zero from no number at all: "0" and "-" both give 0, but only "0" has digits.
    bool digits;
  } cases[] = {
      {"657", 657, true},
      {" \t-12x", -12, true},
      {"+7,", 7, true},
      {"", 0, false},
      {"  ", 0, false},
      {"-", 0, false},
      {"+x1", 0, false},
      {"x1", 0, false},
      {"0", 0, true},
      {"99999999999999999999999", LONG_MAX, true},
      {"-99999999999999999999999", -LONG_MAX, true},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected flag, so the test fails if the function doesn't write
    // it.
    bool digits = !c.digits;
    EXPECT_EQ(dec_to_long(c.text, &digits), c.value) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
    EXPECT_EQ(dec_to_long(c.text), c.value) << c.text;
  }
}
