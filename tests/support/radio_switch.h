// Test scaffolding: several simulated radios in the test's own process on
// one virtual time, each behind a device name of its own. While the switch
// lives it is the program link's line and clock: opening a device puts that
// radio on the line; a name no radio has is a device that does not exist.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "radio/qv_rlink.h"
#include "tests/support/virtual_radio.h"

class radio_switch final : public byte_link, public link_clock {
 public:
  radio_switch() { the_rlink.use_line(*this, *this); }
  ~radio_switch() override { the_rlink.use_own_line(); }
  radio_switch(const radio_switch &) = delete;
  radio_switch &operator=(const radio_switch &) = delete;

  // A radio with radiosim's options `args`, logging to DIR/sim.log, on the
  // device `device`.
  virtual_radio &add(const std::string &device, const temp_dir &dir, std::vector<std::string> args) {
    auto &r = radios_[device];
    r = std::make_unique<virtual_radio>(dir, std::move(args), now_us_);
    return *r;
  }

  // Called while the line is waited on, at least every `watch_step_ms` of
  // virtual time and after every byte: what a test does at a moment of
  // virtual time, as a signal would come then.
  void watch(std::function<void()> f) { watch_ = std::move(f); }
  static constexpr std::int64_t watch_step_ms = 10;

  // The line: the radio of the device opened last.
  int open(const std::string &device) override {
    const auto it = radios_.find(device);
    on_ = it == radios_.end() ? nullptr : it->second.get();
    if (on_) return on_->open(device);
    error_ = {platform::port_fault::no_device, device, ""};
    return 1;
  }
  void close() override {
    if (on_) on_->close();
  }
  const platform::port_reason &error() const override { return on_ ? on_->error() : error_; }
  int write_frame(const std::uint8_t *data, std::size_t n) override {
    return on_ ? on_->write_frame(data, n) : 1;
  }
  int read_byte(std::int64_t deadline) override {
    if (!on_) return link_gone;
    if (!watch_) return on_->read_byte(deadline);
    for (;;) {
      const std::int64_t step = std::min(deadline, now_ms() + watch_step_ms);
      const int b = on_->read_byte(step);
      watch_();
      if (b != link_timeout || step >= deadline) return b;
    }
  }

  // The clock.
  std::int64_t now_ms() override { return now_us_ / 1000; }
  void pause_ms(std::uint32_t ms) override { now_us_ += std::int64_t(ms) * 1000; }

 private:
  std::int64_t now_us_ = 0;
  std::map<std::string, std::unique_ptr<virtual_radio>> radios_;
  virtual_radio *on_ = nullptr;
  platform::port_reason error_;
  std::function<void()> watch_;
};
