// The file box (save, load, revert, print a parameter set), the description
// editor and the description file reader and writer.
#include "views/file_box.h"

#include <memory>
#include <vector>

#include "dialogs/box_parts.h"
#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "params/listing.h"
#include "params/par_db.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "screen/help_bar.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "views/file_win.h"
#include "views/load_report.h"


qv_win file_msg_win;
qv_win file_prog_win;

namespace {

constexpr std::size_t name_max = 80;
constexpr std::size_t des_text_max = 305;

// Initial state of the option box.
std::int16_t option_init = 0;

// A set cannot be saved or loaded under a pattern or without a name.
bool usable_set_name(const std::string &name) {
  if (name.empty() || name.back() == '/') return false;
  return name.find_first_of("*?") == std::string::npos;
}

// The typed name without the blanks around it: a blank typed after "LPT1"
// or after a set's name is not part of the name.
std::string without_blanks(const std::string &s) {
  const std::size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

}  // namespace

// --- description files -------------------------------------------------------

bool file_exists(const std::string &name) {
  // Whether it exists, not whether it can be read: a save must not pass
  // over a file that only its rights keep from being read.
  const std::string real = platform::files::find_file(name);
  return !real.empty() && !platform::files::is_directory(real);
}

void edit_des(const std::string &base) {
  const int help = the_help.index();
  const std::string file = base + ".DES";
  read_des(file);
  the_help.show_line(3);

  std::string joined;
  for (int i = 0; i < des_line_count; ++i) {
    joined += des_lines[i];
    if (i < des_line_count - 1 && !des_lines[i].empty()) joined += '\n';
  }
  if (joined.size() > des_text_max) joined.resize(des_text_max);

  const std::string title = short_title(base, 58);
  dial_box box(text_of(txt_description_title), 2, 2, 10, 62);
  const char *ed_text[1] = {joined.c_str()};
  dial_grp editor(GRP_MLEDIT, title.c_str(), 0, 1, 1, nullptr, ed_text);
  button_pair buttons(txt_ok, 6, 30, txt_cancel, 6, 50);
  box.add(&editor);
  buttons.add_to(box);

  const int result = box.run();
  const std::string edited = ed_text[0] ? ed_text[0] : "";
  if (result == dial_box::confirmed && buttons.ok_lit() && !edited.empty()) {
    // Cut as the editor shows it: a line ends at a line feed or after its
    // 60th character.
    for (auto &l : des_lines) l.clear();
    std::size_t line = 0;
    for (std::size_t i = 0; i < edited.size() && line < des_lines.size(); ++i) {
      if (edited[i] == '\n') {
        ++line;
        continue;
      }
      if (des_lines[line].size() >= des_line_max && ++line >= des_lines.size()) break;
      des_lines[line].push_back(edited[i]);
    }
    write_des(file);
  }
  box.close();
  the_help.show_line(help);
}

// --- the file box ------------------------------------------------------------

file_box::file_box(int title_text, int mode)
    : title_(text_of(title_text)), mode_(static_cast<std::int16_t>(mode)) {}

void file_box::run_file_box() {
  dial_box box(title_, 3, 2, 16, 60);

  // The name: the printer device when printing, else the set's base name.
  const std::string offered = mode_ == mode_print ? the_cfg.prn_device() : the_db.set_base();
  std::string name_buf = offered.substr(0, name_max);
  const char *name_text[1] = {name_buf.c_str()};
  std::unique_ptr<dial_grp> name_grp;
  if (mode_ != mode_revert) {
    const int label = mode_ == mode_print ? txt_print_target : txt_set_name;
    name_grp = std::make_unique<dial_grp>(GRP_FILE, text_of(label), 1, 1, 1, nullptr, name_text);
    // The field is 45 wide; longer names and paths scroll in it.
    name_grp->item(0)->set_limit(name_max);
    name_grp->use_chooser(&file_list_chooser);
    box.add(name_grp.get());
  }

  file_checks files(3, 1);
  box.add(&files.group());
  std::unique_ptr<option_check> option;
  if (mode_ == mode_save || mode_ == mode_print) {
    const int label = mode_ == mode_print ? txt_page_per_group : txt_only_changed;
    option = std::make_unique<option_check>(label, 3, 29, option_init);
    box.add(&option->group());
  }
  button_pair buttons(txt_start, 8, 47, txt_cancel, 11, 47);
  buttons.add_to(box);

  const bool accepted = box.run() == dial_box::confirmed && buttons.cancel_dark() && file_two_agreed(files);
  if (accepted && files.ticked(1)) files.tick(6);
  if (!accepted) {
    box.close();
    return;
  }

  files.store();
  std::string typed = name_grp && name_text[0] ? name_text[0] : "";
  // A name longer than the field shows cut; confirmed unchanged, it stands
  // for the whole name rather than for another file.
  if (offered.size() > name_max && typed == name_buf) typed = offered;
  typed = without_blanks(typed);
  const bool opt = option && option->ticked();

  bool ok_done = true;
  switch (mode_) {
    case mode_save: ok_done = save_set(typed, opt, files); break;
    case mode_load: ok_done = load_set(typed, files); break;
    case mode_revert: revert_set(files); break;
    case mode_print: ok_done = print_set(typed, opt, files); break;
    default: break;
  }

  // A destination that failed says why above the message.
  qv_win why;
  if (!ok_done && !reason_.empty()) open_reason(why, reason_);
  // A load that reported unusable lines has said its last word; a print
  // stopped with Esc was the user's choice, not a failure.
  const int first = stopped_ ? txt_print_stopped : ok_done ? txt_file_done : txt_failed;
  const int last = stopped_ ? txt_print_stopped_hint : ok_done ? txt_file_done_hint : txt_failed_hint;
  if (!ok_done || !reported_) ask_key(file_msg_win, first, last, 4, 40);
  if (why.is_open()) why.close();
  box.close();
}

bool file_box::save_set(const std::string &name, bool only_changed, const file_checks &files) {
  if (!usable_set_name(name)) return false;
  for (int j = 1; j <= file_kinds; ++j) {
    if (files.ticked(j) && file_exists(name + "." + par_db::extension(j))) {
      yes_box overwrite(txt_overwrite_set);
      if (overwrite.ask(0) != 1) return false;
      break;
    }
  }
  bool failed = false;
  note_box(file_prog_win, txt_saving_set, 0, 4, 60);
  the_db.set_set_base(name);
  // A save of several files is whole or, where it can be, none: the files
  // it made before one failed are removed again, and their values count as
  // unsaved as before.
  std::vector<std::pair<std::string, par_db::file_marks>> made;
  for (int j = 1; j <= file_kinds && !failed; ++j) {
    if (!files.ticked(j)) continue;
    const std::string file = the_db.file_name(j);
    const bool existed = file_exists(file);
    par_db::file_marks before = the_db.marks_of(j);
    if (the_db.save(j, only_changed) == 1)
      failed = true;
    else if (!existed && file_exists(file))
      made.emplace_back(file, std::move(before));
  }
  if (failed && !made.empty()) {
    reason_ = text_of(txt_files_removed);
    for (const auto &[m, marks] : made) {
      platform::files::remove_file(m);
      the_db.put_back(marks);
      reason_ += " " + platform::paths::split_path(m).name;
    }
  }
  note_close(file_prog_win);
  edit_des(the_db.set_base());
  return !failed;
}

bool file_box::load_set(const std::string &name, const file_checks &files) {
  if (!usable_set_name(name)) return false;
  bool failed = false;
  std::vector<int> loaded;
  note_box(file_prog_win, txt_loading_set, 0, 4, 60);
  the_db.set_set_base(name);
  for (int j = 1; j <= file_kinds && !failed; ++j) {
    if (!files.ticked(j)) continue;
    if (the_db.load(j) == 1)
      failed = true;
    else
      loaded.push_back(j);
  }
  note_close(file_prog_win);
  reported_ = report_unused_lines(file_msg_win, loaded);
  return !failed;
}

void file_box::revert_set(const file_checks &files) {
  note_box(file_prog_win, txt_restoring_master, 0, 4, 60);
  the_db.use_master_as_set();
  for (int j = 1; j <= file_kinds; ++j)
    if (files.ticked(j)) the_db.revert_file(j);
  note_close(file_prog_win);
}

bool file_box::print_set(const std::string &dest, bool page_per_group, const file_checks &files) {
  int result = list_done;
  note_box(file_prog_win, txt_printing, 0, 4, 60);
  for (int j = 1; j <= file_kinds && result == list_done; ++j)
    if (files.ticked(j)) result = print_listing(the_db, dest, j, page_per_group);
  note_close(file_prog_win);
  if (result == list_no_dest) reason_ = listing_error();
  stopped_ = result == list_stopped;
  return result == list_done;
}
