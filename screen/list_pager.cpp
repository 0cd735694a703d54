// Paging keys over a list longer than its window.
#include "screen/list_pager.h"

#include <algorithm>

// Carries out one key by moving the list's cursor, the bar and `top` together, so that `top` plus
// the bar row gives the cursor's position. Up and Down step inside the window, or scroll it by one
// row and draw the entry that comes in. The page keys first work `top` out again from the cursor
// and the bar, then redraw the whole page.
bool page_key(qv_win &w, paged_list &list, std::int16_t &top, key_code key) {
  int p = 0, n = 0;
  list.position(p, n);
  const int h = w.height();
  const int last_row = h - 1;
  switch (key) {
    case K_UP:
      if (w.bar_row() > 0) {
        w.bar_up();
        list.prev();
      } else if (!list.at_first()) {
        // The cursor moves before draw_row, which writes the current entry on the row the scroll
        // frees.
        list.prev();
        w.scroll(1);
        list.draw_row(0);
        w.set_bar(0, 0, -1);
        w.draw_bar();
        --top;
      } else {
        w.draw_bar();
      }
      return true;
    case K_DOWN:
      if (w.bar_row() < last_row && !list.at_end()) {
        w.bar_down();
        list.next();
      } else if (!list.at_end()) {
        list.next();
        w.scroll(0);
        list.draw_row(last_row);
        w.set_bar(last_row, 0, -1);
        w.draw_bar();
        ++top;
      } else {
        w.draw_bar();
      }
      return true;
    case K_PGDN: {
      const int bar = w.bar_row();
      top = static_cast<std::int16_t>(p - bar);
      if (p + h < n) {
        // With h = 10, n = 25 and the bar on row 0, position 1 leads to `top` 11, then to 16
        // because 11 + 20 passes 25; a third press puts the cursor on 25 in the last row.
        if (top + 2 * h < n)
          top = static_cast<std::int16_t>(top + h);
        else
          top = static_cast<std::int16_t>(n - h + 1);
        list.seek(top + bar, n);
      } else {
        top = static_cast<std::int16_t>(n - h + 1);
        list.seek(n, n);
        w.set_bar(last_row, 0, -1);
      }
      list.redraw();
      w.draw_bar();
      return true;
    }
    case K_PGUP: {
      const int bar = w.bar_row();
      top = static_cast<std::int16_t>(p - bar);
      // With h = 10, a `top` of 16 becomes 6, and the next press goes to 1.
      if (top > h) {
        top = static_cast<std::int16_t>(top - h);
        list.seek(std::max(1, p - h), n);
      } else {
        top = 1;
        list.seek(1, n);
        w.set_bar(0, 0, -1);
      }
      list.redraw();
      w.draw_bar();
      return true;
    }
    case K_HOME:
      top = 1;
      list.seek(1, n);
      list.redraw();
      w.set_bar(0, 0, -1);
      w.draw_bar();
      return true;
    case K_END:
      top = static_cast<std::int16_t>(n - h + 1);
      list.redraw();
      list.seek(n, n);
      w.set_bar(last_row, 0, -1);
      w.draw_bar();
      return true;
    default: return false;
  }
}
