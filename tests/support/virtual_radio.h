// Test scaffolding: the simulated radio in the test's own process, on
// virtual time. While one lives it is the program link's line and clock: the
// protocol's pauses and time-outs move the virtual clock and cost no wall
// time, the radio answers at the instant a request is written, and what it
// logs is complete as soon as the call under test returns. Several radios
// can share one virtual time instead, behind a radio_switch (see
// radio_switch.h) that puts the one a port opens on the line.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "radio/byte_link.h"
#include "radio/frame.h"
#include "radio/link_clock.h"
#include "radio/qv_rlink.h"
#include "radiosim/radio_model.h"
#include "radiosim/sim_options.h"
#include "radiosim/sim_radio.h"
#include "tests/support/sim_log.h"
#include "tests/support/temp_dir.h"

class virtual_radio final : public byte_link, public link_clock {
 public:
  // The radio with radiosim's options `args`, logging to DIR/sim.log; the
  // line and the clock while it lives.
  virtual_radio(const temp_dir &dir, std::vector<std::string> args)
      : virtual_radio(dir, std::move(args), own_us_) {
    the_rlink.use_line(*this, *this);
    installed_ = true;
  }
  // The same on the virtual time `now_us` (microseconds) that it shares
  // with other radios, left for whoever holds that time to put on the line.
  virtual_radio(const temp_dir &dir, std::vector<std::string> args, std::int64_t &now_us)
      : log_(dir / "sim.log"), now_us_(now_us) {
    args.insert(args.begin(), {"--log", log_});
    const std::string why = parse_sim_options(args, opt_);
    if (!why.empty()) ADD_FAILURE() << "radiosim options: " << why;
    const std::string bad = prepare_radio(opt_, model_);
    if (!bad.empty()) ADD_FAILURE() << "radiosim: " << bad;
    sim_ = std::make_unique<sim_radio>(model_, opt_, now_us_);
  }
  ~virtual_radio() override {
    if (!installed_) return;
    the_rlink.use_own_line();
  }
  virtual_radio(const virtual_radio &) = delete;
  virtual_radio &operator=(const virtual_radio &) = delete;

  // The frame lines of the log so far.
  std::vector<std::string> frames() const { return sim_log_frames(log_); }
  // Every line of the log so far, remarks too.
  std::vector<std::string> log_lines() const { return sim_log_lines(log_); }
  const std::string &log_path() const { return log_; }
  radio_model &model() { return model_; }
  const radio_model &model() const { return model_; }
  // The line goes away (as an unplugged adapter does) at virtual time `ms`.
  void go_away_at(std::int64_t ms) { gone_at_us_ = ms * 1000; }

  // The line.
  int open(const std::string &device) override {
    if (gone()) {
      error_ = {platform::port_fault::no_device, device, ""};
      return 1;
    }
    // Opening flushes what the radio sent while the port was closed.
    std::vector<std::uint8_t> stale;
    sim_->advance(now_us_);
    sim_->take_due(now_us_, stale);
    in_.clear();
    open_ = true;
    error_ = platform::port_reason{};
    return 0;
  }
  void close() override { open_ = false; }
  const platform::port_reason &error() const override { return error_; }
  int write_frame(const std::uint8_t *data, std::size_t n) override {
    if (!open_ || gone()) return 1;
    for (std::size_t i = 0; i < n; ++i) sim_->receive(data[i], now_us_);
    return 0;
  }
  int read_byte(std::int64_t deadline) override {
    if (!open_) return link_gone;
    const std::int64_t until = std::min(deadline * 1000, gone_at_us_);
    for (;;) {
      if (gone()) return link_gone;
      if (in_.empty()) {
        std::vector<std::uint8_t> due;
        sim_->take_due(now_us_, due);
        in_.insert(in_.end(), due.begin(), due.end());
      }
      if (!in_.empty()) {
        const std::uint8_t b = in_.front();
        in_.pop_front();
        return b;
      }
      // Nothing on the line yet: time moves to the radio's next doing, or
      // to the deadline.
      const std::int64_t next = sim_->next_due();
      if (next < 0 || next > until) {
        now_us_ = std::max(now_us_, until);
        sim_->advance(now_us_);
        if (gone()) return link_gone;
        return link_timeout;
      }
      now_us_ = std::max(now_us_, next);
      sim_->advance(now_us_);
    }
  }

  // The clock.
  std::int64_t now_ms() override { return now_us_ / 1000; }
  void pause_ms(std::uint32_t ms) override { now_us_ += std::int64_t(ms) * 1000; }

 private:
  bool gone() const { return now_us_ >= gone_at_us_; }

  std::string log_;
  sim_options opt_;
  radio_model model_;
  std::unique_ptr<sim_radio> sim_;
  // A receive that never ends would run the virtual clock on for ever: an
  // hour into the test the line goes away, and the test fails instead.
  static constexpr std::int64_t horizon_us = std::int64_t(3600) * 1000 * 1000;

  std::int64_t own_us_ = 0;  // the time of a radio on its own
  std::int64_t &now_us_;
  bool installed_ = false;
  std::int64_t gone_at_us_ = horizon_us;
  bool open_ = false;
  std::deque<std::uint8_t> in_;
  platform::port_reason error_;
};
