// The transfer box: file choice, one transfer operation per ticked file,
// progress windows with the activity indicator and the closing message.
#include "transfer/tran_box.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/box_parts.h"
#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "radio/qv_rlink.h"
#include "engine/history_line.h"
#include "engine/tran_driver.h"
#include "engine/tran_eng.h"
#include "engine/tran_report.h"
#include "params/par_db.h"
#include "screen/qv_str.h"
#include "params/par_lst.h"
#include "params/parameter.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "screen/alive.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "boxes/screen_listener.h"
#include "texts/qv_cfg.h"
#include "texts/reasons.h"
#include "texts/run_flags.h"
#include "texts/txt.h"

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

// The set the box works on: the loaded set, or the master file's values.
const std::string &box_set() {
  return the_db.any_set_file_loaded() ? the_db.set_base() : the_db.master_base();
}

// The set's name for the box title line, kept within the box.
std::string set_title() {
  std::string name = box_set();
  const std::size_t room = box_cols - 4;
  if (name.size() > room) name = name.substr(0, 3) + "..." + name.substr(name.size() - (room - 6));
  return name;
}

// The report of a command of this box: its kind and the set it works on
// (the master's values are no set of their own).
tran_report box_report(int operation) {
  tran_report r;
  switch (operation) {
    case tran_box::op_write: r.kind = tran_kind::write; break;
    case tran_box::op_compare: r.kind = tran_kind::compare; break;
    case tran_box::op_read: r.kind = tran_kind::read; break;
    default: r.kind = tran_kind::word; return r;
  }
  r.set = the_db.any_set_file_loaded() ? the_db.set_base() : std::string(no_set_loaded);
  return r;
}

// The text of the progress window of an operation.
int progress_text(tran_kind kind) {
  switch (kind) {
    case tran_kind::write: return txt_writing_radio;
    case tran_kind::read: return txt_reading_radio;
    case tran_kind::compare: return txt_comparing_radio;
    default: return txt_reading_info;
  }
}

// The progress window of file j (0: none named) with the activity
// indicator, while the engine works on it.
void progress_open(int text, int j) {
  note_box(xfer_prog_win, text, 0, prog_rows, prog_cols);
  if (j > 0) {
    xfer_prog_win.set_cursor(1, 0);
    xfer_prog_win.print_text(text_of(set_file_text(j)));
  }
  xfer_prog_win.set_cursor(2, 0);
  xfer_prog_win.cursor_on();
  xfer_prog_win.place_cursor();
  the_alive.start();
}

void progress_close() {
  the_alive.stop();
  xfer_prog_win.cursor_off();
  note_close(xfer_prog_win);
}

// The box's side of a transfer: the keyboard and the ask box (or the
// answers given), a progress window for each file, and the record handed
// to the box's keeper.
class box_listener : public tran_listener {
 public:
  box_listener(tran_record *record, tran_listener *answers) : record_(record), answers_(answers ? *answers : keys_) {}

  bool stop_asked() override { return answers_.stop_asked(); }
  bool go_on_after(const parameter &p, const parameter *radio) override { return answers_.go_on_after(p, radio); }

  // An Esc pressed since the last file's last parameter (during its access
  // end, or the pause before this file) stops before the next: the
  // progress window would throw it away.
  bool stop_before_file(bool first) override { return !first && platform::esc_among_waiting_keys(); }
  void file_begins(tran_kind kind, int file) override {
    progress_open(progress_text(kind), file);
    progress_shown_ = true;
  }
  void file_ends(int) override {
    progress_shown_ = false;
    progress_close();
  }
  // The activity indicator moves while a file's progress window shows.
  void line_busy() override {
    if (progress_shown_) the_alive.step();
  }
  bool record_ready(std::string &why) override { return !record_ || record_->ready(why); }
  bool keep_record(const tran_report &r, std::string &why) override { return !record_ || record_->keep(r, why); }

 private:
  tran_record *record_;
  screen_listener keys_;
  tran_listener &answers_;
  bool progress_shown_ = false;
};

// Before a transfer: whether its record can be kept. A transfer that would
// leave no record is not begun.
bool log_ready(tran_driver &d) {
  std::string why;
  if (d.ready(why)) return true;
  qv_win reason;
  open_reason(reason, why);
  ask_key(xfer_msg_win, txt_log_unwritable_before, txt_log_unwritable_before_hint, 4, 54);
  reason.close();
  return false;
}

// After it: the record kept, or the technician told that it is not.
void keep_record(tran_driver &d, int outcome) {
  std::string why;
  if (d.finish(outcome, why)) return;
  qv_win reason;
  open_reason(reason, why);
  ask_key(xfer_msg_win, txt_log_unwritable_after, txt_log_unwritable_after_hint, 4, 54);
  reason.close();
}

}  // namespace

tran_box::tran_box(int title_text, int operation, tran_record *record, tran_listener *answers)
    : operation_(static_cast<std::int16_t>(operation)), title_(text_of(title_text)), record_(record), answers_(answers) {}

void tran_box::run_transfer() {
  dial_box box(title_, 5, 26, 16, box_cols);

  const std::string set_name = set_title();
  const char *prompt_text[1] = {""};
  std::unique_ptr<dial_grp> prompt;
  if (operation_ == op_write || operation_ == op_compare) {
    prompt = std::make_unique<dial_grp>(GRP_PROMPT, set_name.c_str(), 1, 1, 1, nullptr, prompt_text);
    box.add(prompt.get());
  }

  file_checks files(2, 1);
  box.add(&files.group());
  std::unique_ptr<option_check> ask_opt, changed_opt;
  if (operation_ == op_write || operation_ == op_read) {
    ask_opt = std::make_unique<option_check>(txt_ask_on_refusal, 14, 1, ask_flag);
    box.add(&ask_opt->group());
  }
  if (operation_ == op_write) {
    changed_opt = std::make_unique<option_check>(txt_only_changed, 2, 29, changed_flag);
    box.add(&changed_opt->group());
  }
  button_pair buttons(txt_start, 8, 39, txt_cancel, 11, 39);
  buttons.add_to(box);

  const bool accepted = box.run() == dial_box::confirmed && buttons.cancel_dark() && file_two_agreed(files);
  if (!accepted) {
    box.close();
    return;
  }
  files.store();
  tran_report report = box_report(operation_);
  box_listener listener(record_, answers_);
  tran_driver driver(the_eng, listener, report);
  if (!log_ready(driver)) {
    box.close();
    return;
  }
  // A stop signal from here on stops the transfer in order and waits for
  // its record; the program ends by it once the box is done.
  platform::stop_hold hold;
  the_eng.set_db(&the_db);
  the_eng.set_port(the_cfg.port_opt());
  tran_driver::file_options o;
  o.only_changed = changed_opt && changed_opt->ticked();
  o.ask = ask_opt && ask_opt->ticked();
  o.note_files = true;
  o.count_differences = operation_ == op_compare;
  std::vector<int> ticked;
  for (int j = 1; j <= file_kinds; ++j)
    if (files.ticked(j)) ticked.push_back(j);
  const tran_driver::files_result out = driver.run_files(report.kind, ticked, o);
  keep_record(driver, outcome_of(out.result, out.refused, report.differences));
  if (operation_ == op_read && out.result == rl_done) report_unkept(report.files);
  closing_message(out.result, out.differs, out.refused);
  box.close();
}

// After a read: the parameters whose values a set file cannot keep as
// read (out of the master's bounds, or written back otherwise), so that
// nobody takes a saved set for a copy of the radio.
void tran_box::report_unkept(const std::vector<int> &files) {
  constexpr int cols = 60, most = 14;
  std::vector<std::string> rows{text_of(txt_unkept_title)};
  int count = 0;
  par_lst &all = the_db.master();
  all.first();
  while (!all.at_end()) {
    all.next();
    const parameter *p = all.item();
    if (!p || par_db::set_file_keeps(*p)) continue;
    bool in_files = false;
    for (int f : files) in_files = in_files || p->sg() == f;
    if (!in_files) continue;
    if (++count > most) continue;
    qv_str title(200);
    p->title_line(title, true);
    rows.push_back(std::string("  ") + std::string(title.text()).substr(0, cols - 4));
  }
  if (count == 0) return;
  if (count > most) rows.emplace_back("  ... (" + std::to_string(count) + ")");
  rows.emplace_back(text_of(txt_unkept_end));
  rows.emplace_back(text_of(txt_file_done_hint));
  const int height = static_cast<int>(rows.size());
  qv_error win;
  show_message(win, std::max(1, 12 - height / 2), height, cols, rows);
}

// The message that closes a transfer: done, differences, refusals, no
// answer or stopped.
void tran_box::closing_message(int result, bool differs, bool refused) {
  if (result == rl_done) {
    if (operation_ == op_compare && differs)
      ask_key(xfer_msg_win, txt_radio_differs, txt_radio_differs_hint, 4, 40);
    else if (operation_ != op_compare && refused)
      ask_key(xfer_msg_win, txt_radio_refused, txt_radio_refused_hint, 4, 54);
    else
      ask_key(xfer_msg_win, txt_transfer_done, txt_press_any_key, 4, 40);
  } else if (result == rl_failed || result == rl_in_access) {
    no_answer(result);
  } else if (result == rl_stopped) {
    ask_key(xfer_msg_win, txt_transfer_stopped, txt_transfer_stopped_hint, 4, 40);
  }
}

// The radio did not answer, or the port could not be opened: then the
// device and the reason come first. A radio that took part but did not
// acknowledge its access end may be left in its programming mode: that
// is said instead.
void tran_box::no_answer(int result) {
  if (result == rl_in_access) {
    ask_key(xfer_msg_win, txt_in_access, txt_in_access_hint, 4, 62);
    return;
  }
  qv_win why;
  const std::string reason = port_reason_text(the_rlink.port_error());
  if (!reason.empty()) open_reason(why, reason);
  ask_key(xfer_msg_win, txt_no_answer, txt_no_answer_hint, 4, 40);
  if (why.is_open()) why.close();
}

// The word or the history: read with its progress window and its record,
// then, when the radio answered, shown by `show` until a key is pressed.
int tran_box::read_info(tran_kind kind, const std::function<int(tran_driver &)> &read,
                        const std::function<void()> &show) {
  tran_report report = box_report(op_word);
  report.kind = kind;
  box_listener listener(record_, answers_);
  tran_driver driver(the_eng, listener, report);
  if (!log_ready(driver)) return rl_failed;
  platform::stop_hold hold;
  the_eng.set_port(the_cfg.port_opt());
  const int r = read(driver);
  keep_record(driver, outcome_of(r, false, -1));
  if (r != rl_done) {
    no_answer(r);
    return r;
  }
  show();
  platform::read_key();
  note_close(xfer_prog_win);
  return r;
}

int tran_box::show_word() {
  std::uint16_t value = 0;
  return read_info(
      tran_kind::word, [&](tran_driver &d) { return d.read_word(value); },
      [&] {
        note_box(xfer_prog_win, txt_service_id, 0, prog_rows, prog_cols);
        xfer_prog_win.set_cursor(0, 13);
        xfer_prog_win.print_ulong(value);
      });
}

int tran_box::show_history() {
  radio_record rec[radio_history_count];
  return read_info(
      tran_kind::history, [&](tran_driver &d) { return d.read_history(rec); },
      [&] {
        note_box(xfer_prog_win, txt_service_id, 0, 8, prog_cols);
        for (int i = 0; i < radio_history_count; ++i) {
          xfer_prog_win.set_cursor(i == 0 ? 1 : i + 2, 13);
          xfer_prog_win.print_text(history_line(rec[i].word, rec[i].b[0], rec[i].b[1], rec[i].b[2]).c_str());
        }
      });
}
