// Test scaffolding: the real radio link on the simulated radio -- in the
// test's own process on virtual time, or radiosim on a pseudo-terminal --
// with the link's sequence state set to known values before each test.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/sim_child.h"
#include "tests/support/virtual_radio.h"

// A listener of the link whose stop says what `when` says of the count of
// times it has been asked, this time included.
struct stop_listener final : link_listener {
  explicit stop_listener(std::function<bool(int)> when) : when_(std::move(when)) {}
  bool stop_asked() override { return when_(++asked); }
  int asked = 0;

 private:
  std::function<bool(int)> when_;
};

class link_fixture : public ::testing::Test {
 protected:
  temp_dir dir;
  std::unique_ptr<virtual_radio> sim;
  std::unique_ptr<sim_child> pty_sim;

  // The simulated radio with the options, on virtual time; opens the port.
  void start(std::vector<std::string> args = {}) {
    the_rlink.close_port();
    sim.reset();  // the old radio gives the line back first
    sim = std::make_unique<virtual_radio>(dir, std::move(args));
    reset_sequence(1);
    ASSERT_EQ(the_rlink.open_device(com1), 0) << the_rlink.port_error().device;
  }

  // radiosim on a pseudo-terminal; opens its device.
  void start_on_pty(std::vector<std::string> args = {}) {
    pty_sim = std::make_unique<sim_child>(dir, std::move(args));
    reset_sequence(1);
    ASSERT_EQ(the_rlink.open_device(pty_sim->link()), 0) << the_rlink.port_error().device;
  }

  // The device COM1 names by default (a simulated radio answers on any).
  const std::string com1 = platform::environment{}.com_device(0);

  // The counter and the memory of the last accepted frame as after start-up
  // (the counter at `seq`), so expected frame numbers are known.
  static void reset_sequence(std::uint8_t seq) {
    link_state &s = the_rlink.port().state;
    s.seq = seq;
    s.last_seq = 0;
    s.last_src = 0xFF;
    s.trace_mark = 0;
  }
  // The frame layer of the program's link.
  static link_port &port() { return the_rlink.port(); }

  // Writes a radiosim state file and gives its option.
  std::vector<std::string> state_file(const std::string &content) {
    dir.put("state.txt", content);
    return {"--state", dir / "state.txt"};
  }

  // Milliseconds of virtual time so far.
  std::int64_t now_ms() { return sim->now_ms(); }

  void TearDown() override {
    the_rlink.close_port();
    sim.reset();
    pty_sim.reset();
    clear_filters(port());
    the_rlink.set_reply_timeout(3);
    the_rlink.port().state.trace_on = false;
  }

  // The four frames of one exchange: request, the radio's acknowledgement,
  // the reply, the program's acknowledgement (request and reply given
  // without sequence number and checksum).
  static std::vector<std::string> exchange(const std::vector<std::uint8_t> &request,
                                           const std::vector<std::uint8_t> &reply, std::uint8_t seq) {
    auto with_seq = [seq](std::vector<std::uint8_t> v) {
      v.push_back(seq);
      return v;
    };
    const std::uint8_t radio = request[0];
    return {frame_line(true, with_seq(request)), frame_line(false, {0x30, radio, 0x7F, seq}),
            frame_line(false, with_seq(reply)), frame_line(true, {radio, 0x30, 0x7F, seq})};
  }
};

// n bytes of `b` appended to `v`.
inline std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> v, const std::vector<std::uint8_t> &w) {
  v.insert(v.end(), w.begin(), w.end());
  return v;
}
inline std::vector<std::uint8_t> bytes_of(std::size_t n, std::uint8_t b) {
  return std::vector<std::uint8_t>(n, b);
}
