// Test scaffolding for the command boxes: the window layer, the shipped
// English texts, the help line and the database's question as the start-up
// leaves them, a fresh
// database with a master file of the test's own, and the simulated radio's
// memory read back from its kept state.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boxes/screen_listener.h"
#include "params/par_db.h"
#include "screen/help_bar.h"
#include "screen/qv_win.h"
#include "screen/key_codes.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "tests/support/rebuild.h"
#include "tests/support/sim_state.h"
#include "tests/support/temp_dir.h"

inline void bring_up_screen() {
  the_txt.set_dir(QUOR_BIN_DIR);
  ASSERT_EQ(the_txt.load(0), 0);
  screen_setup();
  the_help.fill_lines(text_of(txt_help_main), text_of(txt_help_main_more), text_of(txt_help_dialog),
                      text_of(txt_help_file_list), text_of(txt_help_editor));
  the_help.open_bar();
}

// Rebuilds the_db with `lines` (after the header) as the master file
// QUOR_PAR.AP0 in `dir`; no set is chosen yet.
inline void fresh_db(const temp_dir &dir, const std::string &lines) {
  rebuild(the_db);
  dir.put("QUOR_PAR.AP0", std::string(par_db::master_header) + "\n" + lines);
  the_db.set_master_base(dir / "QUOR_PAR");
  the_db.set_set_base(dir / "*");
  ASSERT_EQ(the_db.load(0), 0);
  the_db.refresh_key_values();
}

// The memory byte at `addr` in a radiosim state text, of the common memory
// (bank 0) or of network bank 1..6 (0xFF when its row is not there:
// radiosim leaves out rows that are all 0xFF).
inline int sim_memory(const std::string &state, int addr, int bank = 0) {
  return sim_state(state).mem(bank, addr);
}

// Keys that move through the eleven file boxes of a transfer or file box
// (the focus on box 1) and leave exactly the files in `want` ticked,
// starting from file_flags.
inline std::vector<std::uint16_t> tick_only(std::vector<int> want) {
  std::vector<std::uint16_t> ks;
  for (int j = 1; j <= 11; ++j) {
    bool on = false;
    for (int w : want) on = on || w == j;
    if (on != (file_flags[j] == 1)) ks.push_back(K_SPACE);
    if (j < 11) ks.push_back(K_DOWN);
  }
  return ks;
}
