// --write: the set loaded as -L loads it, written as F6 writes it; and what
// it reads from the radio before anything is written: the backup of every
// file to be written, the radio's own values of the kept parameters, and,
// for --only-changed, the parameters in which the radio differs. With an
// identity table each radio gets a row of its own (identity_claim.h).
#include <ctime>
#include <string>
#include <vector>

#include "engine/tran_eng.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "commands/command_context.h"
#include "commands/identity_claim.h"
#include "commands/radio_session.h"
#include "commands/set_check.h"
#include "commands/set_values.h"
#include "commands/write_dry_run.h"
#include "texts/text_numbers.h"

namespace {

// The base name of the backup: the port, the radio's identity as read,
// the date and the time. Only letters and digits of the identity's values
// are kept, their other characters become dots.
std::string backup_base(const command_context &c, const radio_session &s) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = plain_word(c.port_short_name());
  for (const std::string &v : s.identity_values()) base += "-" + plain_word(v);
  return platform::paths::with_slash(c.a.backup) + base + "-" + stamp;
}

// The backup's files, each made as a new file. A name of which any file
// is taken (by an older backup, or another program saving at the same
// moment) is left to its owner: the files made under it are removed and
// the next suffix is tried.
bool save_backup(command_context &c, const radio_session &s, const std::vector<std::pair<int, std::string>> &texts,
                 std::vector<std::string> &saved) {
  const std::string base = backup_base(c, s);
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
        c.out.say(txt_backup_unsaved, path);
        return false;
      }
      break;
    }
    if (taken) continue;
    saved = made;
    return true;
  }
}

// Before anything is written: the backup of every file to be written, and
// the radio's own values of the kept parameters (without a backup, only
// they are read). The set's other values are put back after each read.
int read_before_write(command_context &c, radio_session &s, const std::vector<int> &files,
                      std::vector<std::string> &saved) {
  const bool backup = !c.a.backup.empty();
  const std::vector<int> &keep = c.a.keep;
  auto kept = [&keep](const parameter &p) { return contains(keep, static_cast<int>(p.num())); };
  std::vector<std::pair<int, std::string>> texts;
  if (backup) {
    // The service ID the radio held, for the log.
    if (platform::stop_requested()) {
      c.out.say(txt_stopped);
      return out_stopped;
    }
    std::uint16_t id = 0;
    if (int r = s.engine_outcome(c.driver.read_word(id), 1); r != out_done) return r;
  }
  for (int f : files) {
    bool keeps = false;
    each_parameter([&](parameter &p) { keeps = keeps || (p.sg() == f && kept(p)); });
    if (!backup && !keeps) continue;
    set_values kept_values(f);
    transfer_listener::options o;
    if (!backup) o.only = kept;
    const int r = s.run_files(tran_kind::read, {f}, o);
    if (r != out_done) return r;
    if (backup) texts.emplace_back(f, the_db.file_text(f));
    kept_values.put_back(kept);
  }
  if (backup && !save_backup(c, s, texts, saved)) return out_failed;
  return out_done;
}

// --only-changed: the parameters in which the radio differs from the set
// become the changed ones, and only they are written.
int mark_differing(command_context &c, radio_session &s, const std::vector<int> &files) {
  each_parameter([&](parameter &p) {
    if (!contains(files, static_cast<int>(p.sg()))) return;
    if (p.state() == st_master_changed) p.set_state(st_master);
    if (p.state() == st_set_changed) p.set_state(st_set);
  });
  transfer_listener::options o;
  o.mark = true;
  const int r = s.run_files(tran_kind::compare, files, o);
  const std::vector<const parameter *> marked = c.listener.take_marked();
  each_parameter([&](parameter &p) {
    if (contains(marked, static_cast<const parameter *>(&p))) p.mark_changed();
  });
  return r;
}

// The files to be written, each checked; empty (said) when the write
// cannot go on.
int files_to_write(command_context &c, std::vector<int> &files) {
  // Nothing unchecked goes into a radio: a file with lines that could not
  // be used, or without some of the master's parameters, would put the
  // master's defaults in their place.
  const check_result found = check_set_files(c.a.set, c.set_files());
  if (!found.whole()) {
    for (const file_check &f : found.files)
      for (const std::string &l : check_lines(f, false)) c.progress.message("quor: " + console_text(l, c.out.utf8()));
    c.out.say(txt_set_not_written, c.a.set);
    return out_failed;
  }
  files = c.chosen_files();
  if (!c.a.files_given && contains(files, alignment_file) && !c.a.alignment) {
    files.erase(std::find(files.begin(), files.end(), alignment_file));
    c.out.say(txt_alignment_left_out);
  }
  if (c.a.files_given && contains(files, alignment_file) && !c.a.alignment) {
    c.out.say(txt_alignment_refused);
    return out_failed;
  }
  if (!c.files_in_set(files)) return out_failed;
  if (files.empty()) {
    c.out.say(txt_nothing_to_write);
    return out_failed;
  }
  if (!c.a.keep_items.empty() && !c.numbers_exist(c.a.keep_items, c.a.keep)) return out_failed;
  if (!c.a.backup.empty()) {
    if (!platform::files::make_dirs(c.a.backup)) {
      c.out.say(txt_backup_unsaved, c.a.backup);
      return out_failed;
    }
    if (!c.dir_ready(c.a.backup)) return out_failed;
  }
  return out_done;
}

int write_set(command_context &c, radio_session &s, transfer_result &got) {
  std::vector<int> files;
  if (int r = files_to_write(c, files); r != out_done) return r;
  identity_claim claim(c);
  const bool table = !c.a.identities.empty();
  if (table) {
    if (int r = claim.check(files, c.a.dry_run); r != out_done) return r;
  }
  if (c.a.dry_run) return write_dry_run(c, claim, files);
  if (!s.log_ready()) return out_failed;
  c.report.kind = tran_kind::write;
  c.report.set = c.a.set;
  c.report.files = files;
  // The identity read at the start decides the row.
  int r = s.read_identity();
  if (r == out_done && table) {
    r = claim.claim(files, s.identity_read());
    if (r != out_done) return s.finish(r);
  }
  if (r == out_done && (!c.a.backup.empty() || !c.a.keep.empty())) {
    r = read_before_write(c, s, files, got.backup);
    // The backup's names go out before anything is written: an output that
    // cannot take them stops the write as a stop signal would, rather than
    // leave a radio written whose backup nobody could find.
    if (!got.backup.empty()) {
      c.print->transfer({std::move(got.backup), {}, {}});
      got.backup.clear();
    }
  }
  if (r == out_done && c.a.only_changed) r = mark_differing(c, s, files);
  int tried = 0;
  if (r == out_done) {
    const int before = c.listener.taken();
    transfer_listener::options o;
    o.only_changed = c.a.only_changed;
    r = s.run_files(tran_kind::write, files, o);
    tried = c.listener.taken() - before;
  }
  if (r == out_done && c.a.verify) r = s.count_differences(files);
  r = s.finish(r);
  return table && claim.row() ? claim.settle(r, files, tried) : r;
}

}  // namespace

int cmd_write(command_context &c) {
  radio_session s(c);
  transfer_result got;
  const int r = write_set(c, s, got);
  got.differences = std::move(s.differences);
  if (!c.a.dry_run) c.print->transfer(got);
  return r;
}
