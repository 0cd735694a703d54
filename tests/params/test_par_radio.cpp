// Every parameter class against the simulated radio: the bytes `to_radio`
// leaves in the radio's memory or text tables, present and not present, and
// what `from_radio` makes of given bytes, with the failure codes each class
// passes on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "radio/qv_rlink.h"
#include "params/par_db.h"
#include "tests/support/link_fixture.h"
#include "tests/params/par_test_util.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Two lower-case digits per byte, without separators, so expected strings must be lower case too.
// The buffer needs three characters for a byte, counting the terminating zero.
std::string hex(const bytes &b) {
  std::string s;
  char t[4];
  for (std::uint8_t x : b) {
    std::snprintf(t, sizeof t, "%02x", x);
    s += t;
  }
  return s;
}

bytes mem(std::uint16_t addr, int n) {
  bytes b(static_cast<std::size_t>(n));
  // A function that returns a value cannot use ASSERT, so a failed read is only recorded and the
  // bytes are returned anyway. They start as zeros, and the caller's comparison then usually fails
  // as well.
  EXPECT_EQ(the_rlink.read_mem(addr, b.data(), n), 0);
  return b;
}

void poke(std::uint16_t addr, const bytes &b) {
  // ASSERT leaves only this function, not the test that called it. After a failed write the test
  // goes on and reports its own mismatches too.
  ASSERT_EQ(the_rlink.write_mem(addr, b.data(), static_cast<int>(b.size())), 0);
}

// Requests the program sent with the given command byte, counted in the log.
int requests_with_cmd(const virtual_radio &sim, std::uint8_t cmd) {
  char want[4];
  std::snprintf(want, sizeof want, "%02x", cmd);
  int n = 0;
  for (const std::string &l : sim.frames()) {
    // "in  dd ss ll cc ...": the command is the fourth byte of a request.
    if (l.rfind("in  ", 0) != 0 || l.size() < 15) continue;
    // In "in  dd ss ll cc" the bytes start at offsets 4, 7, 10 and 13, so a line needs 15
    // characters to hold the command. Lines with 7f as their third byte are left out of the count.
    if (l.substr(10, 2) != "7f" && l.substr(13, 2) == want) ++n;
  }
  return n;
}

// link_fixture supplies start and the simulated radio behind it. Each test calls start itself,
// since some need memory contents or refused addresses set up beforehand.
class ParRadio : public link_fixture {
 protected:
  static void SetUpTestSuite() { load_test_titles(); }
};

struct image_case {
  const char *line;  // full form
  bytes image;       // what the radio holds at `num` after to_radio
};

TEST_F(ParRadio, ToRadioWritesTheMemoryImage) {
  start();
  // Numbers go out high byte first: 1200 is 04 B0. The pattern for "not present" depends on the
  // class: mostly FF, but 00 00 for par_nor_channel, and par_channel still sends its second
  // number. Bit 2 of e lets the flag of par_nor_channel into the top bit, so 100 with flag 1
  // becomes 80 64. par_ccir sends one digit per byte without leading zeros, so 012345 gives five
  // digits and one FF. In a quick code #, * and _ become 0A, 0B and 0C, and blanks fill up to 21
  // bytes.
  const image_case cases[] = {
      {"> 1 0 1 1 100 300 1 0 5 0 15", {0x05}},
      {"> 2 0 1 1 101 301 1 0 129 0 255 1 2 3 4 5 6 7 8", {0x81}},
      {"> 9 0 1 1 102 308 1 0 77", {0x4D}},
      {"> 3 0 1 1 110 302 1 0 1200 0 5000", {0x04, 0xB0}},
      {"> 3 0 1 1 112 302 2 0 1200 0 5000", {0xFF, 0xFF}},  // not present
      {">16 0 1 1 120 314 1 0 305419896", {0x12, 0x34, 0x56, 0x78}},
      {">16 0 1 1 124 314 0 0 305419896", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"> 4 0 1 1 130 303 1 0 12 345", {0x0C, 0x00, 0x01, 0x59}},
      {"> 4 0 1 1 134 303 0 0 12 345", {0xFF, 0x00, 0xFF, 0xFF}},
      {"> 6 0 1 1 140 305 1 0 100 200", {0x00, 0x64, 0x00, 0xC8}},
      {"> 6 0 1 1 144 305 0 0 100 200", {0xFF, 0xFF, 0x00, 0xC8}},
      {"> 7 0 1 1 150 306 5 0 100 1", {0x80, 0x64}},  // flag bit in use
      {"> 7 0 1 1 152 306 1 0 100 1", {0x00, 0x64}},  // flag ignored
      {"> 7 0 1 1 154 306 4 0 100 1", {0x00, 0x00}},  // not present
      {">13 0 1 1 160 312 1 0 1234", {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF}},
      {">13 0 1 1 166 312 1 0 012345", {0x01, 0x02, 0x03, 0x04, 0x05, 0xFF}},
      {">13 0 1 1 172 312 1 0 0", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {">13 0 1 1 178 312 0 0 1234", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {">14 0 1 1 200 313 1 0 100 12 345 200", {0x00, 0x64, 0x0C, 0x00, 0x01, 0x59, 0x00, 0xC8}},
      {">14 0 1 1 208 313 0 0 100 12 345 200", {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {">17 0 1 1 220 315 1 0 \"12#\"", bytes{0x01, 0x02, 0x0A} + bytes_of(18, 0x20)},
      {">17 0 1 1 250 315 0 0 \"*_9\"", bytes{0x0B, 0x0C, 0x09} + bytes_of(18, 0x20)},
      {">18 0 1 1 300 316 1 0 24 \"OPERATOR\"",
       bytes{'O', 'P', 'E', 'R', 'A', 'T', 'O', 'R'} + bytes_of(16, 0x20)},
      {">18 0 1 1 330 316 1 0 24 \"\"", bytes_of(24, 0xFF)},
  };
  for (const auto &c : cases) {
    auto p = make_from(c.line, true);
    ASSERT_NE(p, nullptr) << c.line;
    // AA occurs in none of the expected images, so a byte that to_radio fails to write shows up.
    // Without this, memory that happened to hold the right value could hide it.
    poke(p->num(), bytes_of(c.image.size(), 0xAA));
    EXPECT_EQ(p->to_radio(), 0) << c.line;
    EXPECT_EQ(hex(mem(p->num(), static_cast<int>(c.image.size()))), hex(c.image)) << c.line;
  }
}

TEST_F(ParRadio, SecurityCodeIsNeverWritten) {
  start({"--mem", "400=AABBCCDDEEFF11"});
  auto p = make_from("> 5 0 1 1 400 304 1 0 1 5 012345", true);
  // The count has to be taken before to_radio and compared before mem is called, because mem sends
  // requests of its own. Equal counts prove that nothing was sent, which is stronger than finding
  // the memory unchanged.
  const std::size_t before = sim->frames().size();
  EXPECT_EQ(p->to_radio(), 0);
  EXPECT_EQ(sim->frames().size(), before);
  EXPECT_EQ(hex(mem(400, 7)), "aabbccddeeff11");
}

struct read_case {
  const char *line;   // full form: the master value
  bytes image;        // what the radio holds at `num`
  const char *after;  // the short line after from_radio
};

TEST_F(ParRadio, FromRadioDecodesTheMemoryImage) {
  start();
  // An unset pattern clears bit 0 of e and keeps the stored value; a normal one sets the bit. 80
  // 64 gives channel 100 with flag 1 if bit 2 of e is set, otherwise the plain number 32868. The
  // security code comes first in memory, 00 01 E2 40 being 123456, and the last of its 7 bytes is
  // ignored. par_aad skips its first byte. A first byte of FF makes par_ccir absent, whereas 0A
  // there gives a present 0. Operator names lose trailing blanks but keep inner ones.
  const read_case cases[] = {
      {"> 1 0 1 1 100 300 1 0 5 0 15", {0x2A}, "> 1 100  1  42 "},
      {"> 2 0 1 1 101 301 1 0 5 0 255 1 2 3 4 5 6 7 8", {0x81}, "> 2 101  1 129 "},
      {"> 9 0 1 1 102 308 1 0 77", {0xFE}, "> 9 102  1 254"},
      // All ones: unset when e bit 1 says so (the master value comes back),
      // otherwise a value.
      {"> 3 0 1 1 110 302 3 0 1200 0 5000", {0xFF, 0xFF}, "> 3 110  2  1200 "},
      {"> 3 0 1 1 112 302 1 0 1200 0 5000", {0xFF, 0xFF}, "> 3 112  1 65535 "},
      {"> 3 0 1 1 114 302 2 0 1200 0 5000", {0x00, 0x2A}, "> 3 114  3    42 "},
      {">16 0 1 1 120 314 3 0 7", {0xFF, 0xFF, 0xFF, 0xFF}, ">16 120  2           7"},
      {">16 0 1 1 124 314 1 0 7", {0xFF, 0xFF, 0xFF, 0xFF}, ">16 124  1          -1"},
      {">16 0 1 1 128 314 0 0 7", {0x12, 0x34, 0x56, 0x78}, ">16 128  1   305419896"},
      {"> 4 0 1 1 130 303 0 0 1 2", {0x12, 0x00, 0x1F, 0xA4}, "> 4 130  1  18 8100"},
      {"> 4 0 1 1 134 303 1 0 1 2", {0x12, 0x00, 0xFF, 0xFF}, "> 4 134  0   1    2"},
      {"> 5 0 1 1 400 304 1 0 1 5 012345",
       {0x00, 0x01, 0xE2, 0x40, 0x03, 0x0F, 0x99},
       "> 5 400  1   3  15 123456"},
      {"> 6 0 1 1 140 305 1 0 100 200", {0xFF, 0xFF, 0x00, 0x01}, "> 6 140  0   100   200"},
      {"> 6 0 1 1 144 305 0 0 100 200", {0x01, 0x02, 0x03, 0x04}, "> 6 144  1   258   772"},
      {"> 7 0 1 1 150 306 4 0 5 0", {0x80, 0x64}, "> 7 150  5   100     1"},
      {"> 7 0 1 1 152 306 5 0 5 1", {0x00, 0x00}, "> 7 152  4     0     0"},
      {"> 7 0 1 1 154 306 0 0 5 1", {0x80, 0x64}, "> 7 154  1 32868     1"},  // no flag bit
      {"> 8 0 1 1 170 307 0 0 1 2", {0x05, 0x02, 0x03, 0xE8}, "> 8 170  1   2  1000"},
      {"> 8 0 1 1 174 307 1 0 1 2", {0x05, 0xFF, 0x03, 0xE8}, "> 8 174  0   1     2"},
      {">13 0 1 1 160 312 0 0 5", {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF}, ">13 160  1 001234"},
      {">13 0 1 1 166 312 0 0 5", {0x0A, 0x01, 0x02, 0xFF, 0xFF, 0xFF}, ">13 166  1 000000"},
      {">13 0 1 1 172 312 1 0 5", {0xFF, 0x01, 0x02, 0x03, 0x04, 0x05}, ">13 172  0 000005"},
      {">14 0 1 1 200 313 0 0 1 2 3 4",
       {0x00, 0x64, 0x0C, 0x00, 0x01, 0x59, 0x00, 0xC8},
       ">14 200  1   100    12   345   200"},
      {">14 0 1 1 208 313 1 0 1 2 3 4",
       {0x00, 0x64, 0xFF, 0x00, 0x01, 0x59, 0x00, 0xC8},
       ">14 208  0     1     2     3     4"},
      {">17 0 1 1 220 315 0 0 \"9\"", bytes{0x01, 0x02, 0x0A} + bytes_of(18, 0x20), ">17 220  1 \"12#\""},
      {">18 0 1 1 300 316 1 0 24 \"X\"", bytes{'A', 'B', ' ', 'C'} + bytes_of(20, 0x20),
       ">18 300  1 \"AB C\""},
      {">18 0 1 1 330 316 1 0 24 \"X\"", bytes_of(24, 0x20), ">18 330  1 \"\""},
      {">18 0 1 1 360 316 0 0 24 \"X\"", bytes_of(24, 0xFF), ">18 360  0 \"X\""},
  };
  for (const auto &c : cases) {
    auto p = make_from(c.line, true);
    ASSERT_NE(p, nullptr) << c.line;
    poke(p->num(), c.image);
    p->set_state(st_set);
    EXPECT_EQ(p->from_radio(), 0) << c.line;
    EXPECT_EQ(line_of(*p, false), c.after) << c.line;
  }
}

TEST_F(ParRadio, KeyCodeBytesAreReadAtAddress950) {
  // The two addresses hold different bytes, 07 and 33, so the value shows which one was read. A
  // result of 7 can only come from address 950, although the parameter's number is 100.
  start({"--mem", "950=07080900", "--mem", "100=33"});
  auto p = make_from("> 1 10 1 6 100 300 1 0 5 0 255", true);
  EXPECT_EQ(p->from_radio(), 0);
  EXPECT_EQ(static_cast<par_byte &>(*p).value(), 7);
  EXPECT_TRUE(p->is_changed());
  EXPECT_EQ(p->to_radio(), 0);  // written back to its own number
  EXPECT_EQ(hex(mem(100, 1)), "07");
  EXPECT_EQ(hex(mem(950, 1)), "07");
}

TEST_F(ParRadio, AadWritesTheKeyByteOfItsFile) {
  // The key value comes from the program's database: a master whose
  // function code 9 parameter (file 7) holds 0x5A.
  temp_dir d;
  // The second column is the function code 9, the fourth the file 7, and the value 90 is 0x5A. The
  // database finds the key by these two, not by the number 2.
  d.put("QUOR_PAR.AP0", "> 1  9  1  7   2 300  1   0  90   0 255\n");
  the_db.set_master_base(d / "QUOR_PAR");
  // Loading has to come before to_radio, which fetches the key for its file from the database at
  // the time of writing.
  ASSERT_EQ(the_db.load(0), 0);
  ASSERT_EQ(the_db.key_value(7), 0x5A);
  start();
  auto p = make_from("> 8 0 1 7 170 307 1 0 2 1000", true);
  EXPECT_EQ(p->to_radio(), 0);
  EXPECT_EQ(hex(mem(170, 4)), "5a0203e8");
  // to_radio also leaves the key in the object's own byte 0. That byte is outside the value, so
  // the parameter does not count as different because of it.
  EXPECT_EQ(p->value_ptr()[0], 0x5A);
  // When the address is not present, the key byte is still written and only the three bytes behind
  // it become FF.
  auto q = make_from("> 8 0 1 7 180 307 0 0 2 1000", true);
  EXPECT_EQ(q->to_radio(), 0);
  EXPECT_EQ(hex(mem(180, 4)), "5affffff");
}

TEST_F(ParRadio, ShortCodesAndTextsUseTheTextCommands) {
  start();
  auto sc = make_from(">10 0 8 3 5 309 1 0 \"DEPOT\" \"2001#\"", true);
  EXPECT_EQ(sc->to_radio(), 0);
  std::string digits, name;
  EXPECT_EQ(the_rlink.read_digits(5, digits), 0);
  EXPECT_EQ(the_rlink.read_code_text(5, name), 0);
  EXPECT_EQ(digits, "2001#");
  EXPECT_EQ(name, "DEPOT");
  // The baseline is taken after the name has been written and read once, so the later comparison
  // counts only what the next parameter causes.
  const int code_requests = requests_with_cmd(*sim, cmd_code_text);

  // With e bit 3 only the digits travel, and reading leaves the name empty.
  auto bare = make_from(">10 0 8 3 5 309 9 0 \"SHOULD NOT GO\" \"112\"", true);
  EXPECT_EQ(bare->to_radio(), 0);
  EXPECT_EQ(the_rlink.read_digits(5, digits), 0);
  EXPECT_EQ(digits, "112");
  EXPECT_EQ(the_rlink.read_code_text(5, name), 0);
  EXPECT_EQ(name, "DEPOT");
  EXPECT_EQ(requests_with_cmd(*sim, cmd_code_text), code_requests + 1);  // only the read above
  EXPECT_EQ(bare->from_radio(), 0);
  EXPECT_EQ(line_of(*bare, false), ">10   5  9 \"\" \"112\"");

  ASSERT_EQ(the_rlink.write_code_text(6, "WORKSHOP"), 0);
  ASSERT_EQ(the_rlink.write_digits(6, "2002"), 0);
  // The line's own "X" and "9" must both be replaced, which shows that without bit 3 the name is
  // read as well as the digits.
  auto other = make_from(">10 0 8 3 6 309 1 0 \"X\" \"9\"", true);
  EXPECT_EQ(other->from_radio(), 0);
  EXPECT_TRUE(other->is_changed());
  EXPECT_EQ(line_of(*other, false), ">10   6  1 \"WORKSHOP\" \"2002\"");

  // Status and data texts go by their entry number i, not by num.
  auto st = make_from(">11 0 9 3 200 310 1 4 \"AT BASE\"", true);
  auto dt = make_from(">12 0 10 3 210 311 1 4 \"PLEASE CALL\"", true);
  EXPECT_EQ(st->to_radio(), 0);
  EXPECT_EQ(dt->to_radio(), 0);
  std::string text;
  EXPECT_EQ(the_rlink.read_status_text(4, text), 0);
  EXPECT_EQ(text, "AT BASE");
  EXPECT_EQ(the_rlink.read_data_text(4, text), 0);
  EXPECT_EQ(text, "PLEASE CALL");
  ASSERT_EQ(the_rlink.write_status_text(4, "ON SITE"), 0);
  ASSERT_EQ(the_rlink.write_data_text(4, "BACK AT TEN"), 0);
  EXPECT_EQ(st->from_radio(), 0);
  EXPECT_EQ(dt->from_radio(), 0);
  EXPECT_EQ(line_of(*st, false), ">11 200  1 \"ON SITE\"");
  EXPECT_EQ(line_of(*dt, false), ">12 210  1 \"BACK AT TEN\"");
}

TEST_F(ParRadio, FailuresAndRefusals) {
  start({"--refuse", "100=7", "--refuse", "110=9", "--refuse", "130=7", "--refuse", "160=9", "--refuse",
         "300=7", "--refuse", "140=9"});
  struct {
    const char *line;
    int to, from;
    bool changed_after_failed_read;
  } cases[] = {
      // A refused read gives the refusal, whatever the class.
      {"> 1 0 1 1 100 300 1 0 5 0 15", 3, 3, false},
      {"> 3 0 1 1 110 302 1 0 5 0 100", 3, 3, false},  // not even marked
      {"> 4 0 1 1 130 303 1 0 1 2", 3, 3, true},       // marked before reading
      {">13 0 1 1 160 312 1 0 5", 3, 3, true},
      {">18 0 1 1 300 316 1 0 24 \"X\"", 3, 3, true}, {">14 0 1 1 140 313 1 0 1 2 3 4", 3, 3, true},
  };
  for (auto &c : cases) {
    auto p = make_from(c.line, true);
    const std::string before = line_of(*p, false);
    p->set_state(st_set);
    EXPECT_EQ(p->to_radio(), c.to) << c.line;
    EXPECT_EQ(p->from_radio(), c.from) << c.line;
    EXPECT_EQ(p->is_changed(), c.changed_after_failed_read) << c.line;
    EXPECT_EQ(line_of(*p, false), before) << c.line;  // the value is untouched
  }
}

}  // namespace
