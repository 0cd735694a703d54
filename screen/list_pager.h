// The paging keys of a list longer than its window: a one-row highlight bar
// moved with Up, Down, PgUp, PgDn, Home and End, the window scrolled or
// redrawn when the bar would leave it. The parameter view and the file list
// page the same way; each supplies its list through `paged_list`.
#pragma once
#include <cstdint>

#include "screen/key_codes.h"
#include "screen/qv_win.h"

// What the pager needs of a list and of the window that shows it.
class paged_list {
 public:
  virtual ~paged_list() = default;
  // 1-based position of the list's cursor, and the number of entries.
  virtual void position(int &pos, int &count) = 0;
  virtual bool at_first() = 0;
  virtual bool at_end() = 0;
  virtual void prev() = 0;
  virtual void next() = 0;
  // Puts the cursor on position `pos` (1-based) of `count`.
  virtual void seek(int pos, int count) = 0;
  // Writes the current entry on window row `row`.
  virtual void draw_row(int row) = 0;
  // Draws the page from the first shown entry, keeping the cursor.
  virtual void redraw() = 0;
};

// Handles one paging key in window `w`, whose bar has been removed: moves
// the list's cursor and the bar, keeps `top` (the 1-based position shown on
// the first row) and draws the bar again. Returns false, changing nothing,
// for any other key.
bool page_key(qv_win &w, paged_list &list, std::int16_t &top, key_code key);
