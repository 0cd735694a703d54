// The parameter view window: one parameter group, one parameter per line,
// scrolled with the cursor keys; Enter edits the parameter under the bar.
#pragma once
#include <cstdint>

#include "dialogs/edit_box.h"
#include "screen/key_codes.h"
#include "screen/list_pager.h"
#include "screen/qv_win.h"

// 1-based position in the selected list of the parameter on the first row.
extern std::int16_t view_top;

class view_win : public qv_win, private paged_list {
 public:
  view_win();
  ~view_win();
  view_win(const view_win &) = delete;
  view_win &operator=(const view_win &) = delete;

  // Shows list `group` (0 the master list, 1..87 the group lists) and runs
  // the key loop until Esc.
  void show_group(int group);
  void view_loop();
  void view_key(key_code key);
  // Draws the page from view_top, starting at the output row.
  void redraw() override;
  // Writes the current parameter's line on the output row.
  void draw_line();
  // Puts the list cursor on position `pos` (1-based) of `count`.
  void seek_item(int pos, int count);
  void view_close();

  int out_row() const { return out_row_; }

 private:
  // The selected list as the pager sees it.
  void position(int &pos, int &count) override;
  bool at_first() override;
  bool at_end() override;
  void prev() override;
  void next() override;
  void seek(int pos, int count) override { seek_item(pos, count); }
  void draw_row(int row) override;

  const char *title_;
  edit_box editor_;
  std::int16_t out_row_ = 0;
};
