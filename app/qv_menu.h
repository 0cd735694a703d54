// The main menu: the bar of four titles on the top row, the pull-down menu
// under each title, the hot keys that jump straight to an item, and the
// dispatcher that turns a chosen item into a command.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/tran_report.h"
#include "controls/dial_lst.h"
#include "radio/link_clock.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"

// One pull-down menu: a framed window with one item per row.
class menu_box : public qv_win {
 public:
  static constexpr int max_items = 19;

  // `texts` are text numbers ended by 0; `values` the command value of each.
  // Opens the window (count rows x width at row, col), hides and clears it.
  menu_box(const int *texts, const int *values, int width, int row, int col);

  // Shows the box with the bar on `item`. Direct: returns the item at once
  // (a hot key's choice shown). Otherwise reads keys: Up and Down move the
  // bar, Enter returns the item's value; Esc, Left, Right and any hot key
  // return their key code (all above any item value).
  int run(bool direct, int item, int bar_col);
  // Value of an item; an index at or beyond the count is the last item.
  int value_of(int item) const;
  int count() const { return count_; }
  int bar_item() const { return bar_row(); }

 private:
  const char *texts_[max_items + 1] = {};
  std::int16_t values_[max_items + 1] = {};
  std::int16_t count_ = 0;
  std::int16_t box_width_ = 0;
};

// The pull-down menus behind the bar, in menu order.
using menu_lst = ptr_lst<menu_box>;

class qv_menu : public menu_lst {
 public:
  // Opens the bar window on row 0 and hides the hardware cursor.
  // The about box of Alt-I pauses on `clock`; the transfers leave their
  // records with `records`.
  qv_menu(link_clock &clock, tran_record &records);
  // Puts the cursor shape back to normal.
  ~qv_menu();
  qv_menu(const qv_menu &) = delete;
  qv_menu &operator=(const qv_menu &) = delete;

  // Runs until the quit command is given.
  void menu_loop();
  // Runs the command `value` of the current menu; returns `value`.
  int dispatch(int value);

  int current_menu() const { return cur_; }
  bool quit() const { return quit_ != 0; }

 private:
  void draw_titles();
  key_code next_key(bool &first);
  void pull_down(int item);
  // The hot-key step; false when it ended as after Esc (the about box).
  bool hot_step(key_code key, int &item);
  menu_box &box(int menu);

  void cmd_quit();
  void cmd_store_master();
  void cmd_write_radio();
  void cmd_view(int value);
  void cmd_save_config();

  const char *titles_[4] = {};
  std::int16_t cur_ = 0;
  std::uint8_t quit_ = 0;
  qv_win bar_;
  link_clock &clock_;
  tran_record &records_;
  menu_box *boxes_[4] = {};
  // Menu 1 and the two sub-menus are made on first use and kept for the run.
  std::unique_ptr<menu_box> menu1_, sub_a_, sub_b_;
  std::int16_t sub_item_ = 0;  // item last chosen in either sub-menu
};
