// Dialling digits and the radio's character set.
#include "radio/charset.h"

#include <gtest/gtest.h>

TEST(Dial, DigitsAndCodes) {
  const char *digits = "0123456789#*_";
  for (int v = 0; v <= 12; ++v) {
    EXPECT_EQ(dial_to_val(digits[v]), v) << digits[v];
    EXPECT_EQ(val_to_dial(v), digits[v]) << v;
  }
  // A character outside the dial set gives 0, the same value as '0', so the result alone cannot
  // tell the two apart.
  for (char c : {'A', 'a', ' ', '+', '\0', '\x84'}) EXPECT_EQ(dial_to_val(c), 0) << int(c);
  // 13 is the first value past '_'; 48, the character code of '0', is no dial value either and
  // gives a blank.
  for (int v : {13, 32, 48, 255, -1, 1000}) EXPECT_EQ(val_to_dial(v), ' ') << v;
}

// '[', '\\' and ']' must give 0: their own codes, 0x5B to 0x5D, are national capitals on the
// radio, so '[' passed through unchanged would come back as 0x8F.
TEST(RadioCharset, PcToRadio) {
  struct {
    unsigned char pc, radio;
  } cases[] = {
      {'0', 0},     {'5', 5},     {'9', 9},     {'A', 'A'}, {'Z', 'Z'},   {'a', 'a'},   {'z', 'z'},
      {' ', 0x20},  {'#', 10},    {'*', 11},    {'_', 12},  {0x84, 0x5C}, {0x8E, 0x5C}, {0x86, 0x5B},
      {0x8F, 0x5B}, {0x94, 0x5D}, {0x99, 0x5D}, {'[', 0},   {'\\', 0},    {']', 0},     {'.', 0},
      {'-', 0},     {0x81, 0},    {0xFF, 0},    {0, 0},     {'@', 0},     {'`', 0},     {'{', 0},
  };
  for (const auto &c : cases) EXPECT_EQ(pc_to_radio(c.pc), c.radio) << int(c.pc);
}

// Digits are the values 0 to 9 here, so the character '0' (0x30) gives a blank.
TEST(RadioCharset, RadioToPc) {
  struct {
    unsigned char radio, pc;
  } cases[] = {
      {0, '0'},    {9, '9'},   {10, '#'},    {11, '*'},    {12, '_'},    {13, ' '},
      {'A', 'A'},  {'Z', 'Z'}, {0x5B, 0x8F}, {0x5C, 0x8E}, {0x5D, 0x99}, {0x20, ' '},
      {0x61, ' '}, {'z', ' '}, {'0', ' '},   {0xFF, ' '},  {0x5E, ' '},  {'@', ' '},
  };
  for (const auto &c : cases) EXPECT_EQ(radio_to_pc(c.radio), c.pc) << int(c.radio);
}

TEST(RadioCharset, CapitalsDigitsAndNationalCapitalsRoundTrip) {
  // Lower-case a to z cannot stand here: 'a' goes out as 0x61, which comes back as a blank.
  const unsigned char pc[] = {'0', '7', '#', '*', '_', 'A', 'Q', 'Z', 0x8E, 0x8F, 0x99};
  for (unsigned char c : pc) EXPECT_EQ(radio_to_pc(pc_to_radio(c)), c) << int(c);
  // Lower-case national letters come back as capitals.
  EXPECT_EQ(radio_to_pc(pc_to_radio(0x84)), 0x8E);
  // 0x86 and 0x8F both become 0x5B, which maps back to 0x8F alone.
  EXPECT_EQ(radio_to_pc(pc_to_radio(0x86)), 0x8F);
  EXPECT_EQ(radio_to_pc(pc_to_radio(0x94)), 0x99);
}
