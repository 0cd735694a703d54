// Scaffolding for the file box and file list tests: a fresh database with a
// small master file in a private directory, the shipped English texts and
// the scripted headless screen.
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
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "tests/support/box_setup.h"
#include "tests/support/screen_script.h"
#include "tests/support/temp_dir.h"
#include "params/filen_lst.h"

class file_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = &script.install();

    bring_up_screen();
    the_filen_lst.clear_list();
    for (int k = 0; k <= file_kinds; ++k) file_flags[k] = (k == 1 || k == 6) ? 1 : 0;
    saved_device = the_cfg.prn_device();
    // One byte parameter per set file: number 10 + j, value j, group 1.
    std::string master;
    for (int j = 1; j <= 11; ++j) {
      char line[80];
      std::snprintf(line, sizeof line, ">  1  0  1 %2d %3d 611  1   0 %3d   0 255\n", j, 10 + j, j);
      master += line;
    }
    fresh_db(dir, master);
  }

  void TearDown() override { the_cfg.set_prn_device(saved_device); }

  file_fixture &keys(std::vector<std::uint16_t> ks) {
    script.keys(std::move(ks));
    return *this;
  }
  file_fixture &text(const std::string &s) {
    script.text(s);
    return *this;
  }
  file_fixture &then(screen_script::stage s) {
    script.then(std::move(s));
    return *this;
  }
  void restart() { script.restart(); }
  bool run(const std::function<void()> &body) { return script.run(body); }

  // The value of the byte parameter of file j.
  static int value_of(int j) {
    for (parameter &p : the_db.master())
      if (p.sg() == j) return *p.value_ptr();
    return -1;
  }
  static void set_value(int j, int v) {
    for (parameter &p : the_db.master())
      if (p.sg() == j) {
        *p.value_ptr() = static_cast<std::uint8_t>(v);
        p.mark_changed();
      }
  }

  screen_script script;
  frame_backend *screen = nullptr;
  temp_dir dir;
  std::string saved_device;
};
