// Test scaffolding for running the whole program more than once in one
// process: every global object of the program built afresh, the flags and
// file selections of a run reset, before each run.
#pragma once
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "transfer/tran_box.h"
#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "screen/alive.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "tests/support/rebuild.h"
#include "views/file_box.h"
#include "views/file_win.h"
#include "params/filen_lst.h"

// The frame layer as a program starts it: sequence numbers, filters and
// time-out, no trace.
inline void reset_link() {
  the_rlink.port().state = link_state{};
}

inline void reset_globals() {
  // A line the test gave the program's link (a virtual radio, a switch of
  // radios) stays on it, as the test's own hardware would.
  byte_link *line = the_rlink.on_own_line() ? nullptr : the_rlink.port().line;
  link_clock *clock = the_rlink.port().clock;
  rebuild_windows();
  for (qv_win *w : {&xfer_msg_win, &xfer_prog_win, &file_msg_win, &file_prog_win}) rebuild(*w);
  rebuild(the_file_win);
  rebuild(the_filen_lst);
  rebuild(the_alive);
  rebuild(the_cfg);
  rebuild(the_txt);
  rebuild(the_eng);
  rebuild(the_db);
  rebuild(the_rlink);
  if (line) the_rlink.use_line(*line, *clock);
  reset_link();
  cmdline_set = 0;
  start_key = 0;
  reset_file_flags();
}
