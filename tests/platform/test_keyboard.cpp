// The keyboard calls over the headless backend: an Esc among the keys that
// a long operation throws away is still noticed.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

TEST(Keyboard, EscAmongWaitingKeysIsNoticedAndTheRestThrownAway) {
  struct {
    std::initializer_list<std::uint16_t> keys;
    bool esc;
  } cases[] = {
      {{}, false},
      {{'a', 'b'}, false},
      {{27}, true},
      {{'a', 27, 'b'}, true},
      {{0x3B00, 0x1B00}, false},  // F1 and an extended key whose scan code is 27
  };
  for (const auto &c : cases) {
    platform::headless_backend &b = platform::use_headless();
    b.push_keys(c.keys);
    EXPECT_EQ(platform::esc_among_waiting_keys(), c.esc);
    EXPECT_EQ(b.keys_left(), 0u);
  }
}
