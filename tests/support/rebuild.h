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

// The screen's program-wide windows afresh (a run that ended abruptly may
// have left one holding a handle of the old screen), and no current output
// window. The boxes' own windows are built afresh with the rest of the
// program (fresh_program.h).
inline void rebuild_windows() {
  for (qv_win *w : {&screen_win, &msg_win}) rebuild(*w);
  rebuild(the_help);
  cur_win = nullptr;
}
