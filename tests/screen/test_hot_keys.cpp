// Key codes and the main menu's hot keys.
#include "screen/hot_keys.h"

#include <gtest/gtest.h>

#include "screen/key_codes.h"

// Pins the key codes built from key numbers and letters, then the table that maps hot keys to a
// menu and an item. The table is compared entry by entry, and each key is also sent through
// hot_lookup() and is_hot_key(), which must agree with it. Keys outside the table must be refused
// by both.
TEST(KeyCodes, FunctionAndAltKeys) {
  const key_code f[] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                        0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
  const key_code alt_f[] = {0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00,
                            0x6E00, 0x6F00, 0x7000, 0x7100, 0x8B00, 0x8C00};
  // F1 to F10 run on without a gap from 0x3B00 to 0x4400, but F11 jumps to 0x8500; the Alt codes
  // jump at the same point.
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(f_key(n), f[n - 1]) << n;
    EXPECT_EQ(alt_f_key(n), alt_f[n - 1]) << n;
  }
  EXPECT_EQ(f_key(0), 0);
  EXPECT_EQ(alt_f_key(13), 0);
  EXPECT_EQ(alt_key('x'), K_ALT_X);
  EXPECT_EQ(alt_key('X'), 0x2D00);
  EXPECT_EQ(alt_key('o'), 0x1800);
  EXPECT_EQ(alt_key('I'), 0x1700);
  EXPECT_EQ(alt_key('a'), 0x1E00);
  EXPECT_EQ(alt_key('z'), 0x2C00);
  EXPECT_EQ(alt_key('1'), 0);
  // '[' directly follows 'Z' in ASCII, so this probes the upper edge of the letter range.
  EXPECT_EQ(alt_key('['), 0);
}

TEST(HotKeys, EveryEntryInOrder) {
  struct {
    key_code key;
    int menu, item;
  } want[] = {
      {0x3C00, 0, 1},  {0x3D00, 0, 0},  {0x2D00, 0, 5},  {0x6800, 1, 1},   {0x6900, 1, 2}, {0x6A00, 1, 3},
      {0x6B00, 1, 4},  {0x6C00, 1, 5},  {0x6D00, 1, 6},  {0x6E00, 1, 7},   {0x6F00, 1, 8}, {0x7000, 1, 9},
      {0x7100, 1, 10}, {0x8B00, 1, 11}, {0x8C00, 1, 12}, {0x3F00, 2, 0},   {0x4000, 2, 1}, {0x4100, 2, 2},
      {0x4200, 2, 3},  {0x1800, 3, 0},  {0x4300, 3, 1},  {0x1700, 1, 100},
  };
  // The loop indexes want by the size of hot_keys, so a size mismatch has to end the test here.
  ASSERT_EQ(hot_keys.size(), std::size(want));
  for (std::size_t i = 0; i < hot_keys.size(); ++i) {
    EXPECT_EQ(hot_keys[i].key, want[i].key) << i;
    EXPECT_EQ(hot_keys[i].menu, want[i].menu) << i;
    EXPECT_EQ(hot_keys[i].item, want[i].item) << i;
    int item = -1, menu = -1;
    // The lookup takes item before menu, the reverse of the table's field order.
    EXPECT_EQ(hot_lookup(want[i].key, item, menu), 1);
    EXPECT_EQ(item, want[i].item) << i;
    EXPECT_EQ(menu, want[i].menu) << i;
    EXPECT_EQ(is_hot_key(want[i].key), 1) << i;
  }
}

TEST(HotKeys, OtherKeysLeaveItemAndMenuAlone) {
  // The whole 16-bit code must match: 0x3C00 is a hot key, 0x3C and 0x3C01 are not.
  const key_code others[] = {0,     K_ENTER, K_ESC,  'x',  'X',  K_F1,   K_F4,  K_F10,
                             K_F11, K_UP,    K_DOWN, 0x2D, 0x3C, 0x3C01, 0xFFFF};
  for (key_code k : others) {
    int item = 42, menu = 43;
    EXPECT_EQ(hot_lookup(k, item, menu), 0) << k;
    EXPECT_EQ(item, 42);
    EXPECT_EQ(menu, 43);
    EXPECT_EQ(is_hot_key(k), 0) << k;
  }
}
