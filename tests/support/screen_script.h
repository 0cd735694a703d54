// The scripted-key harness for everything driven on the headless screen,
// from one box to the whole program: a backend that keeps every flushed
// screen (so boxes that come and go can still be seen), keys fed in stages
// whenever the code under test waits for one, and an Esc that arrives while
// a long operation polls the keyboard.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "texts/txt.h"

class frame_backend : public platform::headless_backend {
 public:
  void flush() override {
    headless_backend::flush();
    std::string screen;
    for (int r = 0; r < platform::screen_rows; ++r) screen += row_text(r) + "\n";
    if (frames.empty() || frames.back() != screen) frames.push_back(screen);
  }
  // The key polls of long operations: the `esc_at_poll`th one finds Esc;
  // `on_poll`, when set, runs at each of them (something that changes while
  // a transfer is under way).
  bool key_waiting() override {
    if (on_poll) on_poll();
    if (esc_at_poll > 0 && ++polls == esc_at_poll) push_key(K_ESC);
    return headless_backend::key_waiting();
  }
  // True when some flushed screen showed `s`.
  bool seen(const std::string &s) const {
    if (s.empty()) return false;
    for (const auto &f : frames)
      if (f.find(s) != std::string::npos) return true;
    return false;
  }
  // True when row `row`, or any row, shows `s` now.
  bool on_row(int row, const std::string &s) const {
    return !s.empty() && row_text(row).find(s) != std::string::npos;
  }
  bool showing(const std::string &s) const {
    for (int r = 0; r < platform::screen_rows; ++r)
      if (on_row(r, s)) return true;
    return false;
  }
  std::vector<std::string> frames;
  std::function<void()> on_poll;
  int esc_at_poll = 0;
  int polls = 0;
};

inline std::string T(int n) { return text_of(n); }

class screen_script {
 public:
  using stage = std::function<void(frame_backend &)>;

  // Installs a fresh recording backend on the program's compositor, with
  // the caret as a program finds it at start.
  frame_backend &install(int text_mode = 3) {
    platform::compositor &c = platform::the_compositor();
    c.shutdown();
    c.set_caret(0, 0);
    c.set_caret_visible(true);
    c.set_cursor_shape(platform::cursor_shape::underline);
    c.set_text_mode(text_mode);
    auto b = std::make_unique<frame_backend>();
    screen_ = b.get();
    c.set_backend(std::move(b));
    screen_->on_empty([this](platform::headless_backend &) {
      while (next_ < stages_.size()) {
        stages_[next_++](*screen_);
        if (screen_->keys_left() > 0) return;
      }
      ran_out_ = true;
      if (endings_++ < 3)
        for (auto k : ending_) screen_->push_key(k);
    });
    return *screen_;
  }

  // Keys to push at the next wait for a key.
  screen_script &keys(std::vector<std::uint16_t> ks) {
    stages_.push_back([ks](frame_backend &b) {
      for (auto k : ks) b.push_key(k);
    });
    return *this;
  }
  screen_script &text(const std::string &s) {
    stages_.push_back([s](frame_backend &b) { b.push_text(s); });
    return *this;
  }
  screen_script &then(stage s) {
    stages_.push_back(std::move(s));
    return *this;
  }
  // The next wait shows text `first`; a key takes it away.
  screen_script &message(int first) {
    return then([first](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(first))) << "expected text " << first << "\n" << b.dump();
      b.push_key(K_ENTER);
    });
  }
  // Keys that end the code under test when it waits for a key after the
  // last stage (given up to three times); the run still counts as failed.
  void end_with(std::vector<std::uint16_t> ks) { ending_ = std::move(ks); }

  // Forgets the stages and screens of an earlier run.
  void restart() {
    stages_.clear();
    next_ = 0;
    ran_out_ = false;
    endings_ = 0;
    screen_->frames.clear();
    screen_->polls = 0;
    screen_->esc_at_poll = 0;
    screen_->on_poll = nullptr;
  }

  // Runs `body`; false (with the screen in the failure) when it waited for
  // a key after the last stage, or left stages unused.
  bool run(const std::function<void()> &body) {
    try {
      body();
    } catch (const platform::out_of_keys &) {
      ADD_FAILURE() << "waited for a key after the last stage:\n" << screen_->dump();
      return false;
    }
    EXPECT_EQ(next_, stages_.size()) << "stages left unused";
    return !ran_out_ && next_ == stages_.size();
  }

  frame_backend &screen() { return *screen_; }
  // How many stages the last run used.
  std::size_t stages_run() const { return next_; }

 private:
  frame_backend *screen_ = nullptr;
  std::vector<stage> stages_;
  std::size_t next_ = 0;
  std::vector<std::uint16_t> ending_;
  bool ran_out_ = false;
  int endings_ = 0;
};
