// The radio link when the line misbehaves, on virtual time: missing
// acknowledgements and replies, wrong replies, refusals, repeated frames,
// bad checksums, a stall inside a frame, a line that goes away, a line that
// never goes quiet, and the user stopping a wait.
#include <cstring>
#include <filesystem>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/link_fixture.h"

namespace {

using bytes = std::vector<std::uint8_t>;

class fault_test : public link_fixture {};

TEST_F(fault_test, a_request_without_acknowledgement_fails_after_the_reply_time_out) {
  start({"--no-ack", "1", "--mem", "0x40=77"});
  std::memset(the_rlink.cmd_buf(), 0, cmd_buf_size);
  std::uint8_t b[1] = {0};
  const std::int64_t t0 = now_ms();
  EXPECT_EQ(the_rlink.read_mem(0x40, b, 1), rl_failed);
  // 10 ms before the frame, the whole three seconds, the 20 ms after.
  EXPECT_EQ(now_ms() - t0, 10 + 3000 + 20);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(the_rlink.get_state(), 1);
  // The next request goes through.
  EXPECT_EQ(the_rlink.read_mem(0x40, b, 1), rl_done);
  EXPECT_EQ(b[0], 0x77);
  std::vector<std::string> want = {frame_line(true, {0x0A, 0x30, 0x04, 0x3F, 1, 0, 0x40, 0, 2})};
  for (auto &l :
       exchange({0x0A, 0x30, 0x04, 0x3F, 1, 0, 0x40, 0}, {0x30, 0x0A, 0x04, 0x40, 1, 0, 0x40, 0x77}, 3))
    want.push_back(l);
  EXPECT_EQ(sim->frames(), want);
}

TEST_F(fault_test, an_acknowledged_request_without_reply_fails_after_the_reply_time_out) {
  start({"--no-reply", "1"});
  std::string text = "kept";
  const std::int64_t t0 = now_ms();
  EXPECT_EQ(the_rlink.read_status_text(1, text), rl_failed);
  EXPECT_EQ(now_ms() - t0, 10 + 3000 + 30);
  EXPECT_EQ(text, "kept");
  const std::vector<std::string> want = {frame_line(true, {0x0B, 0x30, 0x02, 0x50, 1, 1, 2}),
                                         frame_line(false, {0x30, 0x0B, 0x7F, 2})};
  EXPECT_EQ(sim->frames(), want);

  // Access start and end fail the same way and leave the state alone.
  start({"--no-reply", "2"});
  the_rlink.set_state(2);
  EXPECT_EQ(the_rlink.mode_start(), rl_failed);
  EXPECT_EQ(the_rlink.mode_end(), rl_failed);
  EXPECT_EQ(the_rlink.get_state(), 2);
}

// read_mem takes a reply only from 0x30 with command 0x40; others are
// neither acknowledged nor copied.
TEST_F(fault_test, read_mem_refuses_a_reply_with_the_wrong_destination_or_command) {
  const char *const faults[][2] = {{"--reply-dest", "0x31"}, {"--reply-cmd", "0x41"}};
  for (const auto &f : faults) {
    SCOPED_TRACE(f[0]);
    temp_dir own;
    sim.reset();
    sim = std::make_unique<virtual_radio>(own, std::vector<std::string>{f[0], f[1], "--mem", "0x50=99"});
    reset_sequence(1);
    ASSERT_EQ(the_rlink.open_device(com1), rl_done);
    std::uint8_t b[1] = {0x11};
    std::memset(the_rlink.cmd_buf(), 0, cmd_buf_size);
    EXPECT_EQ(the_rlink.read_mem(0x50, b, 1), rl_failed);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(the_rlink.read_mem(0x50, b, 1), rl_done);
    EXPECT_EQ(b[0], 0x99);
    const bytes bad = std::string(f[0]) == "--reply-dest"
                          ? bytes{0x31, 0x0A, 0x04, 0x40, 1, 0, 0x50, 0x99, 2}
                          : bytes{0x30, 0x0A, 0x04, 0x41, 1, 0, 0x50, 0x99, 2};
    std::vector<std::string> want = {frame_line(true, {0x0A, 0x30, 0x04, 0x3F, 1, 0, 0x50, 0, 2}),
                                     frame_line(false, {0x30, 0x0A, 0x7F, 2}), frame_line(false, bad)};
    for (auto &l :
         exchange({0x0A, 0x30, 0x04, 0x3F, 1, 0, 0x50, 0x99}, {0x30, 0x0A, 0x04, 0x40, 1, 0, 0x50, 0x99}, 3))
      want.push_back(l);
    // The filler of the second request is what the first reply left in cmd_buf.
    want[3] = frame_line(true, {0x0A, 0x30, 0x04, 0x3F, 1, 0, 0x50, 0x99, 3});
    EXPECT_EQ(sim->frames(), want);
    the_rlink.close_port();
    sim.reset();
  }
}

TEST_F(fault_test, other_commands_take_a_reply_from_any_destination) {
  start({"--reply-dest", "0x31"});
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(the_rlink.write_mem(0x60, d, 1), rl_done);
  const std::vector<std::string> want = {
      frame_line(true, {0x0A, 0x30, 0x04, 0x3F, 3, 0, 0x60, 1, 2}), frame_line(false, {0x30, 0x0A, 0x7F, 2}),
      frame_line(false, {0x31, 0x0A, 0x03, 0x40, 3, 0, 0x60, 2}), frame_line(true, {0x0A, 0x30, 0x7F, 2})};
  EXPECT_EQ(sim->frames(), want);
}

TEST_F(fault_test, access_replies_with_the_wrong_command_are_skipped_until_the_time_out) {
  start({"--reply-cmd", "0x41"});
  the_rlink.set_state(2);
  const std::int64_t t0 = now_ms();
  EXPECT_EQ(the_rlink.mode_start(), rl_failed);
  EXPECT_EQ(now_ms() - t0, 10 + 3000);
  EXPECT_EQ(the_rlink.get_state(), 2);
  EXPECT_EQ(sim->frames().size(), 3u);  // request, ack, the refused reply; no ack of it
  EXPECT_EQ(the_rlink.mode_start(), rl_done);
  EXPECT_EQ(the_rlink.get_state(), 3);
}

TEST_F(fault_test, refusals_7_and_9_give_result_3_and_a_refused_read_still_fills_the_buffer) {
  start({"--refuse", "0x100=7", "--refuse", "0x200=9", "--mem", "0x100=1122", "--mem", "0x200=3344"});
  std::uint8_t b[2] = {0, 0};
  EXPECT_EQ(the_rlink.read_mem(0x100, b, 2), rl_refused);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0x11, 0x22}));
  EXPECT_EQ(the_rlink.read_mem(0x200, b, 2), rl_refused);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0x33, 0x44}));
  const std::uint8_t d[2] = {0xAA, 0xBB};
  EXPECT_EQ(the_rlink.write_mem(0x100, d, 2), rl_refused);
  EXPECT_EQ(the_rlink.write_mem(0x200, d, 2), rl_refused);
  the_rlink.set_state(4);
  EXPECT_EQ(the_rlink.select_bank(6, 1), rl_done);  // address 1 is not refused
  // Refused writes changed nothing.
  EXPECT_EQ(the_rlink.read_mem(0x100, b, 2), rl_refused);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0x11, 0x22}));
  const auto lines = sim->frames();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[2], frame_line(false, {0x30, 0x0A, 0x05, 0x40, 7, 1, 0, 0x11, 0x22, 2}));
  EXPECT_EQ(lines[14], frame_line(false, {0x30, 0x0A, 0x03, 0x40, 9, 2, 0, 5}));
}

TEST_F(fault_test, a_repeated_frame_is_refused_and_the_fresh_reply_taken) {
  start({"--mem", "0x70=1122", "--skip", "1", "--repeat", "1"});
  std::uint8_t b[1] = {0};
  ASSERT_EQ(the_rlink.read_mem(0x70, b, 1), rl_done);
  ASSERT_EQ(b[0], 0x11);
  // The radio sends its previous reply (same number, same source) again
  // before the right one: taking it would give 0x11.
  EXPECT_EQ(the_rlink.read_mem(0x71, b, 1), rl_done);
  EXPECT_EQ(b[0], 0x22);
  const auto lines = sim->frames();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], lines[2]);  // the repetition on the line
  EXPECT_EQ(lines[7], frame_line(false, {0x30, 0x0A, 0x04, 0x40, 1, 0, 0x71, 0x22, 3}));
  EXPECT_EQ(lines[8], frame_line(true, {0x0A, 0x30, 0x7F, 3}));
}

TEST_F(fault_test, a_repetition_alone_is_never_taken_as_the_reply) {
  // The radio acknowledges the second request but only repeats the first reply.
  start({"--mem", "0x70=11", "--skip", "1", "--repeat", "1", "--no-reply", "1"});
  std::uint8_t b[1] = {0};
  ASSERT_EQ(the_rlink.read_mem(0x70, b, 1), rl_done);
  b[0] = 0;
  EXPECT_EQ(the_rlink.read_mem(0x70, b, 1), rl_failed);
  EXPECT_EQ(b[0], 0);
}

TEST_F(fault_test, frames_with_a_bad_checksum_are_accepted) {
  start({"--bad-sum", "2", "--mem", "0x80=5a"});
  std::uint8_t b[1] = {0};
  EXPECT_EQ(the_rlink.read_mem(0x80, b, 1), rl_done);
  EXPECT_EQ(b[0], 0x5A);
  const auto lines = sim->frames();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1], frame_line(false, {0x30, 0x0A, 0x7F, 2}));  // spoiled on the line
  EXPECT_EQ(lines[1].substr(0, 15), "out 30 0a 7f 02");
}

TEST_F(fault_test, a_stall_of_more_than_ten_seconds_inside_a_frame_ends_the_receive) {
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  the_rlink.port().state.trace_on = true;
  start({"--stall", "11000", "--mem", "0x90=1122"});
  the_rlink.xfer_start();
  std::uint8_t b[2] = {0, 0};
  const std::int64_t t0 = now_ms();
  EXPECT_EQ(the_rlink.read_mem(0x90, b, 2), rl_failed);
  // Ten seconds of virtual time for the gap, none of the wall clock's.
  EXPECT_EQ(now_ms() - t0, 10 + 10000 + 20);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0, 0}));
  the_rlink.xfer_end();
  std::vector<std::string> trace;
  platform::files::read_lines(dir / "debug.dat", trace);
  std::filesystem::current_path(cwd);
  // The reply stopped after five of its eleven bytes: the partial frame is
  // traced with what came (no sequence number yet).
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[1].rfind("W> 02  0a 30 05 3f  01 00 90 ", 0), 0u) << trace[1];
  EXPECT_EQ(trace[2], "R> 02  30 0a 00 7f  ");
  EXPECT_EQ(trace[3], "R> 00  30 0a 05 40  01 ");
}

TEST_F(fault_test, a_line_that_goes_away_fails_the_exchange_at_once) {
  // With a ten-minute reply time-out only the vanished line can end these waits.
  start({"--no-reply", "5"});
  the_rlink.set_reply_timeout(600);
  const std::int64_t t0 = now_ms();
  sim->go_away_at(t0 + 300);
  std::uint8_t b[1] = {0};
  EXPECT_EQ(the_rlink.read_mem(0x10, b, 1), rl_failed);
  EXPECT_EQ(now_ms() - t0, 300 + 20);  // ended when the line went, then the pause
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_failed);
  EXPECT_EQ(the_rlink.mode_start(), rl_failed);
  EXPECT_EQ(now_ms() - t0, 300 + 20 + 10 + 20 + 10);  // only the pauses
  the_rlink.close_port();
  EXPECT_EQ(the_rlink.open_device(com1), rl_failed);
  EXPECT_EQ(the_rlink.port_error().fault, platform::port_fault::no_device);
}

TEST_F(fault_test, a_port_that_cannot_be_opened_fails_with_a_reason_and_sends_nothing) {
  the_rlink.set_state(0);
  EXPECT_EQ(the_rlink.open_device(dir / "nothing-here"), rl_failed);
  EXPECT_EQ(the_rlink.get_state(), 0);
  EXPECT_EQ(the_rlink.port_error().fault, platform::port_fault::no_device);
  EXPECT_EQ(the_rlink.port_error().device, dir / "nothing-here");
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_failed);
}

TEST_F(fault_test, no_port_selected_opens_no_port_even_when_com1_works) {
  start();
  the_rlink.close_port();
  // The option count (no port option selected) and other indexes name no port.
  for (int none : {2, -1}) {
    EXPECT_EQ(the_rlink.open_device(platform::environment{}.com_device(none)), rl_failed) << none;
    EXPECT_EQ(the_rlink.port_error().fault, platform::port_fault::none_selected);
    const std::uint8_t d[1] = {1};
    EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_failed);
  }
  EXPECT_EQ(the_rlink.open_device(com1), rl_done);
  EXPECT_EQ(the_rlink.port_error().fault, platform::port_fault::none);
  // The radio saw only the one exchange made on the opened port.
  const std::uint8_t d[1] = {2};
  EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_done);
  const auto lines = sim->frames();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("in  0a 30 04 3f 03 00 10 02 ", 0), 0u) << lines[0];
}

// A line that never goes quiet: the wrong device on the port, sending a
// GPS receiver's sentences, or random bytes at the line's full rate. Every
// sentence looks to the receiver like the start of a frame, which it reads
// and refuses; the radio itself never answers.
struct flood_case {
  const char *name;
  std::vector<std::string> sim;
};
const flood_case floods[] = {
    {"GPS sentences every 70 ms", {"--gps", "70", "--no-ack", "1000000"}},
    {"random bytes, 960 a second", {"--noise", "960", "--no-ack", "1000000"}},
};

// Lines of debug.dat that trace a received frame.
int received_frames(const temp_dir &dir) {
  std::vector<std::string> trace;
  platform::files::read_lines(dir / "debug.dat", trace);
  int n = 0;
  for (const auto &l : trace) n += l.rfind("R> ", 0) == 0;
  return n;
}

TEST_F(fault_test, a_line_that_never_goes_quiet_fails_after_the_reply_time_out) {
  for (const flood_case &c : floods) {
    SCOPED_TRACE(c.name);
    temp_dir own;
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(own.path());
    the_rlink.port().state.trace_on = true;
    start(c.sim);
    the_rlink.xfer_start();
    const std::int64_t t0 = now_ms();
    std::uint8_t b[1] = {0};
    EXPECT_EQ(the_rlink.read_mem(0x40, b, 1), rl_failed);
    // The three seconds count from the request, however many frames were
    // refused meanwhile; the frame the line was in the middle of (at most
    // 133 bytes, two sentences) is read to its end.
    const std::int64_t waited = now_ms() - t0 - 10 - 20;
    EXPECT_GE(waited, 3000);
    EXPECT_LE(waited, 3000 + 150);
    EXPECT_GE(received_frames(own), 10) << "the line was not busy";
    // A second exchange waits its own three seconds.
    EXPECT_EQ(the_rlink.mode_start(), rl_failed);
    EXPECT_LE(now_ms() - t0, 2 * (3000 + 150) + 50);
    the_rlink.close_port();
    std::filesystem::current_path(cwd);
    the_rlink.port().state.trace_on = false;
  }
}

TEST_F(fault_test, a_stop_ends_a_wait_whether_the_line_is_silent_or_busy) {
  std::vector<flood_case> lines(std::begin(floods), std::end(floods));
  lines.push_back({"a silent radio", {"--no-ack", "1000000"}});
  for (const flood_case &c : lines) {
    SCOPED_TRACE(c.name);
    temp_dir own;
    sim.reset();
    sim = std::make_unique<virtual_radio>(own, c.sim);
    stop_listener on_link([](int asked) { return asked == 3; });
    ASSERT_EQ(the_rlink.open_device("COM1", on_link), rl_done);
    const std::int64_t t0 = now_ms();
    std::uint8_t b[1] = {0};
    EXPECT_EQ(the_rlink.read_mem(0x40, b, 1), rl_stopped);
    EXPECT_EQ(on_link.asked, 3);
    // Asked after each 50 ms of silence, and between frames once 50 ms have
    // passed (a frame of the flood lasts up to 133 bytes, 140 ms): stopped
    // long before the time-out.
    EXPECT_LE(now_ms() - t0, 10 + 3 * (50 + 140) + 20);
    EXPECT_TRUE(the_rlink.stopped());
    // Nothing more is sent until the stop is taken.
    const std::uint8_t d[1] = {1};
    EXPECT_EQ(the_rlink.write_mem(0x10, d, 1), rl_stopped);
    EXPECT_EQ(the_rlink.mode_start(), rl_stopped);
    std::size_t requests = 0;
    for (const auto &l : sim->frames()) requests += l.rfind("in ", 0) == 0;
    EXPECT_EQ(requests, 1u) << "sent after the stop";
    the_rlink.take_stop();
    EXPECT_FALSE(the_rlink.stopped());
    // The listener goes with this case: the port is closed before it.
    the_rlink.close_port();
  }
}

TEST_F(fault_test, a_prompt_radio_is_never_cut_short_by_a_stop) {
  // A stop is asked for only when the wait drags: an exchange with a radio
  // that answers at once runs to its end, even at 9600-baud pace.
  start({"--pace", "--mem", "0x40=5a"});
  the_rlink.close_port();
  stop_listener on_link([](int) { return true; });
  ASSERT_EQ(the_rlink.open_device("COM1", on_link), rl_done);
  std::uint8_t b[1] = {0};
  EXPECT_EQ(the_rlink.read_mem(0x40, b, 1), rl_done);
  EXPECT_EQ(b[0], 0x5A);
  std::string text;
  EXPECT_EQ(the_rlink.read_data_text(1, text), rl_done);
  EXPECT_FALSE(the_rlink.stopped());
  // The listener goes with the test: the port is closed before it.
  the_rlink.close_port();
}

}  // namespace
