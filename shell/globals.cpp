// The global objects of the program, defined in one place so that they are
// built in this order before main runs and destroyed in the reverse order
// at exit: radio link, parameter database, transfer engine, language texts,
// configuration, activity indicator, full-screen window, help line, file
// name list, file window. Beside them the flags and the file selections of
// one run.
#include "shell/globals.h"

#include <memory>

#include "dialogs/edit_box.h"
#include "link/qv_rlink.h"
#include "link/tran_box.h"
#include "link/tran_eng.h"
#include "params/par_db.h"
#include "screen/alive.h"
#include "screen/help_bar.h"
#include "screen/qv_win.h"
#include "shell/qv_cfg.h"
#include "shell/run_flags.h"
#include "shell/txt.h"
#include "views/file_box.h"
#include "views/file_win.h"
#include "views/filen_lst.h"

qv_rlink the_rlink;
par_db the_db;
tran_eng the_eng;
txt the_txt;
qv_cfg the_cfg;
alive the_alive;
qv_win screen_win;
help_bar the_help;
filen_lst the_filen_lst;
file_win the_file_win;
qv_win msg_win;

qv_win *cur_win = nullptr;

std::uint8_t cmdline_set = 0;
std::uint16_t start_key = 0;
std::int16_t file_flags[file_kinds + 1] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};

void reset_file_flags() {
  for (int k = 0; k <= file_kinds; ++k) file_flags[k] = (k == 1 || k == 6) ? 1 : 0;
}

namespace {
template <class T>
void unbuild(T &obj) {
  std::destroy_at(&obj);
}
}  // namespace

void reset_globals() {
  // The message and progress windows of the commands, which a run that
  // ended abruptly may have left holding a handle of the old screen.
  for (qv_win *w : {&xfer_msg_win, &xfer_prog_win, &file_msg_win, &file_prog_win}) {
    unbuild(*w);
    std::construct_at(w);
  }
  unbuild(msg_win);
  unbuild(the_file_win);
  unbuild(the_filen_lst);
  unbuild(the_help);
  unbuild(screen_win);
  unbuild(the_alive);
  unbuild(the_cfg);
  unbuild(the_txt);
  unbuild(the_eng);
  unbuild(the_db);
  unbuild(the_rlink);
  std::construct_at(&the_rlink);
  std::construct_at(&the_db);
  std::construct_at(&the_eng);
  std::construct_at(&the_txt);
  std::construct_at(&the_cfg);
  std::construct_at(&the_alive);
  std::construct_at(&screen_win);
  std::construct_at(&the_help);
  std::construct_at(&the_filen_lst);
  std::construct_at(&the_file_win);
  std::construct_at(&msg_win);
  cur_win = nullptr;
  cmdline_set = 0;
  start_key = 0;
  reset_file_flags();
}
