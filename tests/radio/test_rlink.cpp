// The radio command set against the simulated radio: the exact frames of
// every command, the replies judged and converted, sequence numbers, the
// activity indicator, and the call-number record helpers.
#include <cstring>
#include <functional>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/link_fixture.h"
#include "tests/support/virtual_radio.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Each byte becomes two lower-case hex digits and a space, so {0x0A, 0xFF} gives "0a ff ". The
// four characters of t just hold that and the closing zero.
std::string hex_row(const bytes &b) {
  std::string s;
  char t[4];
  for (std::uint8_t x : b) {
    std::snprintf(t, sizeof t, "%02x ", x);
    s += t;
  }
  return s;
}

class rlink_test : public link_fixture {};

// The request and the reply are written without frame number and checksum, because the number
// depends on how many commands ran before. exchange() gets it separately when the expected log
// lines are built.
struct command_case {
  const char *name;
  std::function<void()> act;  // runs the command and checks its outcome
  bytes request;              // destination .. data
  bytes reply;                // as the radio answers
};

// The cases share one radio and one link and run in table order, so each relies on the state left
// by those before it. The access opens in the first case and closes in the last. The memory cases
// come before the select_bank cases, so they still work on the common memory.
TEST_F(rlink_test, every_command_puts_its_exact_frames_on_the_line) {
  // Each row fills its whole field: 17 bytes for a status text, 100 for a data text, 20 for a code
  // text and 21 for digits. The 0xFF in the middle shows how each kind of read treats it.
  const bytes status4 = bytes{0x41, 0x42, 0xFF} + bytes_of(14, 0x20);
  const bytes data4 = bytes{0x41, 0x42, 0xFF} + bytes_of(97, 0x20);
  const bytes code5 = bytes{0x41, 0x5C, 0x0A, 0x01, 0xFF, 0x42} + bytes_of(14, 0x20);
  const bytes digits9 = bytes{0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x05} + bytes_of(15, 0x20);
  std::vector<std::string> args =
      state_file("status 4 " + hex_row(status4) + "\ndata 4 " + hex_row(data4) + "\ncode 5 " +
                 hex_row(code5) + "\ndigits 9 " + hex_row(digits9) + "\n");
  // Addresses with 0x are hex, the others decimal: 600 is the 0x02, 0x58 in the word requests and
  // 621 the 0x02, 0x6D in the record request.
  for (const char *m : {"0x100=112233", "600=beef", "621=0102030405"}) {
    args.push_back("--mem");
    args.push_back(m);
  }
  start(args);

  // The cases capture these by reference, so a value left by one case is still there in the next
  // unless that case sets it first.
  std::uint8_t buf[8];
  std::string text;
  std::uint16_t word = 0;
  radio_record rec;
  // The third byte of each row is the length of the data after the command byte: write_mem sends
  // 3, two address bytes and two data bytes, hence 5. A bank number from 6 to 11 goes out as
  // address 1 to 6 (8 gives 3, 11 gives 6), while 3, below that range, goes to address 1.
  const command_case cases[] = {
      {"mode_start", [] { EXPECT_EQ(the_rlink.mode_start(), rl_done);
                          EXPECT_EQ(the_rlink.get_state(), 3); },
       {0x0A, 0x30, 0x03, 0x3F, 6, 0, 0}, {0x30, 0x0A, 0x03, 0x40, 6, 0, 0}},
      {"write_mem", [] { const std::uint8_t d[2] = {0xAB, 0xCD};
                         EXPECT_EQ(the_rlink.write_mem(0x1234, d, 2), rl_done); },
       {0x0A, 0x30, 0x05, 0x3F, 3, 0x12, 0x34, 0xAB, 0xCD}, {0x30, 0x0A, 0x03, 0x40, 3, 0x12, 0x34}},
      // The bytes after the address are whatever the command buffer held.
      {"read_mem", [&] { std::memset(the_rlink.cmd_buf(), 0xEE, cmd_buf_size);
                         // Filling the command buffer first makes the filler bytes of the request
                         // predictable, so the exact frame can be compared.
                         std::memset(buf, 0, sizeof buf);
                         EXPECT_EQ(the_rlink.read_mem(0x0100, buf, 3), rl_done);
                         // Three bytes were asked for; the fourth must still be the 0 set above,
                         // which shows that the read stays within its count.
                         EXPECT_EQ(bytes(buf, buf + 4), (bytes{0x11, 0x22, 0x33, 0})); },
       {0x0A, 0x30, 0x06, 0x3F, 1, 0x01, 0x00, 0xEE, 0xEE, 0xEE},
       {0x30, 0x0A, 0x06, 0x40, 1, 0x01, 0x00, 0x11, 0x22, 0x33}},
      {"read_word", [&] { std::memset(the_rlink.cmd_buf(), 0xEE, cmd_buf_size);
                          // State 4 is set by hand because the word commands are expected to move
                          // the link on to 5; write_word below is checked the same way.
                          the_rlink.set_state(4);
                          EXPECT_EQ(the_rlink.read_word(word), rl_done);
                          EXPECT_EQ(word, 0xBEEF);
                          EXPECT_EQ(the_rlink.get_state(), 5); },
       {0x0A, 0x30, 0x05, 0x3F, 1, 0x02, 0x58, 0xEE, 0xEE},
       {0x30, 0x0A, 0x05, 0x40, 1, 0x02, 0x58, 0xBE, 0xEF}},
      {"write_word", [] { the_rlink.set_state(4);
                          EXPECT_EQ(the_rlink.write_word(0x0102), rl_done);
                          EXPECT_EQ(the_rlink.get_state(), 5); },
       {0x0A, 0x30, 0x05, 0x3F, 3, 0x02, 0x58, 0x01, 0x02}, {0x30, 0x0A, 0x03, 0x40, 3, 0x02, 0x58}},
      {"read_record", [&] { std::memset(the_rlink.cmd_buf(), 0xEE, cmd_buf_size);
                            // The preset 0xFFFF cannot pass for the expected result. The record's
                            // five bytes are a word, high byte first, and three single bytes: 01
                            // 02 gives 0x0102, then 3, 4, 5.
                            rec.word = 0xFFFF;
                            EXPECT_EQ(the_rlink.read_record(621, rec), rl_done);
                            EXPECT_EQ(rec.word, 0x0102);
                            EXPECT_EQ(bytes(rec.b, rec.b + 3), (bytes{3, 4, 5})); },
       {0x0A, 0x30, 0x08, 0x3F, 1, 0x02, 0x6D, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE},
       {0x30, 0x0A, 0x08, 0x40, 1, 0x02, 0x6D, 1, 2, 3, 4, 5}},
      {"select_bank 8", [] { EXPECT_EQ(the_rlink.select_bank(8, 0x42), rl_done); },
       {0x0A, 0x30, 0x04, 0x3F, 3, 0x00, 0x03, 0x42}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x03}},
      {"select_bank 11", [] { EXPECT_EQ(the_rlink.select_bank(11, 0x07), rl_done); },
       {0x0A, 0x30, 0x04, 0x3F, 3, 0x00, 0x06, 0x07}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x06}},
      {"select_bank 3", [] { EXPECT_EQ(the_rlink.select_bank(3, 0x07), rl_done); },
       {0x0A, 0x30, 0x04, 0x3F, 3, 0x00, 0x01, 0x07}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x01}},
      {"write_digits", [] { EXPECT_EQ(the_rlink.write_digits(7, "12#"), rl_done); },
       bytes{0x0C, 0x30, 0x17, 0x09, 3, 7, 1, 2, 10} + bytes_of(18, 0x20),
       {0x30, 0x0C, 0x02, 0x0A, 1, 7}},
      {"write_digits too long", [] {
         // Of the 23 characters only the first 21 fit, so the row ends at the second 7. Digits go
         // as their value, '#' as 10, '*' as 11 and '_' as 12. A shorter text, like "12#" above,
         // is filled up with blanks.
         EXPECT_EQ(the_rlink.write_digits(8, "0123456789*#_0123456789"), rl_done); },
       bytes{0x0C, 0x30, 0x17, 0x09, 3, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12,
             0, 1, 2, 3, 4, 5, 6, 7},
       {0x30, 0x0C, 0x02, 0x0A, 1, 8}},
      // Code 13 reads back as a blank, which ends the text.
      {"read_digits", [&] { text = "old";
                            // The old content shows that the read replaces the text and does not
                            // append to it.
                            EXPECT_EQ(the_rlink.read_digits(9, text), rl_done);
                            EXPECT_EQ(text, "9#*_"); },
       {0x0C, 0x30, 0x02, 0x09, 1, 9}, bytes{0x30, 0x0C, 0x17, 0x0A, 5, 9} + digits9},
      {"write_status_text empty", [] { EXPECT_EQ(the_rlink.write_status_text(3, ""), rl_done); },
       bytes{0x0B, 0x30, 0x13, 0x50, 2, 3, 0xFF} + bytes_of(16, 0x20),
       {0x30, 0x0B, 0x04, 0x50, 0, 3, 17, 0}},
      {"write_status_text too long", [] {
         // The 21 letters are cut to the 17 of the field, A to Q; with the two leading bytes that
         // makes the length 0x13.
         EXPECT_EQ(the_rlink.write_status_text(2, "ABCDEFGHIJKLMNOPQRSTU"), rl_done); },
       bytes{0x0B, 0x30, 0x13, 0x50, 2, 2, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
             'L', 'M', 'N', 'O', 'P', 'Q'},
       {0x30, 0x0B, 0x04, 0x50, 0, 2, 17, 0}},
      {"read_status_text", [&] { EXPECT_EQ(the_rlink.read_status_text(4, text), rl_done);
                                 // In a status text 0xFF ends the text, so the blanks behind it
                                 // never reach the caller.
                                 EXPECT_EQ(text, "AB"); },
       {0x0B, 0x30, 0x02, 0x50, 1, 4}, bytes{0x30, 0x0B, 0x15, 0x50, 0, 4, 17, 0} + status4},
      // 0xFF does not end a data text: it becomes a blank and is trimmed.
      {"read_data_text", [&] { EXPECT_EQ(the_rlink.read_data_text(4, text), rl_done);
                               EXPECT_EQ(text, "AB"); },
       {0x0B, 0x30, 0x02, 0x51, 1, 4}, bytes{0x30, 0x0B, 0x68, 0x51, 0, 4, 100, 0} + data4},
      {"write_data_text", [] { EXPECT_EQ(the_rlink.write_data_text(6, "Hi 5"), rl_done); },
       bytes{0x0B, 0x30, 0x66, 0x51, 2, 6, 'H', 'i', ' ', 5} + bytes_of(96, 0x20),
       {0x30, 0x0B, 0x04, 0x51, 0, 6, 100, 0}},
      {"write_code_text", [] { EXPECT_EQ(the_rlink.write_code_text(5, "A\x8E#"), rl_done); },
       bytes{0x0B, 0x30, 0x16, 0x52, 2, 5, 'A', 0x5C, 10} + bytes_of(17, 0x20),
       {0x30, 0x0B, 0x04, 0x52, 0, 5, 20, 0}},
      {"read_code_text", [&] { EXPECT_EQ(the_rlink.read_code_text(9, text), rl_done);
                               // Text 9 was never written; the radio answers 0xFF and blanks,
                               // which reads as an empty text and not as a failure.
                               EXPECT_EQ(text, ""); },
       {0x0B, 0x30, 0x02, 0x52, 1, 9},
       bytes{0x30, 0x0B, 0x18, 0x52, 0, 9, 20, 0, 0xFF} + bytes_of(19, 0x20)},
      {"mode_end", [] { EXPECT_EQ(the_rlink.mode_end(), rl_done);
                        EXPECT_EQ(the_rlink.get_state(), 16); },
       {0x0A, 0x30, 0x03, 0x3F, 5, 0, 0}, {0x30, 0x0A, 0x03, 0x40, 5, 0, 0}},
  };

  std::vector<std::string> want;
  for (const command_case &c : cases) {
    SCOPED_TRACE(c.name);
    // The number must be worked out before the command runs, since the command advances the
    // counter. After 255 comes 1, so 0 is never expected.
    const std::uint8_t seq = get_seq(the_rlink.port()) == 255 ? 1 : get_seq(the_rlink.port()) + 1;
    c.act();
    for (auto &line : exchange(c.request, c.reply, seq)) want.push_back(line);
    // A command uses up exactly one number; the acknowledgements it exchanges take none.
    EXPECT_EQ(get_seq(the_rlink.port()), seq);
  }
  // The whole log is compared, so an extra, missing or reordered frame fails too. This has to come
  // before the reads below, which add frames of their own.
  EXPECT_EQ(sim->frames(), want);

  // What was written reads back (the code text with its national letter).
  EXPECT_EQ(the_rlink.read_code_text(5, text), rl_done);
  EXPECT_EQ(text, "A\x8E#");
  EXPECT_EQ(the_rlink.read_digits(7, text), rl_done);
  EXPECT_EQ(text, "12#");
  EXPECT_EQ(the_rlink.read_data_text(6, text), rl_done);
  EXPECT_EQ(text, "H  5");  // lower-case letters come back as blanks
  EXPECT_EQ(the_rlink.read_status_text(3, text), rl_done);
  EXPECT_EQ(text, "");
  std::uint8_t back[2];
  // The address was written before any bank was selected, and mode_end has brought the common
  // memory back, so the bytes are found there.
  EXPECT_EQ(the_rlink.read_mem(0x1234, back, 2), rl_done);
  EXPECT_EQ(bytes(back, back + 2), (bytes{0xAB, 0xCD}));
}

TEST_F(rlink_test, sequence_wraps_from_255_to_1_and_acks_keep_the_counter) {
  start();
  // Starting at 254 puts the first write on 255 and the second on the wrap to 1, with no need to
  // send hundreds of frames.
  reset_sequence(254);
  const std::uint8_t d[1] = {0x5A};
  ASSERT_EQ(the_rlink.write_mem(0x0010, d, 1), rl_done);
  EXPECT_EQ(get_seq(the_rlink.port()), 255);
  ASSERT_EQ(the_rlink.write_mem(0x0011, d, 1), rl_done);
  EXPECT_EQ(get_seq(the_rlink.port()), 1);
  // The acknowledgement carries the number handed in, 0x77, and not one of the link's own, so the
  // counter must still be 1 afterwards.
  EXPECT_EQ(send_ack(the_rlink.port(), 0x0B, 0x77), 1);
  EXPECT_EQ(get_seq(the_rlink.port()), 1);

  std::vector<std::string> want =
      exchange({0x0A, 0x30, 0x04, 0x3F, 3, 0x00, 0x10, 0x5A}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x10}, 255);
  for (auto &l :
       exchange({0x0A, 0x30, 0x04, 0x3F, 3, 0x00, 0x11, 0x5A}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x11}, 1))
    want.push_back(l);
  // An acknowledgement is five bytes: destination, source, 7f, number, sum.
  want.push_back("in  0b 30 7f 77 " + std::string("33"));
  EXPECT_EQ(sim->frames(), want);
  // Works out the checksum typed into the expected line: 0B ^ 30 is 3B, ^ 7F is 44, ^ 77 is 33.
  EXPECT_EQ(0x0B ^ 0x30 ^ 0x7F ^ 0x77, 0x33);
}

TEST_F(rlink_test, replies_judged_by_their_status_byte) {
  struct judge_case {
    const char *reply_data;
    std::function<int()> call;
    int want;
  };
  std::uint8_t buf[2] = {0, 0};
  std::string text = "x";
  const std::uint8_t d[2] = {1, 2};
  // The status that means success depends on the command: 3 for a memory write, 1 for a memory
  // read or a digit write, 0 for the status, data and code texts. 7 and 9 count as a refusal for
  // memory commands, but 7 in answer to a text write is a plain failure. The digit read must stay
  // last, because the check after the loop looks at the text it leaves.
  const judge_case cases[] = {
      {"03 00 10", [&] { return the_rlink.write_mem(0x10, d, 2); }, rl_done},
      {"01 00 10", [&] { return the_rlink.write_mem(0x10, d, 2); }, rl_failed},
      {"07 00 10", [&] { return the_rlink.write_mem(0x10, d, 2); }, rl_refused},
      {"09 00 10", [&] { return the_rlink.write_mem(0x10, d, 2); }, rl_refused},
      {"", [&] { return the_rlink.write_mem(0x10, d, 2); }, rl_failed},  // no status at all
      {"01 00 10 aa bb", [&] { return the_rlink.read_mem(0x10, buf, 2); }, rl_done},
      // Status 1 but a length other than count + 3.
      {"01 00 10 aa", [&] { return the_rlink.read_mem(0x10, buf, 2); }, rl_failed},
      {"01 00 10 aa bb cc", [&] { return the_rlink.read_mem(0x10, buf, 2); }, rl_failed},
      {"03 00 10 aa bb", [&] { return the_rlink.read_mem(0x10, buf, 2); }, rl_failed},
      {"09 00 10 aa bb", [&] { return the_rlink.read_mem(0x10, buf, 2); }, rl_refused},
      {"01 07", [&] { return the_rlink.write_digits(7, "1"); }, rl_done},
      {"03 07", [&] { return the_rlink.write_digits(7, "1"); }, rl_failed},
      {"00 03 11 00", [&] { return the_rlink.write_status_text(3, "A"); }, rl_done},
      {"01 03 11 00", [&] { return the_rlink.write_status_text(3, "A"); }, rl_failed},
      {"07 03 11 00", [&] { return the_rlink.write_data_text(3, "A"); }, rl_failed},
      {"00 03 11 00 41 ff", [&] { return the_rlink.read_status_text(3, text); }, rl_done},
      {"02 03 11 00 41 ff", [&] { return the_rlink.read_code_text(3, text); }, rl_failed},
      // A digit read answers 0 whatever its status; not 5 leaves an empty text.
      {"04 07 01 02", [&] { return the_rlink.read_digits(7, text); }, rl_done},
  };
  for (const judge_case &c : cases) {
    SCOPED_TRACE(c.reply_data);
    // Each case runs against a radio told to answer with exactly these bytes.
    temp_dir own;
    // The old radio goes before the new one is built; a plain assignment would let both exist for
    // a moment.
    sim.reset();
    sim = std::make_unique<virtual_radio>(own, std::vector<std::string>{"--reply-data", c.reply_data});
    ASSERT_EQ(the_rlink.open_device(com1), rl_done);
    EXPECT_EQ(c.call(), c.want);
    the_rlink.close_port();
    // The radio belongs to the fixture but works in this pass's directory, so it must end before
    // that directory is removed. The port is closed first, while its line still exists.
    sim.reset();
  }
  EXPECT_EQ(text, "");
}

TEST_F(rlink_test, a_write_of_no_bytes_needs_no_data) {
  start();
  EXPECT_EQ(the_rlink.write_mem(0x30, nullptr, 0), rl_done);
  // The request holds only the 3 and the address, hence length 3. It carries number 2, as the
  // counter of a fresh link stands at 1.
  const std::vector<std::string> want =
      exchange({0x0A, 0x30, 0x03, 0x3F, 3, 0x00, 0x30}, {0x30, 0x0A, 0x03, 0x40, 3, 0x00, 0x30}, 2);
  EXPECT_EQ(sim->frames(), want);
}

TEST_F(rlink_test, every_method_steps_the_activity_indicator_once) {
  start();
  the_rlink.close_port();
  struct busy_count final : link_listener {
    int steps = 0;
    void line_busy() override { ++steps; }
  } on_link;
  // start() opened the port without this listener, so it was closed to be opened again with it.
  // The listener is a local object and must outlive the open port, which the close further down
  // ensures.
  ASSERT_EQ(the_rlink.open_device("COM1", on_link), rl_done);
  int &steps = on_link.steps;
  std::uint8_t b[2];
  std::uint16_t w = 0;
  const std::function<int()> calls[] = {
      [] { return the_rlink.write_mem(0x20, the_rlink.cmd_buf(), 1); },
      [&] { return the_rlink.read_mem(0x20, b, 1); },
      [&] { return the_rlink.read_word(w); },
      [] { return the_rlink.write_word(7); },
      [] { return the_rlink.select_bank(6, 1); },
      [] { return the_rlink.write_status_text(1, "A"); },
      [] { return the_rlink.xfer_end(); },
  };
  for (const auto &call : calls) {
    const int before = steps;
    EXPECT_EQ(call(), rl_done);
    EXPECT_EQ(steps, before + 1);
  }
  // Setting and reading the state is no traffic on the line and must leave the indicator alone.
  const int before = steps;
  the_rlink.set_state(9);
  EXPECT_EQ(the_rlink.get_state(), 9);
  EXPECT_EQ(steps, before);
  the_rlink.close_port();
  EXPECT_EQ(steps, before + 1) << "closing steps it too";
  EXPECT_EQ(the_rlink.write_mem(0x20, the_rlink.cmd_buf(), 1), rl_failed);
  EXPECT_EQ(steps, before + 1) << "a closed port has no listener left";
}

// Two links, each on a line of its own, in one process: each exchange
// reaches its own radio, each link numbers its own frames, keeps its own
// time-out, and tells and asks only the listener it was handed.
TEST(two_links, work_side_by_side_on_two_lines) {
  // The order of declaration matters: the links are destroyed before the radios they use, and the
  // radios before their directories.
  temp_dir dir_a, dir_b;
  // Each radio gets a time of its own, so that waiting on one line does not move the clock of the
  // other.
  std::int64_t time_a = 0, time_b = 0;
  virtual_radio radio_a(dir_a, {"--mem", "0x40=11"}, time_a);
  virtual_radio radio_b(dir_b, {"--mem", "0x40=22"}, time_b);
  qv_rlink a, b;
  a.use_line(radio_a, radio_a);
  b.use_line(radio_b, radio_b);
  // The answer to stop_asked can be switched during the test, and both calls are counted, so a
  // call that reached the wrong listener would show.
  struct counting final : link_listener {
    int busy = 0, asked = 0;
    bool stop_now = false;
    void line_busy() override { ++busy; }
    bool stop_asked() override {
      ++asked;
      return stop_now;
    }
  } on_a, on_b;
  ASSERT_EQ(a.open_device("A", on_a), rl_done);
  ASSERT_EQ(b.open_device("B", on_b), rl_done);
  // Only B's time-out is changed; A must still have 3 further down.
  b.set_reply_timeout(1);

  // The same address holds 11 in one radio and 22 in the other, so the value read tells which
  // radio answered.
  std::uint8_t got_a = 0, got_b = 0;
  EXPECT_EQ(a.read_mem(0x40, &got_a, 1), rl_done);
  EXPECT_EQ(b.read_mem(0x40, &got_b, 1), rl_done);
  EXPECT_EQ(got_a, 0x11);
  EXPECT_EQ(got_b, 0x22);
  const std::uint8_t v = 0x33;
  EXPECT_EQ(a.write_mem(0x50, &v, 1), rl_done);
  EXPECT_EQ(a.read_mem(0x50, &got_a, 1), rl_done);
  EXPECT_EQ(b.read_mem(0x50, &got_b, 1), rl_done);
  EXPECT_EQ(got_a, 0x33);
  EXPECT_NE(got_b, 0x33) << "the write reached the other radio";

  // Three requests on A, two on B, each numbered from the link's own count.
  auto requests = [](const virtual_radio &r) {
    // Adds 1 for each line that the radio received and that holds the command byte 3f;
    // acknowledgements carry 7f and are not counted.
    int n = 0;
    for (const auto &l : r.frames()) n += l.rfind("in ", 0) == 0 && l.find(" 3f ") != std::string::npos;
    return n;
  };
  EXPECT_EQ(requests(radio_a), 3);
  EXPECT_EQ(requests(radio_b), 2);
  // The count starts at 1 and rises by one for each request: A ends at 4 and B at 3.
  EXPECT_EQ(a.port().state.seq, 1 + 3);
  EXPECT_EQ(b.port().state.seq, 1 + 2);
  EXPECT_EQ(a.port().state.reply_timeout, 3);
  // Opening the port steps the indicator once and each command once more.
  EXPECT_EQ(on_a.busy, 1 + 3);
  EXPECT_EQ(on_b.busy, 1 + 2);

  // A stop asked of A's listener (the transfer start's pause asks it)
  // stops A only.
  on_a.stop_now = true;
  EXPECT_EQ(a.xfer_start(), rl_stopped);
  EXPECT_EQ(b.xfer_start(), rl_done);
  EXPECT_TRUE(a.stopped());
  EXPECT_FALSE(b.stopped());
  EXPECT_GT(on_b.asked, 0);
  // The stop lasts beyond the call that met it: later commands on A return rl_stopped and send
  // nothing, so its request count stays at 3 while B's goes up to 3.
  EXPECT_EQ(a.write_mem(0x50, &v, 1), rl_stopped);
  EXPECT_EQ(b.write_mem(0x50, &v, 1), rl_done);
  EXPECT_EQ(requests(radio_a), 3) << "sent after the stop";
  EXPECT_EQ(requests(radio_b), 3);
  a.close_port();
  b.close_port();
}

TEST(callnbr, record_layout_and_ranges) {
  std::uint8_t rec[4] = {0xEE, 0x55, 0xEE, 0xEE};
  // The ident goes into bytes 2 and 3, high byte first: 8100 is 0x1FA4. Reading is the reverse and
  // passes over byte 1, here 0x99.
  callnbr_to_radio({127, 8100}, rec);
  EXPECT_EQ(bytes(rec, rec + 4), (bytes{127, 0x55, 0x1F, 0xA4}));  // byte 1 is left alone
  callnbr_val v;
  const std::uint8_t in[4] = {0x12, 0x99, 0x01, 0x02};
  EXPECT_EQ(callnbr_from_radio(v, in), 0);
  EXPECT_EQ(v.prefix, 0x12);
  EXPECT_EQ(v.ident, 0x0102);

  struct range_case {
    std::uint8_t prefix;
    std::uint16_t ident;
    int want;
  };
  // 0 means valid. The rows sit on the edges of the ranges, prefix 0 to 127 and ident 1 to 8100,
  // with the nearest values outside them and the largest the types can hold.
  const range_case cases[] = {{127, 8100, 0}, {0, 1, 0},    {128, 1, 1},
                              {5, 0, 1},      {5, 8101, 1}, {255, 65535, 1}};
  for (const range_case &c : cases)
    EXPECT_EQ(callnbr_valid({c.prefix, c.ident}), c.want) << int(c.prefix) << " " << c.ident;
}

TEST(rlink_state, construction_sets_the_reply_time_out_and_state_zero) {
  EXPECT_EQ(the_rlink.port().state.reply_timeout, 3);
  // Another value on the program's link: a new link has its own.
  the_rlink.set_reply_timeout(7);
  qv_rlink other;
  EXPECT_EQ(other.get_state(), 0);
  EXPECT_EQ(other.port().state.reply_timeout, 3);
  EXPECT_EQ(the_rlink.port().state.reply_timeout, 7);
  // the_rlink is shared by the whole program, so the value is put back for the tests that run
  // after this one.
  the_rlink.set_reply_timeout(3);
}

}  // namespace
