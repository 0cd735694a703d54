// Tests of the key decoder: byte sequences of xterm, the Linux console,
// screen/tmux and rxvt to PC key words, sequences split over reads, the Esc
// delay, Backspace by the terminal's kbs, UTF-8 letters and the meta bit.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::decode_keys;
using platform::key_decoder;
using platform::key_decoder_config;

struct row {
  const char *bytes;
  std::vector<std::uint16_t> keys;
};

std::string show(const std::string &s) {
  std::string o;
  for (unsigned char c : s) {
    char b[8];
    if (c < 0x20 || c >= 0x7F)
      std::snprintf(b, sizeof b, "\\x%02X", c);
    else
      std::snprintf(b, sizeof b, "%c", c);
    o += b;
  }
  return o;
}

void check_table(const std::vector<row> &rows, key_decoder_config cfg = {}) {
  for (const row &r : rows) {
    auto got = decode_keys(r.bytes, cfg);
    EXPECT_EQ(std::vector<std::uint16_t>(got.begin(), got.end()), r.keys) << show(r.bytes);
  }
}

TEST(key_decoder, xterm) {
  check_table({
      {"\x1b[A", {0x4800}},
      {"\x1b[B", {0x5000}},
      {"\x1b[C", {0x4D00}},
      {"\x1b[D", {0x4B00}},
      {"\x1bOA", {0x4800}},
      {"\x1bOD", {0x4B00}},
      {"\x1b[H", {0x4700}},
      {"\x1b[F", {0x4F00}},
      {"\x1bOH", {0x4700}},
      {"\x1bOF", {0x4F00}},
      {"\x1b[5~", {0x4900}},
      {"\x1b[6~", {0x5100}},
      {"\x1b[2~", {0x5200}},
      {"\x1b[3~", {0x5300}},
      {"\x1bOP", {0x3B00}},
      {"\x1bOQ", {0x3C00}},
      {"\x1bOR", {0x3D00}},
      {"\x1bOS", {0x3E00}},
      {"\x1b[15~", {0x3F00}},
      {"\x1b[17~", {0x4000}},
      {"\x1b[18~", {0x4100}},
      {"\x1b[19~", {0x4200}},
      {"\x1b[20~", {0x4300}},
      {"\x1b[21~", {0x4400}},
      {"\x1b[23~", {0x8500}},
      {"\x1b[24~", {0x8600}},
      // Modified function keys: Alt-F1..Alt-F12.
      {"\x1b[1;3P", {0x6800}},
      {"\x1b[1;3Q", {0x6900}},
      {"\x1b[1;3R", {0x6A00}},
      {"\x1b[1;3S", {0x6B00}},
      {"\x1b[15;3~", {0x6C00}},
      {"\x1b[17;3~", {0x6D00}},
      {"\x1b[18;3~", {0x6E00}},
      {"\x1b[19;3~", {0x6F00}},
      {"\x1b[20;3~", {0x7000}},
      {"\x1b[21;3~", {0x7100}},
      {"\x1b[23;3~", {0x8B00}},
      {"\x1b[24;3~", {0x8C00}},
      // Shift, Ctrl, Meta as Alt.
      {"\x1b[1;2P", {0x5400}},
      {"\x1b[1;5P", {0x5E00}},
      {"\x1b[24;5~", {0x8A00}},
      {"\x1b[1;9P", {0x6800}},
      {"\x1b[1;5H", {0x7700}},
      {"\x1b[1;5F", {0x7500}},
      {"\x1b[5;5~", {0x8400}},
      {"\x1b[6;5~", {0x7600}},
      {"\x1b[1;5C", {0x7400}},
      {"\x1b[1;5D", {0x7300}},
      {"\x1b[1;3A", {0x9800}},
      {"\x1b[1;2A", {0x4800}},
      {"\x1b[3;5~", {0x9300}},
      {"\x1b[Z", {0x0F00}},
      // Old xterm modifier form in SS3.
      {"\x1bO5P", {0x5E00}},
      {"\x1bO1;3Q", {0x6900}},
      // Keypad in application mode.
      {"\x1bOM", {13}},
      {"\x1bOk", {'+'}},
      {"\x1bOp", {'0'}},
      {"\x1bOy", {'9'}},
      // Ordinary keys.
      {"\r", {13}},
      {"\n", {10}},
      {"\t", {9}},
      {" ", {32}},
      {"a", {'a'}},
      {"\x03", {3}},
      {"\x7f", {8}},
      {"\x08", {127}},
      {"ab\x1b[Ac", {'a', 'b', 0x4800, 'c'}},
  });
}

TEST(key_decoder, linux_console) {
  check_table({
      {"\x1b[[A", {0x3B00}},
      {"\x1b[[B", {0x3C00}},
      {"\x1b[[C", {0x3D00}},
      {"\x1b[[D", {0x3E00}},
      {"\x1b[[E", {0x3F00}},
      {"\x1b[17~", {0x4000}},
      {"\x1b[1~", {0x4700}},
      {"\x1b[4~", {0x4F00}},
      {"\x1b[2~", {0x5200}},
      {"\x1b[3~", {0x5300}},
      {"\x1b[5~", {0x4900}},
      {"\x1b[6~", {0x5100}},
      {"\x1b[A", {0x4800}},
      {"\x1b[Z", {0x0F00}},
      {"\x7f", {8}},
      {"\x1b[G", {}},  // the keypad's middle key: nothing
  });
}

TEST(key_decoder, screen_and_tmux) {
  check_table({
      {"\x1b[1~", {0x4700}},
      {"\x1b[4~", {0x4F00}},
      {"\x1bOP", {0x3B00}},
      {"\x1b[24~", {0x8600}},
      {"\x1bOA", {0x4800}},
      {"\x1b[3~", {0x5300}},
      // With xterm-keys on, modifiers as in xterm.
      {"\x1b[1;3P", {0x6800}},
      {"\x1b[1;5H", {0x7700}},
      {"\x1b[15;3~", {0x6C00}},
      // Without, Alt comes as an Esc before the key's own sequence.
      {"\x1b\x1bOP", {0x6800}},
      {"\x1b\x1b[24~", {0x8C00}},
      {"\x1b\x1b[A", {0x9800}},
      {"\x1b\x1b[1~", {0x9700}},
  });
}

TEST(key_decoder, rxvt) {
  check_table({
      {"\x1b[11~", {0x3B00}},
      {"\x1b[14~", {0x3E00}},
      {"\x1b[7~", {0x4700}},
      {"\x1b[8~", {0x4F00}},
      {"\x1b[7^", {0x7700}},
      {"\x1b[11^", {0x5E00}},
      {"\x1bOa", {0x8D00}},
      {"\x1b[b", {0x5000}},
  });
}

TEST(key_decoder, alt_by_esc_prefix_and_meta) {
  check_table({
      {"\x1bx", {0x2D00}},
      {"\x1bX", {0x2D00}},
      {"\x1bo", {0x1800}},
      {"\x1bi", {0x1700}},
      {"\x1b"
       "a",
       {0x1E00}},
      {"\x1bz", {0x2C00}},
      {"\x1bq", {0x1000}},
      {"\x1bm", {0x3200}},
      {"\x1b"
       "1",
       {0x7800}},
      {"\x1b"
       "0",
       {0x8100}},
      {"\x1b-", {0x8200}},
      {"\x1b\r", {0x1C00}},
      {"\x1b\x7f", {0x0E00}},
      {"\x1bO", {0x1800}},  // Esc O alone after the delay is Alt-O, not SS3
      {"\x1b[", {0x1A00}},
      {"\x1b!", {'!'}},  // no Alt form: the key alone
      {"\x1b", {27}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b\x1bx", {27, 0x2D00}},
  });
  key_decoder_config meta;
  meta.utf8 = false;
  check_table({{"\xf8", {0x2D00}},
               {"\xef", {0x1800}},
               {"\xe1"
                "b",
                {0x1E00, 'b'}}},
              meta);
}

TEST(key_decoder, utf8_letters_become_code_page_437) {
  check_table({
      {"\xc3\xa4", {0x84}},
      {"\xc3\x84", {0x8E}},
      {"\xc3\xa5", {0x86}},
      {"\xc3\x85", {0x8F}},
      {"\xc3\xb6", {0x94}},
      {"\xc3\x96", {0x99}},
      {"\xc3\xbc", {0x81}},
      {"\xc3\x9f", {0xE1}},
      {"\xc2\xa3", {0x9C}},
      {"\xc2\xbd", {0xAB}},
      {"\xe2\x96\x91", {0xB0}},
      {"\xe2\x82\xac", {}},  // the euro sign has no twin
      {"\xe2\x98\xba", {}},  // nor may a symbol become Ctrl-A
      {"\xff"
       "a",
       {'a'}},                   // an invalid byte is dropped
      {"\xc3", {}},              // a cut sequence is dropped at the end
      {"\x1b\xc3\xa4", {0x84}},  // Alt with a national letter: the letter
  });
}

TEST(key_decoder, backspace_follows_kbs) {
  key_decoder_config del;  // kbs = DEL
  check_table({{"\x7f", {8}}, {"\x08", {127}}}, del);
  key_decoder_config ctrl_h;
  ctrl_h.backspace = 0x08;
  check_table({{"\x08", {8}}, {"\x7f", {127}}, {"\x1b\x08", {0x0E00}}}, ctrl_h);
}

TEST(key_decoder, reports_and_unknown_sequences_give_no_key) {
  check_table({
      {"\x1b[?1;2c", {}},
      {"\x1b[<0;3;4M", {}},
      {"\x1b[99~", {}},
      {"\x1b[1 q", {}},
      {"\x1b[I", {}},
      {"x\x1b[12;7Ry", {'x', 0x6A00, 'y'}},
      {"\x1b[\x01", {27, '[', 1}},  // not a sequence: the bytes as keys
  });
}

TEST(key_decoder, sequences_split_over_two_reads) {
  const char *seqs[] = {"\x1b[1;3P",  "\x1b[24;3~", "\x1b[[A",  "\x1bOP",
                        "\x1b\x1b[A", "\x1bx",      "\xc3\xa4", "\x1b[1;5H"};
  for (const char *s : seqs) {
    std::string all(s);
    auto want = decode_keys(all);
    ASSERT_EQ(want.size(), 1u) << show(all);
    for (std::size_t cut = 1; cut < all.size(); ++cut) {
      key_decoder d;
      d.feed(all.substr(0, cut), 1000);
      std::uint16_t k = 0;
      EXPECT_FALSE(d.next(k, 1010)) << show(all) << " cut " << cut;
      EXPECT_EQ(d.deadline(), 1025);
      d.feed(all.substr(cut), 1020);
      ASSERT_TRUE(d.next(k, 1020)) << show(all) << " cut " << cut;
      EXPECT_EQ(k, want.front()) << show(all) << " cut " << cut;
      EXPECT_FALSE(d.next(k, 5000));
      EXPECT_EQ(d.deadline(), -1);
    }
  }
}

TEST(key_decoder, lone_esc_waits_for_the_delay) {
  key_decoder d;
  std::uint16_t k = 0;
  d.feed("\x1b", 100);
  EXPECT_FALSE(d.next(k, 100));
  EXPECT_FALSE(d.next(k, 124));
  EXPECT_EQ(d.deadline(), 125);
  ASSERT_TRUE(d.next(k, 125));
  EXPECT_EQ(k, 27);

  // The rest of a sequence that comes too late is typed keys of its own.
  d.feed("\x1b", 200);
  d.feed("[A", 240);
  std::vector<std::uint16_t> got;
  while (d.next(k, 240)) got.push_back(k);
  EXPECT_EQ(got, (std::vector<std::uint16_t>{27, '[', 'A'}));

  // A longer delay from ESCDELAY.
  key_decoder_config slow;
  slow.esc_delay_ms = 300;
  key_decoder s(slow);
  s.feed("\x1b", 0);
  s.feed("OP", 250);
  ASSERT_TRUE(s.next(k, 250));
  EXPECT_EQ(k, 0x3B00);
}

TEST(key_decoder, waiting_bytes_keep_their_arrival_time) {
  key_decoder d;
  std::uint16_t k = 0;
  d.feed("\x1b[1", 0);
  d.feed(";3", 20);  // still incomplete: the wait runs from time 0
  EXPECT_EQ(d.deadline(), 25);
  ASSERT_TRUE(d.next(k, 30));
  EXPECT_EQ(k, 27);
  // A key finished in the same read as the start of the next sequence.
  d.reset();
  d.feed("a\x1b", 100);
  EXPECT_TRUE(d.ready(100));
  ASSERT_TRUE(d.next(k, 100));
  EXPECT_EQ(k, 'a');
  EXPECT_EQ(d.deadline(), 125);
  d.reset();
  EXPECT_FALSE(d.ready(10000));
}

}  // namespace
