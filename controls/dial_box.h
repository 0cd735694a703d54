// A dialog box: a framed window holding groups of controls, run modally.
// Tab and Shift-Tab move between groups, Enter confirms and Esc cancels;
// exactly one push button is lit, and the caller reads which one after the
// run. The box does not own its groups.
#pragma once
#include "controls/dial_grp.h"
#include "controls/dial_lst.h"
#include "screen/qv_win.h"

class dial_box : public grp_lst {
 public:
  dial_box(const char *title, int row, int col, int height, int width);
  ~dial_box();
  dial_box(const dial_box &) = delete;
  dial_box &operator=(const dial_box &) = delete;

  void add(dial_grp *g);
  // What run gives: confirmed (Enter) or cancelled (Esc).
  static constexpr int cancelled = 0;
  static constexpr int confirmed = 1;
  int run();
  void close();

  qv_win &window() { return win_; }

 private:
  static bool takes_focus(dial_grp *g);
  static bool on_button(dial_grp *g);
  bool step(bool forward);
  void light_default();

  const char *title_;
  qv_win *saved_ = nullptr;
  qv_win win_;
  bool running_ = false;
};
