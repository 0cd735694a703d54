// Scaffolding for the file box and file list tests: a fresh database with a
// small master file in a private directory, the shipped English texts, the
// headless screen with every flushed frame kept, and keys fed in stages
// whenever the code under test waits for one.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/help_bar.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"
#include "shell/qv_cfg.h"
#include "shell/run_flags.h"
#include "shell/txt.h"
#include "tests/support/temp_dir.h"
#include "views/filen_lst.h"

class frame_backend : public platform::headless_backend {
public:
  void flush() override {
    headless_backend::flush();
    std::string screen;
    for (int r = 0; r < platform::screen_rows; ++r) screen += row_text(r) + "\n";
    if (frames.empty() || frames.back() != screen) frames.push_back(screen);
  }
  // True when some flushed screen showed `s`.
  bool seen(const std::string &s) const {
    if (s.empty()) return false;
    for (const auto &f : frames)
      if (f.find(s) != std::string::npos) return true;
    return false;
  }
  bool showing(const std::string &s) const {
    for (int r = 0; r < platform::screen_rows; ++r)
      if (!s.empty() && row_text(r).find(s) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> frames;
};

inline std::string T(int n) {
  const char *t = the_txt.get(n);
  return t ? t : "";
}

class file_fixture : public ::testing::Test {
protected:
  using stage = std::function<void(frame_backend &)>;

  void SetUp() override {
    platform::compositor &c = platform::the_compositor();
    c.shutdown();
    c.set_text_mode(3);
    auto b = std::make_unique<frame_backend>();
    screen = b.get();
    c.set_backend(std::move(b));
    screen->on_empty([this](platform::headless_backend &) {
      while (next_stage < stages.size()) {
        stages[next_stage++](*screen);
        if (screen->keys_left() > 0) return;
      }
    });

    the_txt.set_dir(QUOR_BIN_DIR);
    ASSERT_EQ(the_txt.load(0), 0);
    screen_setup();
    the_help.fill_lines();
    the_help.open_bar();

    std::destroy_at(&the_db);
    std::construct_at(&the_db);
    the_filen_lst.clear_list();
    for (int k = 0; k <= file_kinds; ++k) file_flags[k] = (k == 1 || k == 6) ? 1 : 0;
    saved_device = the_cfg.prn_device();

    // One byte parameter per set file: number 10 + j, value j, group 1.
    std::string master = std::string(par_db::master_header) + "\n";
    for (int j = 1; j <= 11; ++j) {
      char line[80];
      std::snprintf(line, sizeof line, ">  1  0  1 %2d %3d 611  1   0 %3d   0 255\n", j, 10 + j, j);
      master += line;
    }
    dir.put("QUOR_PAR.AP0", master);
    the_db.set_master_base(dir / "QUOR_PAR");
    the_db.set_set_base(dir / "*");
    ASSERT_EQ(the_db.load(0), 0);
  }

  void TearDown() override { the_cfg.set_prn_device(saved_device); }

  // Keys to push at the next wait for a key.
  file_fixture &keys(std::vector<std::uint16_t> ks) {
    stages.push_back([ks](frame_backend &b) {
      for (auto k : ks) b.push_key(k);
    });
    return *this;
  }
  file_fixture &text(const std::string &s) {
    stages.push_back([s](frame_backend &b) { b.push_text(s); });
    return *this;
  }
  file_fixture &then(stage s) {
    stages.push_back(std::move(s));
    return *this;
  }
  // Forgets the stages and screens of an earlier run.
  void restart() {
    stages.clear();
    next_stage = 0;
    screen->frames.clear();
  }
  // Runs `body`; false (with the screen in the failure) when it waited for
  // a key after the last stage.
  bool run(const std::function<void()> &body) {
    try {
      body();
    } catch (const platform::out_of_keys &) {
      ADD_FAILURE() << "waited for a key after the last stage:\n" << screen->dump();
      return false;
    }
    EXPECT_EQ(next_stage, stages.size()) << "stages left unused";
    return true;
  }

  // Keys that move through the eleven file boxes (focus on box 1) and leave
  // exactly the files in `want` ticked, starting from file_flags.
  static std::vector<std::uint16_t> tick_only(std::vector<int> want) {
    std::vector<std::uint16_t> ks;
    for (int j = 1; j <= 11; ++j) {
      bool on = false;
      for (int w : want) on = on || w == j;
      if (on != (file_flags[j] == 1)) ks.push_back(K_SPACE);
      if (j < 11) ks.push_back(K_DOWN);
    }
    return ks;
  }

  // The value of the byte parameter of file j.
  static int value_of(int j) {
    par_lst &m = the_db.master();
    m.first();
    do {
      m.next();
      if (m.item() && m.item()->sg() == j) return *m.item()->value_ptr();
    } while (!m.at_end());
    return -1;
  }
  static void set_value(int j, int v) {
    par_lst &m = the_db.master();
    m.first();
    do {
      m.next();
      if (m.item() && m.item()->sg() == j) {
        *m.item()->value_ptr() = static_cast<std::uint8_t>(v);
        m.item()->mark_changed();
      }
    } while (!m.at_end());
  }

  frame_backend *screen = nullptr;
  temp_dir dir;
  std::vector<stage> stages;
  std::size_t next_stage = 0;
  std::string saved_device;
};
