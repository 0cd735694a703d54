// The transfer box: file choice, one transfer operation per ticked file,
// progress windows with the activity indicator and the closing message.
#include "link/tran_box.h"

#include <cstdio>
#include <memory>

#include "dialogs/dial_box.h"
#include "dialogs/dial_grp.h"
#include "link/qv_rlink.h"
#include "link/tran_eng.h"
#include "params/par_db.h"
#include "platform/keyboard.h"
#include "screen/alive.h"
#include "shell/msg_box.h"
#include "shell/qv_cfg.h"
#include "shell/run_flags.h"
#include "shell/txt.h"

qv_win xfer_msg_win;
qv_win xfer_prog_win;

namespace {

// Initial states of the two options; the box never stores the user's
// choice back into them.
std::int16_t ask_flag = 0;
std::int16_t changed_flag = 0;

constexpr int box_cols = 52;
constexpr int prog_rows = 4;
constexpr int prog_cols = 60;

// The set's name for the box title line, kept within the box.
std::string set_title() {
  std::string name = the_db.any_set_file_loaded() ? the_db.set_base() : the_db.master_base();
  const std::size_t room = box_cols - 4;
  if (name.size() > room) name = name.substr(0, 3) + "..." + name.substr(name.size() - (room - 6));
  return name;
}

}  // namespace

std::string history_line(std::uint16_t word, std::uint8_t day, std::uint8_t month,
                         std::uint8_t year) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%6xh   %2u.%2u.%u", static_cast<unsigned>(word),
                static_cast<unsigned>(day), static_cast<unsigned>(month), year + 1900u);
  return buf;
}

void open_reason(qv_win &win, const std::string &why) {
  const int cols = 74;
  std::string first = why.substr(0, cols), second;
  if (why.size() > static_cast<std::size_t>(cols)) {
    std::size_t cut = first.rfind(' ');
    if (cut != std::string::npos && cut > 20) first.resize(cut);
    second = why.substr(first.size() + (why[first.size()] == ' ' ? 1 : 0), cols);
  }
  win.colour_set(7);
  win.set_pos(5, 40 - cols / 2);
  win.set_size(second.empty() ? 1 : 2, cols);
  win.framed();
  win.open();
  win.set_title(text_of(800));
  win.set_cursor(0, 0);
  win.print_text(first.c_str());
  if (!second.empty()) {
    win.set_cursor(1, 0);
    win.print_text(second.c_str());
  }
}

tran_box::tran_box(int title_text, int operation)
    : operation_(static_cast<std::int16_t>(operation)), title_(text_of(title_text)) {}

void tran_box::run_transfer() {
  dial_box box(title_, 5, 26, 16, box_cols);

  const std::string set_name = set_title();
  const char *prompt_text[1] = {""};
  std::unique_ptr<dial_grp> prompt;
  if (operation_ == op_write || operation_ == op_compare) {
    prompt = std::make_unique<dial_grp>(GRP_PROMPT, set_name.c_str(), 1, 1, 1, nullptr,
                                        prompt_text);
    box.add(prompt.get());
  }

  file_checks files(2, 1);
  box.add(&files.group());
  std::unique_ptr<option_check> ask_opt, changed_opt;
  if (operation_ == op_write || operation_ == op_read) {
    ask_opt = std::make_unique<option_check>(634, 14, 1, ask_flag);
    box.add(&ask_opt->group());
  }
  if (operation_ == op_write) {
    changed_opt = std::make_unique<option_check>(630, 2, 29, changed_flag);
    box.add(&changed_opt->group());
  }
  button_pair buttons(602, 8, 39, 601, 11, 39);
  buttons.add_to(box);

  const bool accepted = box.run() == 1 && buttons.cancel_dark() && file_two_agreed(files);
  if (!accepted) {
    box.close();
    return;
  }

  files.store();
  the_eng.set_db(&the_db);
  const bool only_changed = changed_opt && changed_opt->ticked();
  const bool ask = ask_opt && ask_opt->ticked();

  int code = 0, go_on = 1, result = 0;
  bool differs = false, refused = false;
  bool first = true;
  for (int j = 1; j <= file_kinds && result == 0 && go_on; ++j) {
    if (!files.ticked(j)) continue;
    // An Esc pressed since the last file's last parameter (during its
    // access end, or the pause before this file) stops here: the progress
    // window would throw it away.
    if (!first && platform::esc_among_waiting_keys()) {
      result = rl_stopped;
      break;
    }
    first = false;
    code = 0;
    switch (operation_) {
      case op_write:
        result = write_one(j, only_changed, ask, code, go_on);
        if (code == 3) refused = true;
        break;
      case op_read:
        result = read_one(j, ask, code, go_on);
        if (code == 3) refused = true;
        break;
      case op_compare:
        result = compare_one(j, code, go_on);
        if (code != 0) differs = true;
        break;
      default: break;
    }
  }

  if (result == 0) {
    if (operation_ == op_compare && differs)
      ask_key(xfer_msg_win, 892, 893, 4, 40);
    else if (operation_ != op_compare && refused)
      ask_key(xfer_msg_win, 894, 895, 4, 54);
    else
      ask_key(xfer_msg_win, 860, 861, 4, 40);
  } else if (result == 1) {
    no_answer();
  } else if (result == 2) {
    ask_key(xfer_msg_win, 842, 843, 4, 40);
  }
  box.close();
}

void tran_box::progress_open(int text, int j) {
  note_box(xfer_prog_win, text, 0, prog_rows, prog_cols);
  if (j > 0) {
    xfer_prog_win.set_cursor(1, 0);
    xfer_prog_win.print_text(text_of(610 + j));
  }
  xfer_prog_win.set_cursor(2, 0);
  the_eng.set_port(the_cfg.port_opt());
  xfer_prog_win.cursor_on();
  xfer_prog_win.place_cursor();
  the_alive.start();
}

void tran_box::progress_close() {
  the_alive.stop();
  xfer_prog_win.cursor_off();
  note_close(xfer_prog_win);
}

// The radio did not answer, or the port could not be opened: then the
// device and the reason come first.
void tran_box::no_answer() {
  qv_win why;
  const std::string &reason = the_rlink.port_error();
  if (!reason.empty()) open_reason(why, reason);
  ask_key(xfer_msg_win, 834, 835, 4, 40);
  if (why.is_open()) why.close();
}

int tran_box::write_one(int j, bool only_changed, bool ask, int &refusal, int &go_on) {
  progress_open(851, j);
  int r = the_eng.write_radio(j, only_changed, ask, refusal, go_on);
  progress_close();
  return r;
}

int tran_box::read_one(int j, bool ask, int &refusal, int &go_on) {
  progress_open(852, j);
  int r = the_eng.read_radio(j, ask, refusal, go_on);
  progress_close();
  return r;
}

int tran_box::compare_one(int j, int &difference, int &go_on) {
  progress_open(853, j);
  int r = the_eng.compare_radio(j, difference, go_on);
  progress_close();
  return r;
}

int tran_box::show_word() {
  std::uint16_t value = 0;
  progress_open(854, 0);
  int r = the_eng.read_radio_word(value);
  progress_close();
  if (r != 0) {
    no_answer();
    return r;
  }
  note_box(xfer_prog_win, 632, 0, prog_rows, prog_cols);
  xfer_prog_win.set_cursor(0, 13);
  xfer_prog_win.print_ulong(value);
  platform::read_key();
  note_close(xfer_prog_win);
  return r;
}

int tran_box::show_history() {
  radio_record rec[radio_history_count];
  progress_open(854, 0);
  int r = the_eng.read_history(rec);
  progress_close();
  if (r != 0) {
    no_answer();
    return r;
  }
  note_box(xfer_prog_win, 632, 0, 8, prog_cols);
  for (int i = 0; i < radio_history_count; ++i) {
    xfer_prog_win.set_cursor(i == 0 ? 1 : i + 2, 13);
    xfer_prog_win.print_text(history_line(rec[i].word, rec[i].b[0], rec[i].b[1], rec[i].b[2]).c_str());
  }
  platform::read_key();
  note_close(xfer_prog_win);
  return r;
}

file_checks::file_checks(int row, int col) {
  for (int i = 0; i < file_kinds; ++i) {
    vals_[i] = file_flags[i + 1];
    ptrs_[i] = &vals_[i];
    texts_[i] = text_of(611 + i);
  }
  group_ = std::make_unique<dial_grp>(GRP_CHECK, "", row, col, file_kinds, ptrs_, texts_);
}

bool file_checks::ticked(int j) const {
  return j >= 1 && j <= file_kinds && ptrs_[j - 1] && *ptrs_[j - 1] == 1;
}

void file_checks::tick(int j) {
  if (j >= 1 && j <= file_kinds && ptrs_[j - 1] && *ptrs_[j - 1] != 2) *ptrs_[j - 1] = 1;
}

void file_checks::store() const {
  for (int j = 1; j <= file_kinds; ++j)
    if (ptrs_[j - 1]) file_flags[j] = *ptrs_[j - 1];
}

option_check::option_check(int text, int row, int col, std::int16_t initial) : val_(initial) {
  ptr_[0] = &val_;
  text_[0] = text_of(text);
  group_ = std::make_unique<dial_grp>(GRP_CHECK, "", row, col, 1, ptr_, text_);
}

button_pair::button_pair(int ok_text, int ok_row, int ok_col, int cancel_text, int cancel_row,
                         int cancel_col) {
  ok_ptr_[0] = &ok_val_;
  cancel_ptr_[0] = &cancel_val_;
  ok_text_[0] = text_of(ok_text);
  cancel_text_[0] = text_of(cancel_text);
  ok_ = std::make_unique<dial_grp>(GRP_BUTTON, "", ok_row, ok_col, 1, ok_ptr_, ok_text_);
  cancel_ = std::make_unique<dial_grp>(GRP_BUTTON, "", cancel_row, cancel_col, 1, cancel_ptr_,
                                       cancel_text_);
}

void button_pair::add_to(dial_box &box) {
  box.add(ok_.get());
  box.add(cancel_.get());
}

bool file_two_agreed(const file_checks &files) {
  if (!files.ticked(2)) return true;
  qv_error question;
  return ask_key(question, 890, 891, 4, 40) == 0;
}
