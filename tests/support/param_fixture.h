// A test world for the view window and the edit dialogs: the shipped
// English texts plus a few parameter titles, a master file written by the
// test, the database loaded from it, a clean headless screen and a key
// script run whenever the code under test waits for a key.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"
#include "radio/qv_rlink.h"
#include "screen/alive.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "tests/support/rebuild.h"
#include "tests/support/temp_dir.h"

class param_world {
 public:
  using stage = std::function<void(platform::headless_backend &)>;

  // `master` holds parameter lines; titles 300.. name them.
  explicit param_world(const std::string &master) {
    rebuild_windows();
    rebuild(the_alive);
    rebuild(the_cfg);
    rebuild(the_txt);
    rebuild(the_db);
    rebuild(the_rlink);
    reset_file_flags();
    std::string texts = read_data("QV_TXT.ENG");
    for (int n = 300; n < 500; ++n) texts += "#" + std::to_string(n) + ",Title " + std::to_string(n) + "\n";
    dir.put("QV_TXT.ENG", texts);
    dir.put("QUOR_PAR.AP0", std::string(par_db::master_header) + "\n" + master);
    the_txt.set_dir(dir.path());
    EXPECT_EQ(the_txt.load(0), 0);
    the_db.set_master_base(dir.path() + "QUOR_PAR");
    the_db.set_set_base(dir.path() + "*");
    EXPECT_EQ(the_db.load(0), 0);
    b = &platform::use_headless();
    screen_setup();
    b->on_empty([this](platform::headless_backend &hb) {
      while (next < stages.size()) {
        stages[next++](hb);
        if (hb.keys_left() > 0) return;
      }
      // Out of script: the code under test waits for more than the test
      // meant to give; read_key then throws and the test fails.
    });
  }

  param_world &then(stage s) {
    stages.push_back(std::move(s));
    return *this;
  }
  param_world &keys(std::vector<std::uint16_t> ks) {
    return then([ks](platform::headless_backend &hb) {
      for (const std::uint16_t k : ks) hb.push_key(k);
    });
  }
  // Typed characters as keys.
  static std::vector<std::uint16_t> typed(const std::string &s) {
    std::vector<std::uint16_t> k;
    for (const char c : s) k.push_back(static_cast<std::uint8_t>(c));
    return k;
  }

  // The first parameter of the master list with that number (and file).
  static parameter *find(int num, int sg = -1) {
    for (parameter &p : the_db.master())
      if (p.num() == num && (sg < 0 || p.sg() == sg)) return &p;
    return nullptr;
  }
  // Selects list `group` and puts its cursor on parameter `num`.
  static void cursor_on(int group, int num) {
    the_db.select_list(group);
    the_db.list_first();
    while (!the_db.list_at_end()) {
      the_db.list_next();
      if (the_db.list_item() && the_db.list_item()->num() == num) return;
    }
    ADD_FAILURE() << "no parameter " << num << " in list " << group;
  }

  static std::string T(int n) { return text_of(n); }
  bool on_screen(const std::string &s) const {
    for (int r = 0; r < 25; ++r)
      if (b->row_text(r).find(s) != std::string::npos) return true;
    return false;
  }

  std::size_t stages_left() const { return stages.size() - next; }

  temp_dir dir;
  platform::headless_backend *b = nullptr;

 private:
  static std::string read_data(const char *name) {
    std::string out;
    std::FILE *f = std::fopen((std::string(QUOR_DATA_DIR) + name).c_str(), "rb");
    if (!f) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
  }

  std::vector<stage> stages;
  std::size_t next = 0;
};
