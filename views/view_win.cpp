// The parameter view window. The database's selected list and its cursor
// are the model: the highlight bar always sits on the row of the list's
// current parameter, and view_top is the position shown on the first row.
#include "views/view_win.h"

#include <algorithm>

#include "params/par_db.h"
#include "platform/keyboard.h"
#include "params/parameter.h"
#include "screen/qv_str.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/txt.h"

// Shows one parameter group as a scrolling page and opens the editor on Enter. show_group selects
// the list, opens the window and draws the first page, then view_loop feeds keys to view_key until
// Esc, and view_close ends it. The database's list cursor is shared by drawing, paging and
// editing, so redraw saves its position and restores it after walking the page.
std::int16_t view_top = 1;

namespace {
constexpr int max_rows = 21;
constexpr int view_cols = 78;
constexpr int line_col = 3;
}  // namespace

view_win::view_win() : title_(the_txt.get(txt_title_parameters)) {}

view_win::~view_win() = default;

void view_win::show_group(int group) {
  the_db.select_list(group);
  int pos = 0, count = 0;
  the_db.list_position(pos, count);
  if (count <= 0) {
    qv_error w;
    ask_key(w, txt_empty_group, txt_empty_group_hint, 4, 40);
    return;
  }
  set_pos(2, 1);
  set_size(std::min(count, max_rows), view_cols);
  open();
  set_title(title_ ? title_ : "");
  // list_first alone does not reach a parameter; the list_next after it does, as in seek_item.
  the_db.list_first();
  the_db.list_next();
  out_row_ = 0;
  view_top = 1;
  redraw();
  set_bar(0, 0, -1);
  draw_bar();
  view_loop();
  view_close();
}

void view_win::draw_line() {
  qv_str line(100);
  set_cursor(out_row_, line_col);
  if (parameter *p = the_db.list_item()) {
    p->format_view(line);
    print_text(line.text());
  }
}

void view_win::seek_item(int pos, int count) {
  the_db.list_first();
  // At least one step is taken, so a pos of 0 gives the first parameter, and a pos above count
  // gives the last.
  const int steps = std::max(1, std::min(pos, count));
  for (int i = 0; i < steps; ++i) the_db.list_next();
}

void view_win::redraw() {
  int pos = 0, count = 0;
  the_db.list_position(pos, count);
  show();
  clear();
  seek_item(view_top, count);
  // The last row is left to the draw_line after the loop: with 30 parameters and 21 rows, the loop
  // draws rows 0 to 19. A single parameter is drawn twice on row 0, which does no harm.
  do {
    if (the_db.list_item()) {
      draw_line();
      if (!the_db.list_at_end()) {
        ++out_row_;
        the_db.list_next();
      }
    }
  } while (!the_db.list_at_end() && out_row_ < height() - 1);
  draw_line();
  set_cursor(out_row_, line_col);
  seek_item(pos, count);
}

void view_win::position(int &pos, int &count) { the_db.list_position(pos, count); }
bool view_win::at_first() { return the_db.list_at_first(); }
bool view_win::at_end() { return the_db.list_at_end(); }
void view_win::prev() { the_db.list_prev(); }
void view_win::next() { the_db.list_next(); }

void view_win::draw_row(int row) {
  out_row_ = static_cast<std::int16_t>(row);
  draw_line();
}

void view_win::view_key(key_code key) {
  // A page drawn by page_key starts at out_row_. The bar is drawn here only when page_key returns
  // false.
  out_row_ = 0;
  remove_bar();
  if (!page_key(*this, *this, view_top, key)) draw_bar();
}

void view_win::view_loop() {
  view_key(0);
  for (;;) {
    const key_code k = platform::read_key();
    if (k == K_ESC) {
      view_key(k);
      return;
    }
    if (k == K_ENTER) {
      editor_.edit();
      show();
      // The page still shows the values from before the edit, so it is drawn again from the top
      // row; view_top is unchanged, so the same parameters appear.
      out_row_ = 0;
      redraw();
      draw_bar();
      view_key(K_ENTER);
    } else {
      view_key(k);
    }
  }
}

void view_win::view_close() {
  remove_bar();
  show();
  close();
}
