// Code page 437 conversions: the national letters, round trips, bad UTF-8.
#include "platform/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, NationalLettersBothWays) {
  struct {
    const char *utf8;
    unsigned char pc;
  } cases[] = {{"ä", 0x84}, {"Ä", 0x8E}, {"å", 0x86}, {"Å", 0x8F}, {"ö", 0x94}, {"Ö", 0x99},
               {"ü", 0x81}, {"ß", 0xE1}, {"─", 0xC4}, {"╔", 0xC9}, {"«", 0xAE}, {"·", 0xFA}};
  for (const auto &c : cases) {
    std::string out;
    ASSERT_TRUE(platform::cp437::utf8_to_cp437(c.utf8, out)) << c.utf8;
    ASSERT_EQ(out.size(), 1u) << c.utf8;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.pc) << c.utf8;
    std::string back;
    platform::cp437::append_utf8(c.pc, back);
    EXPECT_EQ(back, c.utf8);
  }
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // Byte 0 is left out. For the 255 others the way back can only hold if no two of them share a
  // code point.
  for (int c = 1; c < 256; ++c)
    EXPECT_EQ(platform::cp437::from_unicode(platform::cp437::to_unicode(static_cast<std::uint8_t>(c))), c)
        << c;
}

TEST(Cp437, InvalidUtf8IsRefusedAndOutputUntouched) {
  // In turn: a lone continuation byte, a lead byte cut off by the end, an overlong form of "/", a
  // surrogate, a value above U+10FFFF and a stray byte in mid-text. Good letters before the bad
  // byte may not reach out either.
  const char *bad[] = {"\x84", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "x\x99y"};
  for (const char *b : bad) {
    std::string out = "keep";
    EXPECT_FALSE(platform::cp437::utf8_to_cp437(b, out)) << b;
    EXPECT_EQ(out, "keep");
  }
  std::string out;
  EXPECT_TRUE(platform::cp437::utf8_to_cp437("plain ASCII", out));
  EXPECT_EQ(out, "plain ASCII");
  // The result replaces what out held: one "?" stands for the three bytes of the sign.
  EXPECT_TRUE(platform::cp437::utf8_to_cp437("€", out));  // valid, no twin
  EXPECT_EQ(out, "?");
}
