// A refused edit of a key parameter (function codes 8 to 13) in its edit
// dialog, and the bank selector the next transfer of its file sends: the
// value the key had before the edit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/poll_listener.h"
#include "dialogs/edit_box.h"
#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "tests/support/param_fixture.h"
#include "tests/support/radio_log.h"

namespace {

std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::uint16_t> typed(const std::string &s) { return param_world::typed(s); }

int no_key_waiting() { return -1; }

}  // namespace

// A key parameter (function codes 8 to 13) holds the bank selector of its
// file in its first value byte. An edit the range check refuses leaves its
// value, and so the selector the next transfer of that file sends, as it
// was: for a byte (checked after the value is stored) and for a call number
// (its present box decides whether the check runs).
TEST(KeyEdit, ARefusedEditKeepsTheBankSelector) {
  struct {
    const char *what;
    const char *line;  // the key parameter, number 950, first byte 0x11
    std::vector<std::uint16_t> keys;
    std::vector<std::string> read;  // what a read of the file sends
  } cases[] = {
      // 200 passes the number check of a byte and fails its range 1..99.
      {"byte, function code 8",
       "> 1  8 30  6 950 320  1   0  17   1  99\n",
       typed("200") + std::vector<std::uint16_t>{K_ENTER},
       {"access start", "write 1 11", "read 950 4", "access end"}},
      {"byte, function code 13",
       "> 1 13 30 11 950 320  1   0  17   1  99\n",
       typed("200") + std::vector<std::uint16_t>{K_ENTER},
       {"access start", "write 6 11", "read 950 4", "access end"}},
      // A new prefix with an ident out of range for a present call number.
      {"call number, function code 9",
       "> 4  9 30  7 950 320  1   1  17  345\n",
       typed("99") + std::vector<std::uint16_t>{K_TAB} + typed("9999") + std::vector<std::uint16_t>{K_ENTER},
       {"access start", "write 2 11", "read 950 4", "access end"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    param_world w(c.line);
    parameter *key = param_world::find(950);
    ASSERT_NE(key, nullptr);
    const int sg = key->sg();
    ASSERT_EQ(the_db.key_value(sg), 17);
    param_world::cursor_on(30, 950);
    w.keys(c.keys);
    bool refused = false;
    w.then([&refused](platform::headless_backend &b) {
      for (int r = 0; r < 25; ++r)
        if (b.row_text(r).find(param_world::T(840)) != std::string::npos) refused = true;
      b.push_key(K_ESC);
    });
    edit_box().edit();
    EXPECT_TRUE(refused);
    EXPECT_EQ(key->value_ptr()[0], 17);
    EXPECT_EQ(the_db.key_value(sg), 17);

    // A read of the file selects the bank with the value the key kept.
    radio_line radio(w.dir, {"--mem", "950=11"});
    test_listener.key_poll = &no_key_waiting;
    tran_eng eng;
    eng.set_db(&the_db);
    eng.set_port(0);
    int refusal = 0, go_on = 1;
    EXPECT_EQ(eng.read_radio(test_listener, sg, false, refusal, go_on), 0);
    test_listener.key_poll = &poll_keyboard;
    EXPECT_EQ(radio.requests(), c.read);
  }
}
