// The write of a set without the screen, and what it reads from the radio
// before anything is written: the backup of every file to be written, the
// radio's own values of the kept parameters, and, for --only-changed, the
// parameters in which the radio differs.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "texts/text_numbers.h"
#include "commands/batch_job.h"
#include "texts/run_flags.h"
#include "commands/set_values.h"

using namespace batch;

std::string batch::plain_word(const std::string &w) {
  std::string out;
  for (char c : w) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '.')
      out += '.';
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// The base name of the backup: the port, the radio's identity as read,
// the date and the time. Only letters and digits of the identity's values
// are kept, their other characters become dots.
std::string batch_job::backup_base() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = plain_word(port_short_name());
  for (const std::string &v : identity_values_) base += "-" + plain_word(v);
  return platform::paths::with_slash(a_.backup) + base + "-" + stamp;
}

// The backup's files, each made as a new file. A name of which any file
// is taken (by an older backup, or another program saving at the same
// moment) is left to its owner: the files made under it are removed and
// the next suffix is tried.
bool batch_job::save_backup(const std::vector<std::pair<int, std::string>> &texts) {
  const std::string base = backup_base();
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    std::vector<std::string> made;
    bool taken = false;
    for (const auto &[file, text] : texts) {
      const std::string path = name + "." + par_db::extension(file);
      if (platform::files::create_file(path, text, taken)) {
        made.push_back(path);
        continue;
      }
      for (const std::string &m : made) platform::files::remove_file(m);
      if (!taken) {
        say(txt_backup_unsaved, path);
        return false;
      }
      break;
    }
    if (taken) continue;
    for (const std::string &m : made) result(printable(m));
    return true;
  }
}

// Before anything is written: the backup of every file to be written, and
// the radio's own values of the kept parameters (without a backup, only
// they are read). The set's other values are put back after each read.
int batch_job::read_before_write(const std::vector<int> &files) {
  const bool backup = !a_.backup.empty();
  auto kept = [this](const parameter &p) { return contains(a_.keep, static_cast<int>(p.num())); };
  std::vector<std::pair<int, std::string>> texts;
  if (backup) {
    // The service ID the radio held, for the log.
    if (platform::stop_requested()) {
      say(txt_stopped);
      return out_stopped;
    }
    std::uint16_t id = 0;
    if (int r = engine_outcome(driver_.read_word(id), 1); r != out_done) return r;
  }
  for (int f : files) {
    bool keeps = false;
    each_parameter([&](parameter &p) { keeps = keeps || (p.sg() == f && kept(p)); });
    if (!backup && !keeps) continue;
    set_values kept_values(f);
    const int r = backup ? run_files(tran_kind::read, {f}) : run_files(tran_kind::read, {f}, false, kept);
    if (r != out_done) return r;
    if (backup) texts.emplace_back(f, the_db.file_text(f));
    kept_values.put_back(kept);
  }
  if (backup && !save_backup(texts)) return out_failed;
  return out_done;
}

// --only-changed: the parameters in which the radio differs from the set
// become the changed ones, and only they are written.
int batch_job::mark_differing(const std::vector<int> &files) {
  each_parameter([&](parameter &p) {
    if (!contains(files, static_cast<int>(p.sg()))) return;
    if (p.state() == st_master_changed) p.set_state(st_master);
    if (p.state() == st_set_changed) p.set_state(st_set);
  });
  marked_.clear();
  const int r = compare_files(files, on_difference::mark);
  each_parameter([&](parameter &p) {
    if (contains(marked_, static_cast<const parameter *>(&p))) p.mark_changed();
  });
  return r;
}

// --write: the set loaded as -L loads it, written as F6 writes it.
int batch_job::write_set() {
  if (int r = load_set(); r != out_done) return r;
  // Nothing unchecked goes into a radio: a file with lines that could not
  // be used, or without some of the master's parameters, would put the
  // master's defaults in their place.
  if (!set_is_whole(set_files(), false)) {
    say(txt_set_not_written, a_.set);
    return out_failed;
  }
  std::vector<int> files = a_.files_given ? a_.files : set_files();
  if (!a_.files_given && contains(files, alignment_file) && !a_.alignment) {
    files.erase(std::find(files.begin(), files.end(), alignment_file));
    say(txt_alignment_left_out);
  }
  if (a_.files_given && contains(files, alignment_file) && !a_.alignment) {
    say(txt_alignment_refused);
    return out_failed;
  }
  if (!files_in_set(files)) return out_failed;
  if (files.empty()) {
    say(txt_nothing_to_write);
    return out_failed;
  }
  if (!a_.keep_items.empty() && !numbers_exist(a_.keep_items, a_.keep)) return out_failed;
  if (!a_.backup.empty()) {
    if (!platform::files::make_dirs(a_.backup)) {
      say(txt_backup_unsaved, a_.backup);
      return out_failed;
    }
    if (!dir_ready(a_.backup)) return out_failed;
  }
  if (!a_.identities.empty()) {
    if (int r = check_identities(files); r != out_done) return r;
  }
  if (a_.dry_run) return dry_run(files);
  row_ = nullptr;  // the radio's row is its claim's
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::write;
  report_.set = a_.set;
  report_.files = files;
  // The identity read at the start decides the row.
  int r = read_identity();
  if (r == out_done && !a_.identities.empty()) {
    r = claim_row(files);
    if (r != out_done) return finish(r);
  }
  if (r == out_done && (!a_.backup.empty() || !a_.keep.empty())) r = read_before_write(files);
  if (r == out_done && a_.only_changed) r = mark_differing(files);
  if (r == out_done) {
    const int before = taken_;
    r = run_files(tran_kind::write, files, a_.only_changed);
    tried_ += taken_ - before;
  }
  if (r == out_done && a_.verify) r = count_differences(files);
  r = finish(r);
  return row_ ? settle_row(r, files) : r;
}
