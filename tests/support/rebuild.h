// Test scaffolding: global objects built afresh in their places, so that a
// test starts from them as a fresh program does.
#pragma once
#include <memory>

#include "screen/help_bar.h"
#include "screen/windows.h"

template <class T>
void rebuild(T &obj) {
  std::destroy_at(&obj);
  std::construct_at(&obj);
}

// Every program-wide window afresh (a run that ended abruptly may have left
// one holding a handle of the old screen), and no current output window.
inline void rebuild_windows() {
  for (qv_win *w : {&screen_win, &msg_win, &xfer_msg_win, &xfer_prog_win, &file_msg_win, &file_prog_win})
    rebuild(*w);
  rebuild(the_help);
  cur_win = nullptr;
}
