// The commands without the screen. They start as the screen program does
// (configuration, language texts, master file, a set loaded as -L loads
// it) and then drive the transfer engine file by file, as the transfer box
// would, answering the database's questions themselves: a difference is
// printed, a refusal ends the command.
#include "commands/batch.h"
#include "texts/reasons.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/history_line.h"
#include "engine/tran_eng.h"
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "params/par_db.h"
#include "params/par_lst.h"
#include "params/parameter.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "params/par_types.h"
#include "params/set_dir.h"
#include "screen/qv_str.h"
#include "texts/text_numbers.h"
#include "commands/batch_job.h"
#include "commands/difference_line.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "commands/identity_pool.h"
#include "commands/service_log.h"
#include "commands/set_values.h"
#include "commands/start_files.h"
#include "commands/start_up.h"
#include "texts/txt.h"
#include "commands/port_children.h"
#include "commands/json_out.h"

using namespace batch;

void batch::each_parameter(const std::function<void(parameter &)> &f) {
  for (parameter &p : the_db.master()) f(p);
}

batch_job::batch_job(batch_args a)
    : a_(std::move(a)),
      utf8_(platform::utf8_locale()),
      progress_(stderr, platform::is_terminal(2), utf8_),
      driver_(the_eng, *this, report_) {
  for (int k = 0; k <= file_kinds; ++k) files_[k] = default_file_flag(k);
}

batch_job::~batch_job() = default;

bool batch_job::stop_asked() { return platform::stop_requested(); }

void batch_job::parameter_done(const parameter &) {
  ++taken_;
  if (file_ != 0) progress_.step(++done_);
}

bool batch_job::stop_before_file(bool) { return platform::stop_requested(); }

void batch_job::file_begins(tran_kind kind, int file) {
  if (quiet_ || file == 0) return;
  int total = 0;
  each_parameter([&](parameter &p) {
    if (p.sg() == file && (!only_changed_ || p.is_changed()) && (!only_ || only_(p))) ++total;
  });
  const int verb = kind == tran_kind::write  ? txt_writing
                   : kind == tran_kind::read ? txt_reading
                                             : txt_comparing;
  progress_.begin(std::string(text_of(verb)) + " " + text_of(set_file_text(file)), total);
  file_ = file;
  done_ = 0;
}

void batch_job::file_ends(int) {
  if (file_ == 0) return;
  file_ = 0;
  // A port that cannot be opened: the file never began.
  if (!port_reason_text(the_rlink.port_error()).empty())
    progress_.drop();
  else
    progress_.end();
}

bool batch_job::record_ready(std::string &why) { return service_log::ready(why); }

// The service log's line, and with a pool its copy there, for the log of
// every station; a copy the pool cannot take waits for --sync.
bool batch_job::keep_record(const tran_report &r, std::string &why) {
  if (!service_log::append(r, why)) return false;
  if (!pool_) return true;
  const std::string line = service_log::line(r, service_log::iso_time(std::time(nullptr)));
  std::string lost;
  if (!identity_pool::log_line(*pool_, station(), line, lost, std::nullopt, std::nullopt)) {
    std::string unkept;
    const bool kept = identity_pool::pending::keep_log(a_.identities, station(), line, unkept);
    pool_missed(lost, kept, unkept);
  }
  return true;
}

bool batch_job::go_on_after(const parameter &p, const parameter *radio) {
  if (!radio) {
    qv_str title(200);
    p.title_line(title, true);
    // The number stands right-aligned in its column: its blanks are not
    // part of the message.
    std::string named = title.text();
    named.erase(0, named.find_first_not_of(' '));
    say(txt_refused_parameter, console_text(named, utf8_));
    return false;  // a refusal ends the command
  }
  if (mode_ == on_difference::mark) {
    marked_.push_back(&p);
    return true;
  }
  if (a_.json)
    json_differences_.push_back(json_out::difference(p, *radio, "computer", "radio"));
  else
    result(difference_line(p, *radio, utf8_));
  return true;
}

int batch_job::run() {
  if (int r = start(); r != out_done) return r;
  switch (a_.cmd) {
    case batch_cmd::read: return read_set();
    case batch_cmd::write: return write_set();
    case batch_cmd::compare: return compare_set();
    case batch_cmd::service_id: return service_id();
    case batch_cmd::history: return history();
    case batch_cmd::log: return show_log();
    case batch_cmd::ports: return list_ports();
    case batch_cmd::sets: return list_sets();
    case batch_cmd::diff: return diff_sets();
    case batch_cmd::check: return check_set();
    case batch_cmd::ledger: return a_.sync ? sync_pool() : show_ledger();
    case batch_cmd::identities_load: return load_pool();
    case batch_cmd::none: break;
  }
  say(txt_see_help);
  return out_failed;
}

void batch_job::failure_document(int code) {
  if (!a_.json || printed_ || code == out_done) return;
  result(json_out::text(json_out::failure(command_name(a_.cmd), first_message_, code)));
}

// The start of the screen program, without the screen: its steps, each
// failure on the error output.
int batch_job::start() {
  if (!start_.configuration()) {
    plain("Configuration file not found: " + start_.detail());
    return out_failed;
  }
  // The texts report a missing language file themselves.
  if (!start_.texts(a_.lang)) return out_failed;
  if (a_.error != 0) {
    // A bad value is named with its option.
    if (!a_.error_option.empty())
      plain(a_.error_option + ": " + text(a_.error) + " " + a_.error_word);
    else
      say(a_.error, a_.error_word);
    if (!a_.error_hint.empty()) say(txt_did_you_mean, a_.error_hint + "?");
    say(txt_see_help);
    return out_failed;
  }
  if (a_.cmd == batch_cmd::log || a_.cmd == batch_cmd::sets || a_.cmd == batch_cmd::ledger ||
      (a_.cmd == batch_cmd::ports && !a_.probe))
    return out_done;

  if (!start_.install_word()) {
    say(txt_bad_install_id, "\"" + std::string(std::getenv("QUOR_INSTALL_ID")) + "\"");
    return out_failed;
  }
  // Every command but --log needs the master: the set commands for their
  // parameters, the others for the radio's identity.
  if (!start_.master()) {
    switch (start_.master_found()) {
      case master_state::invalid: say(txt_master_invalid, start_.detail()); break;
      case master_state::not_whole:
        say(txt_master_unreadable, the_db.file_name(0));
        plain(start_.detail());
        break;
      default: say(txt_master_unreadable, start_.detail()); break;
    }
    return out_failed;
  }
  // Identity parameters named with --identity must all exist; the default
  // ones are those of the shipped master, and a master without some of
  // them reads those it has.
  if (!a_.identity_items.empty()) {
    if (!numbers_exist(a_.identity_items, a_.identity)) return out_failed;
  } else {
    std::vector<int> have;
    for (int n : a_.identity) {
      bool found = false;
      each_parameter([&](parameter &p) { found = found || p.num() == n; });
      if (found) have.push_back(n);
    }
    a_.identity = have;
  }
  start_.engine(a_.port, a_.device);
  platform::catch_stop_signals();
  return out_done;
}

// The set, loaded as -L loads it.
int batch_job::load_set(const std::string &base) {
  if (start_.set(base, files_)) return out_done;
  say(start_.set_found() == set_state::failed ? txt_set_unreadable : txt_no_set_files_named, base);
  return out_failed;
}

// Each loaded file of the set with lines it could not use or parameters of
// the master it lacks, named with its counts, and each of its values out
// of bounds and lines for parameters the master lacks, named with its
// line; with `print_whole` the whole ones too, on the standard output.
// True when every file is whole.
bool batch_job::set_is_whole(const std::vector<int> &files, bool print_whole) {
  bool whole = true;
  json_out::json found = json_out::json::array();
  for (int f : files) {
    const std::string name = printable(the_db.file_name(f));
    const int unused = the_db.unused_lines(f), missing = the_db.missing_parameters(f);
    std::vector<std::string> lines;
    if (the_db.file_was_empty(f)) lines.push_back(text_with(txt_file_empty, {name}));
    if (unused > 0)
      lines.push_back(text_with(unused == 1 ? txt_file_unusable_line : txt_file_unusable_lines,
                                {name, std::to_string(unused), std::to_string(the_db.first_unused_line(f))}));
    if (missing > 0)
      lines.push_back(text_with(missing == 1 ? txt_file_missing_one : txt_file_missing, {name, std::to_string(missing)}));
    // Values the radio must not get as they stand, and lines of another
    // master's parameters.
    json_out::json bounds = json_out::json::array(), unknown = json_out::json::array();
    for (const par_db::load_finding &x : the_db.findings(f)) {
      const std::string at = std::to_string(x.line), num = printable(x.num), value = printable(x.value);
      if (x.kind == par_db::load_finding::out_of_bounds) {
        lines.push_back(text_with(txt_value_out_of_bounds, {name, at, num, value, x.bounds}));
        bounds.push_back({{"line", x.line}, {"parameter", x.num}, {"value", x.value}, {"bounds", x.bounds}});
      } else {
        lines.push_back(text_with(txt_unknown_parameter, {name, at, num}));
        unknown.push_back({{"line", x.line}, {"parameter", x.num}});
      }
    }
    whole = whole && lines.empty();
    int total = 0;
    each_parameter([&](parameter &p) { total += p.sg() == f; });
    if (a_.json && print_whole) {
      json_out::json j = json_out::json::object();
      j["file"] = par_db::extension(f);
      j["name"] = the_db.file_name(f);
      j["whole"] = lines.empty();
      j["parameters"] = total;
      j["empty"] = the_db.file_was_empty(f);
      j["unusable_lines"] = unused;
      j["first_unusable_line"] = unused > 0 ? json_out::json(the_db.first_unused_line(f)) : json_out::json(nullptr);
      j["missing"] = missing;
      j["out_of_bounds"] = std::move(bounds);
      j["unknown_parameters"] = std::move(unknown);
      found.push_back(std::move(j));
      continue;
    }
    if (lines.empty() && print_whole)
      lines.push_back(text_with(total == 1 ? txt_file_whole_one : txt_file_whole, {name, std::to_string(total)}));
    // --check gives its findings as results; a command refused says why.
    for (const std::string &l : lines)
      if (print_whole)
        result(console_text(l, utf8_));
      else
        progress_.message("quor: " + console_text(l, utf8_));
  }
  if (a_.json && print_whole) {
    json_out::json doc = json_out::document("check");
    doc["set"] = a_.set;
    doc["whole"] = whole;
    doc["files"] = std::move(found);
    result(json_out::text(doc));
  }
  return whole;
}

// The parameter numbers a list names: a single number must name a
// parameter, a range takes those in it and must take one at least.
bool batch_job::numbers_exist(const std::vector<std::pair<int, int>> &items, std::vector<int> &numbers) {
  numbers.clear();
  for (const auto &item : items) {
    // Plain names: a lambda cannot take a structured binding with clang 14.
    const int lo = item.first, hi = item.second;
    std::vector<int> in;
    each_parameter([&](parameter &p) {
      if (p.num() >= lo && p.num() <= hi && !contains(in, static_cast<int>(p.num()))) in.push_back(p.num());
    });
    if (in.empty()) {
      if (lo == hi)
        say(txt_no_parameter, std::to_string(lo));
      else
        say(txt_no_parameter_in, std::to_string(lo) + "-" + std::to_string(hi));
      return false;
    }
    numbers.insert(numbers.end(), in.begin(), in.end());
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return true;
}

// A set is saved under its base name and an extension: the name must have
// a base, hold no pattern, and be one that the file system takes.
bool batch_job::usable_set_name() {
  const auto slash = a_.set.rfind('/');
  const std::string base = slash == std::string::npos ? a_.set : a_.set.substr(slash + 1);
  const bool ok = !base.empty() && base != "." && base != ".." && base.find_first_of("*?") == std::string::npos &&
                  platform::files::name_fits(a_.set + ".AP1");
  if (!ok) say(txt_bad_set_name, a_.set);
  return ok;
}

// A directory that files are to be made in, looked at before the radio is.
bool batch_job::dir_ready(const std::string &dir) {
  std::string why;
  if (platform::files::dir_writable(dir, why)) return true;
  say(txt_dir_unwritable, why);
  return false;
}

// The port as a person names it: COM1, COM2, or the device's last part.
std::string batch_job::port_short_name() const {
  if (a_.device.empty()) return the_eng.port() == 1 ? "COM2" : "COM1";
  return platform::paths::split_path(a_.device).name;
}

// The radio's identity parameters, read on their own (only they, file by
// file) before anything else; the set's values are put back. Notes them
// for the log.
int batch_job::read_identity() {
  identity_values_.clear();
  identity_read_.clear();
  report_.identity.clear();
  if (a_.identity.empty()) return out_done;
  auto wanted = [this](const parameter &p) { return contains(a_.identity, static_cast<int>(p.num())); };
  std::vector<int> files;
  each_parameter([&](parameter &p) {
    if (wanted(p) && !contains(files, static_cast<int>(p.sg()))) files.push_back(p.sg());
  });
  std::sort(files.begin(), files.end());
  for (int f : files) {
    set_values before(f);
    quiet_ = true;
    const int r = run_files(tran_kind::read, {f}, false, wanted);
    quiet_ = false;
    if (r != out_done) {
      before.put_back([](const parameter &) { return false; });
      return r;
    }
    each_parameter([&](parameter &p) {
      if (p.sg() != f || !wanted(p)) return;
      const std::string v = value_text(p);
      identity_values_.push_back(v);
      identity_read_.emplace_back(p.num(), console_text(v, true));
      report_.identity += (report_.identity.empty() ? "" : ";") + std::to_string(p.num()) + "=" + v;
    });
    before.put_back([](const parameter &) { return false; });
  }
  the_db.refresh_key_values();
  if (!report_.identity.empty()) progress_.identity(report_.identity);
  return out_done;
}

// The files the set has, as the transfer box would offer them ticked.
std::vector<int> batch_job::set_files() const {
  std::vector<int> files;
  for (int j = 1; j <= file_kinds; ++j)
    if (files_[j] == file_selected) files.push_back(j);
  return files;
}

// Files named with --files that the set lacks would be transferred with
// the master values: not what the technician meant.
bool batch_job::files_in_set(const std::vector<int> &files) {
  for (int f : files)
    if (files_[f] != file_selected) {
      say(txt_set_lacks, the_db.file_name(f));
      return false;
    }
  return true;
}

bool batch_job::log_ready() {
  std::string why;
  if (driver_.ready(why)) return true;
  say(txt_log_unwritable, why);
  return false;
}

int batch_job::run_files(tran_kind kind, const std::vector<int> &files, bool only_changed,
                         const std::function<bool(const parameter &)> &only) {
  only_changed_ = only_changed;
  only_ = only;
  tran_driver::file_options o;
  o.only_changed = only_changed;
  o.ask = true;
  o.only = only;
  const tran_driver::files_result out = driver_.run_files(kind, files, o);
  only_ = nullptr;
  return engine_outcome(out.result, out.go_on);
}

int batch_job::engine_outcome(int r, int go_on) {
  // Only a refused parameter stops a transfer that went well; the question
  // has named it.
  const int outcome = outcome_of(r, !go_on, -1);
  if (r == rl_in_access) {
    say_in_access();
  } else if (outcome == out_stopped) {
    say(txt_stopped);
  } else if (r == rl_refused) {
    say(txt_command_refused);
  } else if (outcome == out_no_answer) {
    // A port that cannot be used is its own reason: the radio was never
    // asked.
    const std::string why = port_reason_text(the_rlink.port_error());
    if (!why.empty())
      plain(why);
    else
      say(txt_no_answer, text(txt_no_answer_hint));
  }
  return outcome;
}

int batch_job::compare_files(const std::vector<int> &files, on_difference mode) {
  mode_ = mode;
  const int r = run_files(tran_kind::compare, files);
  mode_ = on_difference::print;
  return r;
}

// A comparison whose differences are printed, counted for the log and
// make the outcome.
int batch_job::count_differences(const std::vector<int> &files) {
  the_db.clear_differences();
  int r = compare_files(files, on_difference::print);
  report_.differences = the_db.differences();
  if (r == out_done && report_.differences > 0) {
    say(txt_differences, std::to_string(report_.differences));
    r = out_differences;
  }
  return r;
}

// The start of a command that reads the radio only: the log ready and no
// stop yet. out_done to go on, else the command's outcome (a stop is
// logged).
int batch_job::radio_only(tran_kind kind) {
  if (!log_ready()) return out_failed;
  report_.kind = kind;
  int r = out_stopped;
  if (platform::stop_requested())
    say(txt_stopped);
  else
    r = read_identity();
  if (r != out_done) return finish(r);
  return r;
}

// The log line of a command that began a transfer, and its outcome: a line
// that cannot be appended makes it a failure, for the record is lost.
int batch_job::finish(int outcome) {
  progress_.outcome(outcome, report_.differences);
  std::string why;
  if (driver_.finish(outcome, why)) return outcome;
  say(txt_log_unwritable, why);
  return out_failed;
}

// The names a read may save the radio as, in order: on one of several
// ports the set named by the radio's identity first, then the one named by
// the port. Names of which a file exists are left out.
std::vector<std::string> batch_job::read_names(const std::vector<int> &files) {
  std::vector<std::string> names;
  const std::string base = a_.board_port && !a_.ports.empty() ? set_of_port_set(a_.set, a_.ports[0]) : "";
  std::string by_identity;
  for (const std::string &v : identity_values_)
    if (const std::string w = plain_word(v); !w.empty()) by_identity += "-" + w;
  if (!base.empty() && !by_identity.empty() && platform::files::name_fits(base + by_identity + ".AP1"))
    names.push_back(base + by_identity);
  names.push_back(a_.set);
  std::vector<std::string> free;
  for (const std::string &n : names) {
    the_db.set_set_base(n);
    if (std::none_of(files.begin(), files.end(),
                     [&](int f) { return platform::files::file_exists(the_db.file_name(f)); }))
      free.push_back(n);
  }
  the_db.set_set_base(a_.set);
  return free;
}

// --read: the radio's files saved as the set, as F5 and then F2 would:
// all of them or, when one cannot be saved, none. On one of several ports
// the set is named by the radio's identity, or by its port where the
// identity names none or another radio's set has that name.
int batch_job::read_set() {
  const std::vector<int> files = a_.files_given ? a_.files : set_files();
  if (!usable_set_name()) return out_failed;
  the_db.set_set_base(a_.set);
  // The file box asks before it overwrites a set, and No is its answer on
  // Enter; without questions the set stays as it is.
  if (!a_.board_port)
    for (int f : files)
      if (platform::files::file_exists(the_db.file_name(f))) {
        say(txt_set_exists, the_db.file_name(f));
        return out_failed;
      }
  // A set that could not be saved would make the whole read for nothing.
  std::string why;
  if (!platform::files::dir_writable(platform::paths::split_path(a_.set).dir, why)) {
    say(txt_set_unsaved, a_.set + " (" + why + ")");
    return out_failed;
  }
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::read;
  report_.set = a_.set;
  report_.files = files;
  int r = read_identity();
  std::vector<std::string> names;
  if (r == out_done) {
    names = read_names(files);
    if (names.empty()) {
      for (int f : files)
        if (platform::files::file_exists(the_db.file_name(f))) {
          say(txt_set_exists, the_db.file_name(f));
          break;
        }
      r = out_failed;
    }
  }
  if (r == out_done) r = run_files(tran_kind::read, files);
  if (r == out_done && a_.verify) {
    r = count_differences(files);
    if (r == out_differences) say(txt_not_saved);
  }
  // Values that a set file would give back otherwise are named: a write of
  // the set would not restore the radio as it was read.
  int unkept = 0;
  std::vector<std::string> out_of_bounds;  // "AP1 10=255" for the description
  if (r == out_done)
    each_parameter([&](parameter &p) {
      if (!contains(files, static_cast<int>(p.sg())) || par_db::set_file_keeps(p)) return;
      ++unkept;
      out_of_bounds.push_back(std::string(par_db::extension(p.sg())) + " " + std::to_string(p.num()) + "=" +
                              value_text(p));
      qv_str title(200);
      p.title_line(title, true);
      say(txt_unkept, console_text(title.text(), utf8_) + " (" + value_text(p) + ")");
    });
  if (r == out_done) r = save_read(files, names);
  if (r == out_done && unkept > 0) describe_out_of_bounds(out_of_bounds);
  if (r == out_done && unkept > 0) {
    say(txt_unkept_count, std::to_string(unkept));
    r = out_differences;
  }
  return finish(r);
}

// The description of a set saved from a radio with values out of bounds
// says which they were (a write refuses the set as it stands): its first
// line the heading, the rest "AP1 10=255, AP1 12=65535, ..." as they fit.
// A description that exists is left alone; one that cannot be made is
// said, and the set stays saved.
void batch_job::describe_out_of_bounds(const std::vector<std::string> &values) {
  des_lines = {};
  des_lines[0] = text_of(txt_read_out_of_bounds);
  int row = 1;
  for (std::size_t k = 0; k < values.size() && row < des_line_count; ++k) {
    std::string &line = des_lines[static_cast<std::size_t>(row)];
    const std::string item = (line.empty() ? "" : ", ") + values[k];
    const bool last_row = row == des_line_count - 1;
    // The last row keeps room for the mark of what did not fit.
    const std::size_t room = des_line_max - (last_row && k + 1 < values.size() ? 5 : 0);
    if (line.size() + item.size() <= room) {
      line += item;
    } else if (!last_row) {
      ++row;
      --k;
    } else {
      line += ", ...";
      break;
    }
  }
  const std::string file = the_db.set_base() + ".DES";
  if (create_des(file) == -1) say(txt_set_unsaved, file);
}

// The files read, made as new files under the first of `names` that no
// other program takes meanwhile; any made before one that fails are
// removed again.
int batch_job::save_read(const std::vector<int> &files, const std::vector<std::string> &names) {
  for (std::size_t n = 0; n < names.size(); ++n) {
    the_db.set_set_base(names[n]);
    std::vector<std::string> made;
    int saved = 0;
    for (int f : files) {
      if ((saved = the_db.create(f)) != 0) break;
      made.push_back(the_db.file_name(f));
    }
    if (saved == 0) {
      report_.set = names[n];
      progress_.saved_as(names[n]);
      for (const std::string &m : made) result(printable(m));
      return out_done;
    }
    std::string removed;
    for (const std::string &m : made) {
      platform::files::remove_file(m);
      removed += (removed.empty() ? "" : " ") + m;
    }
    // Taken by another radio's read at the same moment: the next name.
    if (saved == 2 && n + 1 < names.size()) continue;
    std::string failed;
    for (int f : files)
      if (std::find(made.begin(), made.end(), the_db.file_name(f)) == made.end()) {
        failed = the_db.file_name(f);
        break;
      }
    say(saved == 2 ? txt_set_exists : txt_set_unsaved, failed);
    if (!removed.empty()) say(txt_files_removed, removed);
    return out_failed;
  }
  return out_failed;
}

// --check: the set's files looked at as --write looks at them, without a
// radio.
int batch_job::check_set() {
  if (int r = load_set(); r != out_done) return r;
  if (set_is_whole(set_files(), true)) return out_done;
  say(txt_set_not_whole, a_.set);
  return out_failed;
}

// --compare: every difference on a line of its own.
int batch_job::compare_set() {
  if (int r = load_set(); r != out_done) return r;
  const std::vector<int> files = a_.files_given ? a_.files : set_files();
  if (!files_in_set(files)) return out_failed;
  if (!a_.identities.empty()) {
    if (int r = check_identities(files); r != out_done) return r;
  }
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::compare;
  report_.set = a_.set;
  report_.files = files;
  int r = read_identity();
  // With an identity table the radio is compared with the set and its own
  // row.
  if (r == out_done && !a_.identities.empty()) r = own_row(files);
  if (r == out_done) r = count_differences(files);
  if (a_.json && (r == out_done || r == out_differences)) {
    json_out::json doc = json_out::document("compare");
    doc["set"] = a_.set;
    doc["files"] = json_out::files(files);
    doc["differences"] = json_differences_;
    doc["count"] = report_.differences;
    result(json_out::text(doc));
  }
  return finish(r);
}

// --service-id: the word at radio address 600, as its box shows it.
int batch_job::service_id() {
  if (int r = radio_only(tran_kind::word); r != out_done) return r;
  std::uint16_t id = 0;
  const int r = engine_outcome(driver_.read_word(id), 1);
  if (r == out_done) {
    std::string label = text(txt_service_id);
    if (label.size() < 13) label.append(13 - label.size(), ' ');
    json_out::json doc = json_out::document("service-id");
    doc["service_id"] = id;
    result(a_.json ? json_out::text(doc) : label + std::to_string(id));
  }
  return finish(r);
}

// --history: the five records, as their box shows them.
int batch_job::history() {
  if (int r = radio_only(tran_kind::history); r != out_done) return r;
  radio_record rec[radio_history_count];
  const int r = engine_outcome(driver_.read_history(rec), 1);
  if (r == out_done && a_.json) {
    json_out::json doc = json_out::document("history");
    doc["records"] = json_out::json::array();
    for (const radio_record &h : rec)
      doc["records"].push_back({{"word", h.word}, {"day", h.b[0]}, {"month", h.b[1]}, {"year", h.b[2] + 1900}});
    result(json_out::text(doc));
  } else if (r == out_done) {
    for (const radio_record &h : rec) result(history_line(h.word, h.b[0], h.b[1], h.b[2]));
  }
  return finish(r);
}

// --log: the header and the last lines of the service log.
int batch_job::show_log() {
  if (!a_.log_pool.empty()) return show_pool_log();
  std::vector<std::string> lines;
  std::string why;
  std::size_t torn = 0;
  if (!service_log::tail(a_.log_lines, lines, why, {}, &torn)) {
    say(txt_log_unreadable, why);
    return out_failed;
  }
  if (torn > 0) say(txt_torn_lines, service_log::path() + ": " + std::to_string(torn));
  if (lines.empty()) say(txt_no_log, service_log::path());
  if (a_.json) {
    json_out::json doc = json_out::document("log");
    doc["path"] = service_log::path();
    doc["lines"] = lines.empty() ? json_out::json::array()
                                 : json_out::records(lines[0], std::vector<std::string>(lines.begin() + 1, lines.end()));
    result(json_out::text(doc));
    return out_done;
  }
  for (const std::string &l : lines) result(l);
  return out_done;
}

int stdout_outcome(int code) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const char *why = std::strerror(errno);
  // Before the texts are loaded (--help), in English.
  const std::string text = console_text(text_of(txt_stdout_unwritable), platform::utf8_locale());
  std::fprintf(stderr, "quor: %s %s\n", text.empty() ? "The standard output cannot be written:" : text.c_str(),
               why);
  std::fflush(stderr);
  return code == out_done || code == out_differences ? out_failed : code;
}

int batch_main(int argc, char **argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  batch_args a = parse_batch(words);
  a.board_port = join_board();
  // A dry run opens no port: on several it says once what each radio
  // would be sent, and the rows the radios would take.
  if (!a.board_port && several_ports(a) && !a.dry_run) return stdout_outcome(run_ports(argv[0] ? argv[0] : "quor", words, a));
  batch_job job(std::move(a));
  const int outcome = job.run();
  job.failure_document(outcome);
  const int code = stdout_outcome(outcome);
  std::fflush(stderr);
  return code;
}
