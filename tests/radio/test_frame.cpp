// The frame layer on radiosim's line: checksums, filters, what reception
// accepts and refuses, data beyond the caller's buffer, and the debug.dat
// trace.
#include <cstring>
#include <filesystem>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/link_fixture.h"
#include "tests/support/sim_log.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Runs the test body in the directory (debug.dat is written in the current one).
struct in_dir {
  explicit in_dir(const std::string &d) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(d);
  }
  ~in_dir() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

class frame_test : public link_fixture {};

TEST(frame_sum, covers_every_field_and_the_data) {
  const std::uint8_t data[3] = {0x01, 0x02, 0x58};
  EXPECT_EQ(frame_sum(0x0A, 0x30, 0, 0x7F, nullptr, 0x12), 0x0A ^ 0x30 ^ 0x7F ^ 0x12);
  EXPECT_EQ(frame_sum(0x0A, 0x30, 3, 0x3F, data, 2), 0x0A ^ 0x30 ^ 3 ^ 0x3F ^ 1 ^ 2 ^ 0x58 ^ 2);
  // Only the low seven bits of the length count data bytes.
  EXPECT_EQ(frame_sum(0, 0, 0x81, 0, data, 0), 0x81 ^ 0x01);
}

TEST(frame_filters, texts_of_40_characters_are_refused_and_leave_the_filter) {
  clear_filters(the_rlink.port());
  const std::string ok(39, 'a'), too_long(40, 'b');
  EXPECT_EQ(set_dest_filter(the_rlink.port(), ok), 0);
  EXPECT_EQ(set_dest_filter(the_rlink.port(), too_long), 2);
  EXPECT_EQ(std::string(the_rlink.port().state.dest_filter), ok);
  EXPECT_EQ(set_cmd_filter(the_rlink.port(), "\x40\x41"), 0);
  EXPECT_EQ(set_cmd_filter(the_rlink.port(), too_long), 2);
  EXPECT_EQ(std::string(the_rlink.port().state.cmd_filter), "\x40\x41");
  set_seq_filter(the_rlink.port(), 9);
  clear_filters(the_rlink.port());
  EXPECT_EQ(the_rlink.port().state.dest_filter[0], 0);
  EXPECT_EQ(the_rlink.port().state.cmd_filter[0], 0);
  EXPECT_EQ(the_rlink.port().state.seq_filter, 0);
}

// Frames put on the line before the radio's acknowledgement.
const bytes frame_7e = sim_framed({0x30, 0x0B, 0xFE, 0x01, 0x02, 0x03, 0x21});
const bytes frame_long =
    sim_framed(bytes{0x30, 0x0C, 0x8A, 0x50} +
               bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9} + bytes{0x22});
const bytes frame_dest0 = sim_framed({0x00, 0x0B, 0x01, 0x50, 0x77, 0x23});

TEST_F(frame_test, without_filters_every_frame_but_a_repetition_is_accepted) {
  start({"--stray", sim_hex(frame_7e + frame_long + frame_dest0)});
  const std::uint8_t req[3] = {6, 0, 0};
  ASSERT_EQ(frame_send(the_rlink.port(), 0x0A, 0x30, 3, 0x3F, req), 0);
  std::uint8_t d = 0, s = 0, l = 0, c = 0, q = 0;
  std::uint8_t buf[8];
  std::memset(buf, 0xEE, sizeof buf);

  // Length byte 0xFE: command 0x7E with three data bytes.
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, 4, q), 0);
  EXPECT_EQ((bytes{d, s, l, c, q}), (bytes{0x30, 0x0B, 3, 0x7E, 0x21}));
  EXPECT_EQ(bytes(buf, buf + 4), (bytes{1, 2, 3, 0xEE}));
  // The top bit of the length is ignored; data beyond the buffer is dropped.
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, 4, q), 0);
  EXPECT_EQ((bytes{d, s, l, c, q}), (bytes{0x30, 0x0C, 10, 0x50, 0x22}));
  EXPECT_EQ(bytes(buf, buf + 8), (bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xEE, 0xEE, 0xEE, 0xEE}));
  // Destination 0 passes an empty filter.
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, 4, q), 0);
  EXPECT_EQ((bytes{d, s, l, c, q, buf[0]}), (bytes{0x00, 0x0B, 1, 0x50, 0x23, 0x77}));
  // The radio's acknowledgement: its source is remembered, its number not.
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, 4, q), 0);
  EXPECT_EQ((bytes{d, s, l, c, q}), (bytes{0x30, 0x0A, 0, 0x7F, 2}));
  EXPECT_EQ(the_rlink.port().state.last_src, 0x0A);
  EXPECT_EQ(the_rlink.port().state.last_seq, 0x23);
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, 4, q), 0);
  EXPECT_EQ((bytes{d, s, l, c, q, buf[0], buf[1], buf[2]}), (bytes{0x30, 0x0A, 3, 0x40, 2, 6, 0, 0}));
  EXPECT_EQ(the_rlink.port().state.last_seq, 2);
}

TEST_F(frame_test, a_frame_repeating_the_last_number_and_source_is_refused) {
  start({"--stray", sim_hex(frame_7e + frame_long)});
  the_rlink.port().state.last_seq = 0x21;
  the_rlink.port().state.last_src = 0x0B;
  const std::uint8_t req[3] = {6, 0, 0};
  ASSERT_EQ(frame_send(the_rlink.port(), 0x0A, 0x30, 3, 0x3F, req), 0);
  std::uint8_t d = 0, s = 0, l = 0, c = 0, q = 0;
  std::uint8_t buf[16];
  ASSERT_EQ(frame_recv(the_rlink.port(), d, s, l, c, buf, sizeof buf, q), 0);
  EXPECT_EQ(c, 0x50);  // the 0x7E frame was skipped
  EXPECT_EQ(q, 0x22);
}

TEST_F(frame_test, wait_ack_skips_frames_that_fail_its_filters) {
  const bytes strays = sim_framed({0x00, 0x0A, 0x7F, 0x02}) +                 // destination 0
                       sim_framed({0x30, 0x0A, 0x03, 0x40, 6, 0, 0, 0x03}) +  // not an ack
                       sim_framed({0x30, 0x0A, 0x7F, 0x05}) +                 // another number
                       sim_framed({0x31, 0x0A, 0x7F, 0x02});                  // another address
  start({"--stray", sim_hex(strays)});
  const std::uint8_t req[3] = {6, 0, 0};
  ASSERT_EQ(frame_send(the_rlink.port(), 0x0A, 0x30, 3, 0x3F, req), 0);
  ASSERT_EQ(wait_ack(the_rlink.port(), 0x30), 0);
  const frame_head &h = the_rlink.port().state.ctrl_head;
  EXPECT_EQ((bytes{h.dest, h.src, h.len, h.cmd, h.seq}),
            (bytes{0x30, 0x0A, 0, 0x7F, 2}));
  EXPECT_EQ(the_rlink.port().state.dest_filter[0], 0);
  EXPECT_EQ(the_rlink.port().state.cmd_filter[0], 0);
  EXPECT_EQ(the_rlink.port().state.seq_filter, 0);
}

TEST_F(frame_test, the_trace_holds_every_frame_and_the_times) {
  in_dir here(dir.path());
  the_rlink.port().state.trace_on = true;
  start({"--stray", sim_hex(sim_framed({0x00, 0x0A, 0x7F, 0x09}))});
  EXPECT_EQ(the_rlink.xfer_start(), 0);
  EXPECT_EQ(the_rlink.get_state(), 2);
  const std::uint8_t d[2] = {0xAB, 0xCD};
  EXPECT_EQ(the_rlink.write_mem(0x1234, d, 2), rl_done);
  EXPECT_EQ(the_rlink.xfer_end(), 0);
  EXPECT_EQ(the_rlink.get_state(), 1);
  EXPECT_EQ(the_rlink.xfer_start(), 0);  // a second operation appends

  std::vector<std::string> lines;
  ASSERT_TRUE(platform::files::read_lines("debug.dat", lines));
  ASSERT_EQ(lines.size(), 8u);
  // Seconds since start-up (the clock starts with the test)...
  EXPECT_EQ(lines[0], "   0.00");
  EXPECT_EQ(lines[1], "W> 02  0a 30 05 3f  03 12 34 ab cd ");
  EXPECT_EQ(lines[2], "R> 09  00 0a 00 7f  ");
  EXPECT_EQ(lines[3], "R> 02  30 0a 00 7f  ");
  EXPECT_EQ(lines[4], "R> 02  30 0a 03 40  03 12 34 ");
  EXPECT_EQ(lines[5], "W> 02  0a 30 00 7f  ");
  // ... the operation: the 1.5 s start pause, 10 ms before each of the two
  // frames sent, 20 ms after the memory command...
  EXPECT_EQ(lines[6], "   1.54");
  // ... and the time since the end of the last operation.
  EXPECT_EQ(lines[7], "   0.00");
}

TEST_F(frame_test, without_the_trace_switch_debug_dat_is_not_made) {
  in_dir here(dir.path());
  the_rlink.port().state.trace_on = false;
  start();
  the_rlink.xfer_start();
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_done);
  the_rlink.xfer_end();
  EXPECT_FALSE(dir.has("debug.dat"));
}

TEST_F(frame_test, a_trace_file_that_cannot_be_opened_leaves_the_link_working) {
  in_dir here(dir.path());
  std::filesystem::create_directory(dir / "debug.dat");
  the_rlink.port().state.trace_on = true;
  start();
  the_rlink.xfer_start();
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_done);
  the_rlink.xfer_end();
  EXPECT_TRUE(std::filesystem::is_directory(dir / "debug.dat"));
}

}  // namespace
