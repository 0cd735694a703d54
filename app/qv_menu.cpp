// The main menu bar, its pull-downs and the command dispatcher: the one main
// loop of the program.
#include "app/qv_menu.h"

#include "dialogs/edit_box.h"
#include "transfer/tran_box.h"
#include "params/par_db.h"
#include "platform/compositor.h"
#include "platform/keyboard.h"
#include "screen/help_bar.h"
#include "screen/hot_keys.h"
#include "texts/text_numbers.h"
#include "boxes/about_box.h"
#include "boxes/msg_box.h"
#include "boxes/opti_box.h"
#include "commands/service_log.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "views/file_box.h"
#include "views/load_report.h"
#include "views/view_win.h"

namespace {

// Title columns and bar widths of the four menus on the bar.
constexpr int title_col[4] = {0, 15, 35, 50};
// Each width reaches to the next title's column (0+15=15, 15+20=35, 35+15=50), so change the two
// tables together.
constexpr int title_width[4] = {15, 20, 15, 15};
// Kept as text numbers because run_windows builds the qv_menu before the texts are loaded;
// menu_loop looks the strings up.
constexpr int title_texts[4] = {txt_title_file, txt_title_parameters, txt_title_radio, txt_title_options};

// The pull-downs: texts (ended by 0), values, box column and width.
constexpr int menu0_texts[] = {txt_menu_load_set,
                               txt_menu_save_set,
                               txt_menu_restore_master,
                               txt_menu_store_master,
                               txt_menu_print,
                               txt_menu_quit,
                               0};
// Values pair with the texts by position and have no end mark, so both lists need the same length.
// The order is not numeric: the fifth row, print, gives 5 and the sixth, quit, gives 4, as
// dispatch expects.
constexpr int menu0_values[] = {0, 1, 2, 3, 5, 4};
constexpr int menu1_texts[] = {txt_menu_all,          txt_menu_basic,        txt_menu_own_addresses,
                               txt_menu_channels,     txt_menu_call_numbers, txt_menu_timers,
                               txt_menu_features,     txt_menu_codes_texts,  txt_menu_audio,
                               txt_menu_keys_display, txt_menu_alignment,    txt_menu_network_1,
                               txt_menu_network_2,    txt_menu_network_3,    txt_menu_network_4,
                               txt_menu_network_5,    txt_menu_network_6,    0};
// These go to cmd_view: 8 and the tens from 30 to 80 open a sub-menu, the others are shown
// directly as groups.
constexpr int menu1_values[] = {0, 1, 2, 4, 5, 6, 7, 8, 18, 19, 20, 30, 40, 50, 60, 70, 80};
constexpr int menu2_texts[] = {txt_menu_read,       txt_menu_write,   txt_menu_compare,
                               txt_menu_service_id, txt_menu_history, 0};
constexpr int menu2_values[] = {0, 1, 2, 3, 4};
constexpr int menu3_texts[] = {txt_menu_change_options, txt_menu_save_options, 0};
constexpr int menu3_values[] = {0, 1};
constexpr int pull_row = 2;

// Sub-menu A serves value 8, sub-menu B the values 30..80.
constexpr int sub_a_texts[] = {txt_menu_short_codes,
                               txt_menu_status_texts,
                               txt_menu_data_texts,
                               txt_menu_quick_codes,
                               txt_menu_operator_names,
                               txt_menu_selection_tables,
                               0};
// Offsets added to 8, which gives groups 8 to 17 and so stays below the 18 used in the parameter
// menu.
constexpr int sub_a_values[] = {0, 1, 2, 5, 7, 9};
constexpr int sub_b_texts[] = {
    txt_menu_basic,           txt_menu_own_addresses, txt_menu_channels, txt_menu_call_numbers,
    txt_menu_channel_hunting, txt_menu_timers,        txt_menu_features, 0};
// Offsets added to the network's value: channels (3) under 40 shows group 43. The offset 2 is not
// used.
constexpr int sub_b_values[] = {0, 1, 3, 4, 5, 6, 7};
constexpr int sub_col = 18, sub_width = 30, sub_a_row = 4, sub_b_row = 8;

// The keys that close a menu without choosing a row. run returns them in the same int as the row
// values, so a new menu value must not equal one of these key codes.
bool is_menu_key(int r) {
  return r == K_ESC || r == K_LEFT || r == K_RIGHT || is_hot_key(static_cast<key_code>(r));
}

}  // namespace

// ---- menu_box ----------------------------------------------------------

menu_box::menu_box(const int *texts, const int *values, int width, int row, int col) {
  // Ends at the 0 after the last text, or at max_items, beyond which further rows are dropped.
  while (count_ < max_items && texts[count_] != 0) {
    texts_[count_] = text_of(texts[count_]);
    values_[count_] = static_cast<std::int16_t>(values[count_]);
    ++count_;
  }
  box_width_ = static_cast<std::int16_t>(width);
  set_pos(row, col);
  set_size(count_, box_width_);
  colour_set(2);
  framed();
  open();
  // Opened once here but kept out of sight; run shows it when it is needed.
  hide();
  clear();
}

// Out-of-range rows are clamped: in the file menu, row 9 becomes row 5 and gives value 4. An empty
// menu gives 0.
int menu_box::value_of(int item) const {
  if (count_ == 0) return 0;
  if (item < 0) item = 0;
  if (item >= count_) item = count_ - 1;
  return values_[item];
}

// With `direct` the box is drawn once and the row index comes back at once, with no key read.
// Otherwise it waits and returns the value of the row chosen with Enter, or the code of the key
// that closed the menu; other keys are ignored.
int menu_box::run(bool direct, int item, int bar_col) {
  if (item < 0) item = 0;
  if (item >= count_) item = count_ - 1;
  set_bar(item, bar_col, -1);
  show();
  for (int i = 0; i < count_; ++i) {
    set_cursor(i, 0);
    print_text(texts_[i]);
  }
  draw_bar();
  if (direct) {
    remove_bar();
    return item;
  }
  for (;;) {
    const key_code k = platform::read_key();
    if (k == K_UP) {
      bar_up();
    } else if (k == K_DOWN) {
      bar_down();
    } else if (k == K_ENTER) {
      remove_bar();
      return value_of(bar_row());
    } else if (is_menu_key(k)) {
      remove_bar();
      return k;
    }
  }
}

// ---- qv_menu -----------------------------------------------------------

qv_menu::qv_menu(link_clock &clock, tran_record &records) : clock_(clock), records_(records) {
  bar_.set_pos(0, 0);
  bar_.set_size(1, 80);
  bar_.unframed();
  bar_.colour_set(1);
  bar_.open();
  bar_.clear();
  bar_.set_bar(0, 0, 15);
  bar_.cursor_off();
}

// In run_windows this runs after the compositor's shutdown, because the menu is declared before
// the guard that calls it.
qv_menu::~qv_menu() {
  platform::set_cursor_shape(platform::cursor_shape::underline);
  platform::the_compositor().set_caret_visible(true);
}

void qv_menu::draw_titles() {
  // The bar stays above the full-screen window that opens after it.
  bar_.show();
  bar_.remove_bar();
  for (int m = 0; m < 4; ++m) {
    bar_.set_cursor(0, title_col[m]);
    bar_.print_text(titles_[m]);
  }
  bar_.set_bar(0, title_col[cur_], title_width[cur_]);
  bar_.draw_bar();
}

// Valid only while menu_loop runs, which fills boxes_ and clears it at the end.
menu_box &qv_menu::box(int menu) { return *boxes_[menu]; }

// start_key is used only for the first key and only when the command line named a set; it and
// cmdline_set are then cleared so that the start command cannot repeat.
key_code qv_menu::next_key(bool &first) {
  key_code k = 0;
  if (first && cmdline_set) {
    if (start_key) {
      k = start_key;
      start_key = 0;
    } else {
      k = platform::read_key();
    }
    cmdline_set = 0;
  } else {
    k = platform::read_key();
  }
  first = false;
  return k;
}

void qv_menu::menu_loop() {
  menu_box m0(menu0_texts, menu0_values, 23, pull_row, 1);
  // Held by the object and only hidden at the end, so a later menu_loop would reuse it; the other
  // three boxes live for one call.
  if (!menu1_) menu1_ = std::make_unique<menu_box>(menu1_texts, menu1_values, 30, pull_row, 16);
  menu_box m2(menu2_texts, menu2_values, 33, pull_row, 36);
  menu_box m3(menu3_texts, menu3_values, 18, pull_row, 51);
  boxes_[0] = &m0;
  boxes_[1] = menu1_.get();
  boxes_[2] = &m2;
  boxes_[3] = &m3;
  rewind();
  for (menu_box *b : boxes_) append(b);
  for (int m = 0; m < 4; ++m) titles_[m] = text_of(title_texts[m]);
  cur_ = 0;
  quit_ = 0;
  draw_titles();

  bool first = true;
  while (!quit_) {
    const key_code k = next_key(first);
    if (k == K_LEFT) {
      if (cur_ > 0) --cur_;
    } else if (k == K_RIGHT) {
      if (cur_ < 3) ++cur_;
    } else if (k == K_ENTER || k == K_DOWN) {
      pull_down(0);
    } else if (is_hot_key(k)) {
      int item = 0;
      // False means the key opened the about box, and no pull-down follows. Otherwise the menu
      // stays open on the row of the command just run.
      if (hot_step(k, item)) pull_down(item);
    }
    if (k != K_ESC && !quit_) draw_titles();
  }

  m0.close();
  m2.close();
  m3.close();
  menu1_->hide();
  // Three of these point to locals of this function and would dangle after the return.
  for (menu_box *&b : boxes_) b = nullptr;
}

void qv_menu::pull_down(int item) {
  int key = 0;
  while (key != K_ESC && !quit_) {
    menu_box &b = box(cur_);
    const int r = b.run(false, item, 0);
    // Remembers the row, so that after a command the menu opens again where the bar stood.
    item = b.bar_item();
    if (r == K_ESC) {
      key = K_ESC;
    } else if (r == K_RIGHT || r == K_LEFT) {
      if (r == K_RIGHT && cur_ < 3) ++cur_;
      if (r == K_LEFT && cur_ > 0) --cur_;
      draw_titles();
      // A neighbouring menu starts at its first row. At either end of the bar cur_ stays, and the
      // same menu opens again from the top.
      item = 0;
    } else if (is_hot_key(static_cast<key_code>(r))) {
      // Hidden first because hot_step may show the box of another menu.
      b.hide();
      if (!hot_step(static_cast<key_code>(r), item)) key = K_ESC;
    } else {
      dispatch(r);
    }
    b.hide();
  }
}

bool qv_menu::hot_step(key_code key, int &item) {
  int i = 0, m = 0;
  hot_lookup(key, i, m);
  // Item 100 stands for the about box and is no menu row, so it is handled before cur_ and the box
  // are touched.
  if (i == 100) {
    about_box(clock_);
    return false;
  }
  // Has to precede dispatch, which reads the value according to cur_.
  cur_ = static_cast<std::int16_t>(m);
  menu_box &b = box(m);
  b.run(true, i, 0);
  draw_titles();
  // i is a row and dispatch wants a value: row 4 of the file menu becomes 5, print.
  dispatch(b.value_of(i));
  b.hide();
  item = i;
  return true;
}

// The same value means different commands under different titles: 1 saves a set under the first
// and writes the radio under the third.
int qv_menu::dispatch(int value) {
  the_help.hide();
  switch (cur_) {
    case 0:
      switch (value) {
        case 0: file_box(txt_menu_load_set, 1).run_file_box(); break;
        case 1: file_box(txt_menu_save_set, 0).run_file_box(); break;
        case 2: file_box(txt_menu_restore_master, 3).run_file_box(); break;
        case 3: cmd_store_master(); break;
        case 5: file_box(txt_menu_print, 8).run_file_box(); break;
        case 4: cmd_quit(); break;
        default: break;
      }
      break;
    case 1: cmd_view(value); break;
    case 2:
      switch (value) {
        case 0: tran_box(txt_menu_read, tran_box::op_read, &records_).run_transfer(); break;
        case 1: cmd_write_radio(); break;
        case 2: tran_box(txt_menu_compare, tran_box::op_compare, &records_).run_transfer(); break;
        case 3: tran_box(txt_menu_service_id, tran_box::op_word, &records_).show_word(); break;
        case 4: tran_box(txt_menu_service_id, tran_box::op_word, &records_).show_history(); break;
        default: break;
      }
      break;
    case 3:
      if (value == 0) opti_box(txt_title_options).run();
      if (value == 1) cmd_save_config();
      break;
    default: break;
  }
  the_help.show_line(0);
  return value;
}

void qv_menu::cmd_quit() {
  // Brings the change marks up to date before file_changed reads them; otherwise edits could be
  // lost without the question.
  the_db.recompute_changed();
  if (!the_db.file_changed(par_db::any_set_file)) {
    quit_ = 1;
    return;
  }
  yes_box q(txt_quit_question);
  if (q.ask(0) == 1) quit_ = 1;
}

void qv_menu::cmd_store_master() {
  qv_error w;
  // Only the answer 0 goes on to overwrite the master.
  if (ask_key(w, txt_store_master_question, txt_store_master_hint, 4, 40) != 0) return;
  if (the_db.save(0, false) != 0) {
    // The master file could not be written: say so rather than let the
    // technician believe the new defaults are stored.
    qv_error e;
    ask_key(e, txt_failed, txt_failed_hint, 4, 40);
    return;
  }
  edit_des(the_db.master_base());
}

void qv_menu::cmd_write_radio() {
  tran_box t(txt_menu_write, tran_box::op_write, &records_);
  the_db.recompute_changed();
  if (the_db.file_changed(par_db::any_set_file)) {
    qv_error w;
    // The answer 0 opens the save box first. With any other answer, and also after the save box
    // closes, the write still goes ahead to the check below.
    if (ask_key(w, txt_unsaved_changes, txt_unsaved_changes_hint, 4, 40) == 0)
      file_box(txt_menu_save_set, 0).run_file_box();
  }
  // Values out of bounds, or lines of another master, go in only when the
  // technician says so, knowing which they are.
  std::vector<int> loaded;
  for (int j = 1; j <= file_kinds; ++j)
    if (the_db.file_loaded(j)) loaded.push_back(j);
  if (!write_despite_findings(loaded)) return;
  t.run_transfer();
}

void qv_menu::cmd_view(int value) {
  view_win view;
  menu_box *sub = nullptr;
  int last = 0;
  if (value == 8) {
    if (!sub_a_)
      sub_a_ = std::make_unique<menu_box>(sub_a_texts, sub_a_values, sub_width, sub_a_row, sub_col);
    sub = sub_a_.get();
    // The highest offset in the sub-menu; the loop below takes anything above it for a key that
    // closes the menu.
    last = 9;
  } else if (value >= 30 && value <= 80 && value % 10 == 0) {
    // One box serves all six networks, since only the value added to its offsets differs.
    if (!sub_b_)
      sub_b_ = std::make_unique<menu_box>(sub_b_texts, sub_b_values, sub_width, sub_b_row, sub_col);
    sub = sub_b_.get();
    last = 7;
  }
  if (!sub) {
    view.show_group(value);
    return;
  }
  for (;;) {
    const int r = sub->run(false, sub_item_, 0);
    // Left, right and hot keys close the sub-menu just as Esc does and are not passed on.
    if (r < 0 || r > last) break;
    sub_item_ = static_cast<std::int16_t>(sub->bar_item());
    // For value 8, the fourth row has offset 5 and shows group 13.
    view.show_group(value + r);
  }
  sub->hide();
  // Both sub-menus share this row memory, so it is reset for the next one to start at the top.
  sub_item_ = 0;
}

void qv_menu::cmd_save_config() {
  if (the_cfg.write("QUOR.CFG") != 0) {
    // Not written (read-only directory, disk full): tell the technician,
    // whose settings would otherwise silently be lost at the next start.
    qv_error e;
    ask_key(e, txt_failed, txt_failed_hint, 4, 40);
  }
}
