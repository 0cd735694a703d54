// The commands without the screen. They start as the screen program does
// (configuration, language texts, master file, a set loaded as -L loads
// it) and then drive the transfer engine file by file, as the transfer box
// would, answering the database's questions themselves: a difference is
// printed, a refusal ends the command.
#include "shell/batch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/qv_rlink.h"
#include "link/tran_box.h"
#include "link/tran_eng.h"
#include "link/tran_report.h"
#include "params/par_ask.h"
#include "params/par_db.h"
#include "params/par_lst.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "screen/qv_str.h"
#include "shell/batch_progress.h"
#include "shell/difference_line.h"
#include "shell/globals.h"
#include "shell/qv_cfg.h"
#include "shell/run_flags.h"
#include "shell/service_log.h"
#include "shell/start_files.h"
#include "shell/txt.h"

namespace {

// Language texts.
constexpr int t_reading = 440, t_writing = 441, t_comparing = 442;
constexpr int t_command_refused = 443;
constexpr int t_stopped = 444;
constexpr int t_differences = 445;
constexpr int t_not_saved = 446;
constexpr int t_set_unreadable = 447;
constexpr int t_set_lacks = 448;
constexpr int t_set_unsaved = 449;
constexpr int t_set_exists = 450;
constexpr int t_backup_unsaved = 451;
constexpr int t_no_parameter = 452;
constexpr int t_alignment_refused = 453;
constexpr int t_alignment_left_out = 454;
constexpr int t_see_help = 466;
constexpr int t_log_unwritable = 463;
constexpr int t_nothing_to_write = 465;
constexpr int t_master_unreadable = 467;
constexpr int t_master_invalid = 468;
constexpr int t_bad_install_id = 469;
constexpr int t_no_log = 470;
constexpr int t_log_unreadable = 471;
constexpr int t_no_answer = 834, t_no_answer_hint = 835;
constexpr int t_set_missing = 844;
constexpr int t_refused_parameter = 896;
constexpr int t_service_id = 632;
constexpr int t_file_name = 610;  // + file index: "AP1 Radio settings" ...
constexpr int alignment_file = 2;

constexpr int esc_key = 27;

// Every parameter of the master list, in order.
void each_parameter(const std::function<void(parameter &)> &f) {
  par_lst &m = the_db.master();
  m.first();
  while (!m.at_end()) {
    m.next();
    if (parameter *p = m.item()) f(*p);
  }
}

template <typename T>
bool contains(const std::vector<T> &v, const T &x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// The values and states of the parameters of one file, put back after a
// read from the radio has replaced them.
class file_values {
 public:
  explicit file_values(int file) {
    each_parameter([&](parameter &p) {
      if (p.sg() != file) return;
      auto copy = new_parameter(p.t());
      if (!copy) return;
      assign_parameter(*copy, p, false);
      kept_.push_back({&p, std::move(copy), p.state()});
    });
  }
  // Every parameter but those `skip` names gets its old value and state.
  void put_back(const std::function<bool(const parameter &)> &skip) {
    for (auto &k : kept_) {
      if (skip(*k.p)) continue;
      assign_parameter(*k.p, *k.copy, true);
      k.p->set_state(k.state);
    }
  }

 private:
  struct kept {
    parameter *p;
    std::unique_ptr<parameter> copy;
    std::uint16_t state;
  };
  std::vector<kept> kept_;
};

class batch_job;
batch_job *running = nullptr;

class batch_job {
 public:
  explicit batch_job(batch_args a)
      : a_(std::move(a)),
        utf8_(platform::utf8_locale()),
        progress_(stderr, platform::is_terminal(2), utf8_),
        old_question_(par_question) {
    running = this;
    par_question = &question;
    the_db.set_key_poll(&poll);
  }
  ~batch_job() {
    the_db.set_key_poll(nullptr);
    par_question = old_question_;
    running = nullptr;
  }
  batch_job(const batch_job &) = delete;
  batch_job &operator=(const batch_job &) = delete;

  int run();

 private:
  // What a difference found by a comparison does.
  enum class on_difference { print, mark };

  // The database looks here for Esc after every parameter: a stop signal
  // is the Esc of a command without keyboard. The node under the master
  // list's cursor is the parameter just done.
  static int poll() {
    if (running && running->file_ != 0) running->tick();
    return platform::stop_requested() ? esc_key : -1;
  }
  static bool question(const parameter &p, const parameter *radio) {
    return running ? running->answer(p, radio) : false;
  }
  bool answer(const parameter &p, const parameter *radio);
  void tick();

  // Output.
  std::string text(int n) const { return console_text(text_of(n), utf8_); }
  // Messages: what comes from the command line (names of sets and files)
  // is shown without its control characters, which a terminal would obey.
  void say(int n, const std::string &detail = "") {
    progress_.message("quor: " + text(n) + (detail.empty() ? "" : " " + shown(detail)));
  }
  void plain(const std::string &line) { progress_.message("quor: " + shown(line)); }
  static std::string shown(std::string s) {
    for (char &c : s)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
  }
  void result(const std::string &line) { progress_.message_to(stdout, line); }

  int start();
  int load_set();
  std::vector<int> set_files() const;
  bool files_in_set(const std::vector<int> &files);
  bool log_ready();
  int file_op(tran_kind kind, int file, bool only_changed);
  int engine_outcome(int r, int go_on);
  int compare_files(const std::vector<int> &files, on_difference mode);
  int count_differences(const std::vector<int> &files);
  bool radio_only(tran_kind kind);
  void finish(int outcome);

  int read_set();
  int write_set();
  int compare_set();
  int service_id();
  int history();
  int show_log();

  int read_before_write(const std::vector<int> &files);
  bool save_backup(const std::string &base, int file);
  std::string backup_base(std::uint16_t id);
  int mark_differing(const std::vector<int> &files);

  batch_args a_;
  bool utf8_;
  batch_progress progress_;
  par_question_fn old_question_;
  tran_report report_;

  int file_ = 0;  // the file being transferred, 0 between files
  bool only_changed_ = false;
  int done_ = 0;
  on_difference mode_ = on_difference::print;
  int differences_ = 0;
  std::vector<const parameter *> marked_;
};

void batch_job::tick() {
  const parameter *p = the_db.master().item();
  if (p && p->sg() == file_ && (!only_changed_ || p->is_changed())) progress_.step(++done_);
}

bool batch_job::answer(const parameter &p, const parameter *radio) {
  if (!radio) {
    qv_str title(200);
    p.title_line(title, true);
    say(t_refused_parameter, console_text(title.text(), utf8_));
    return false;  // a refusal ends the command
  }
  if (mode_ == on_difference::mark) {
    marked_.push_back(&p);
    return true;
  }
  ++differences_;
  std::string line;
  for (const std::string &f : difference_fields(p, *radio))
    line += (line.empty() ? "" : "\t") + console_text(f, utf8_);
  result(line);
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
    case batch_cmd::none: break;
  }
  say(t_see_help);
  return out_failed;
}

// The start of the screen program, without the screen.
int batch_job::start() {
  the_cfg.set_prog_dir(paths::program_dir());
  if (the_cfg.read("QUOR.CFG") != 0) {
    plain("Configuration file not found: " + the_cfg.prog_dir() + "QUOR.CFG");
    return out_failed;
  }
  the_txt.set_dir(the_cfg.prog_dir());
  if (the_txt.load(a_.lang >= 0 ? a_.lang : the_cfg.lang_opt()) != 0) {
    plain("Text file not found in " + the_cfg.prog_dir() + ": please reinstall the program");
    return out_failed;
  }
  if (a_.error != 0) {
    say(a_.error, a_.error_word);
    say(t_see_help);
    return out_failed;
  }
  if (a_.cmd == batch_cmd::log) return out_done;

  std::uint16_t word = default_install_id;
  std::string why;
  if (!install_id_from_env(word, why)) {
    say(t_bad_install_id, "\"" + std::string(std::getenv("QUOR_INSTALL_ID")) + "\"");
    return out_failed;
  }
  if (a_.cmd == batch_cmd::read || a_.cmd == batch_cmd::write || a_.cmd == batch_cmd::compare) {
    the_db.set_master_base(the_cfg.prog_dir() + "QUOR_PAR");
    if (the_db.load(0) != 0) {
      say(t_master_unreadable, the_db.file_name(0));
      return out_failed;
    }
    if (const parameter *bad = bad_file_index()) {
      say(t_master_invalid, bad_master_text(*bad));
      return out_failed;
    }
  }
  the_db.refresh_key_values();
  the_db.set_outgoing_word(word);
  the_eng.set_db(&the_db);
  if (!a_.device.empty()) {
    // The device stands in for COM1, as QUOR_COM1 would name it.
    setenv("QUOR_COM1", a_.device.c_str(), 1);
    the_eng.set_port(0);
  } else {
    the_eng.set_port(a_.port >= 0 ? a_.port : the_cfg.port_opt());
  }
  platform::catch_stop_signals();
  return out_done;
}

// The set, loaded as -L loads it.
int batch_job::load_set() {
  the_db.set_set_base(a_.set);
  bool loaded = false;
  if (load_set_files(loaded) != 0) {
    say(t_set_unreadable, a_.set);
    return out_failed;
  }
  if (!loaded) {
    say(t_set_missing, a_.set);
    return out_failed;
  }
  return out_done;
}

// The files the set has, as the transfer box would offer them ticked.
std::vector<int> batch_job::set_files() const {
  std::vector<int> files;
  for (int j = 1; j <= file_kinds; ++j)
    if (file_flags[j] == 1) files.push_back(j);
  return files;
}

// Files named with --files that the set lacks would be transferred with
// the master values: not what the technician meant.
bool batch_job::files_in_set(const std::vector<int> &files) {
  for (int f : files)
    if (file_flags[f] != 1) {
      say(t_set_lacks, the_db.file_name(f));
      return false;
    }
  return true;
}

bool batch_job::log_ready() {
  std::string why;
  if (service_log::ready(why)) return true;
  say(t_log_unwritable, why);
  return false;
}

// One transfer operation of the engine for one file, with its progress.
int batch_job::file_op(tran_kind kind, int file, bool only_changed) {
  if (platform::stop_requested()) {
    say(t_stopped);
    return out_stopped;
  }
  int total = 0;
  each_parameter([&](parameter &p) {
    if (p.sg() == file && (!only_changed || p.is_changed())) ++total;
  });
  const int verb = kind == tran_kind::write ? t_writing : kind == tran_kind::read ? t_reading : t_comparing;
  progress_.begin(std::string(text_of(verb)) + " " + text_of(t_file_name + file), total);
  file_ = file;
  only_changed_ = only_changed;
  done_ = 0;
  int code = 0, go_on = 1, r = 0;
  switch (kind) {
    case tran_kind::write: r = the_eng.write_radio(file, only_changed, true, code, go_on); break;
    case tran_kind::read: r = the_eng.read_radio(file, true, code, go_on); break;
    default: r = the_eng.compare_radio(file, code, go_on); break;
  }
  file_ = 0;
  progress_.end();
  return engine_outcome(r, go_on);
}

int batch_job::engine_outcome(int r, int go_on) {
  switch (r) {
    case 0:
      // Only a refused parameter stops a transfer that went well; the
      // question has named it.
      return go_on ? out_done : out_refused;
    case 2: say(t_stopped); return out_stopped;
    case 3: say(t_command_refused); return out_refused;
    default: {
      const std::string &why = the_rlink.port_error();
      if (!why.empty()) plain(why);
      say(t_no_answer, text(t_no_answer_hint));
      return out_no_answer;
    }
  }
}

int batch_job::compare_files(const std::vector<int> &files, on_difference mode) {
  mode_ = mode;
  int r = out_done;
  for (int f : files)
    if ((r = file_op(tran_kind::compare, f, false)) != out_done) break;
  mode_ = on_difference::print;
  return r;
}

// A comparison whose differences are printed, counted for the log and
// make the outcome.
int batch_job::count_differences(const std::vector<int> &files) {
  differences_ = 0;
  int r = compare_files(files, on_difference::print);
  report_.differences = differences_;
  if (r == out_done && differences_ > 0) {
    say(t_differences, std::to_string(differences_));
    r = out_differences;
  }
  return r;
}

// The start of a command that reads the radio only: the log ready and no
// stop yet. False when it ends there (a stop is logged).
bool batch_job::radio_only(tran_kind kind) {
  if (!log_ready()) return false;
  report_.kind = kind;
  if (!platform::stop_requested()) return true;
  say(t_stopped);
  finish(out_stopped);
  return false;
}

// The log line and the outcome of a command that reached the radio.
void batch_job::finish(int outcome) {
  report_.outcome = outcome;
  std::string why;
  if (!service_log::append(report_, why)) say(t_log_unwritable, why);
}

// --read: the radio's files saved as the set, as F5 and then F2 would.
int batch_job::read_set() {
  const std::vector<int> files = a_.files_given ? a_.files : set_files();
  the_db.set_set_base(a_.set);
  // The file box asks before it overwrites a set, and No is its answer on
  // Enter; without questions the set stays as it is.
  for (int f : files)
    if (files::file_exists(the_db.file_name(f))) {
      say(t_set_exists, the_db.file_name(f));
      return out_failed;
    }
  // A set that could not be saved would make the whole read for nothing.
  const auto slash = a_.set.rfind('/');
  if (slash != std::string::npos && slash > 0 && !files::file_exists(a_.set.substr(0, slash))) {
    say(t_set_unsaved, a_.set);
    return out_failed;
  }
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::read;
  report_.set = a_.set;
  report_.files = files;
  int r = out_done;
  for (int f : files)
    if ((r = file_op(tran_kind::read, f, false)) != out_done) break;
  if (r == out_done && a_.verify) {
    r = count_differences(files);
    if (r == out_differences) say(t_not_saved);
  }
  if (r == out_done) {
    for (int f : files) {
      if (the_db.save(f, false) != 0) {
        say(t_set_unsaved, the_db.file_name(f));
        r = out_failed;
        break;
      }
      result(the_db.file_name(f));
    }
  }
  finish(r);
  return r;
}

// The base name of the backup: the radio's service ID, the date and the
// time, made unique in its directory.
std::string batch_job::backup_base(std::uint16_t id) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string dir = paths::with_slash(a_.backup);
  const std::string base = dir + std::to_string(id) + "-" + stamp;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = false;
    for (int j = 1; j <= file_kinds && !taken; ++j)
      taken = files::file_exists(name + "." + par_db::extension(j));
    if (!taken) return name;
  }
}

bool batch_job::save_backup(const std::string &base, int file) {
  the_db.set_set_base(base);
  const bool ok = the_db.save(file, false) == 0;
  the_db.set_set_base(a_.set);
  if (ok) return true;
  say(t_backup_unsaved, base + "." + par_db::extension(file));
  return false;
}

// Before anything is written: the backup of every file to be written, and
// the radio's own values of the kept parameters. The set's other values
// are put back after each read.
int batch_job::read_before_write(const std::vector<int> &files) {
  const bool backup = !a_.backup.empty();
  std::string base;
  if (backup) {
    if (!files::make_dirs(a_.backup)) {
      say(t_backup_unsaved, a_.backup);
      return out_failed;
    }
    if (platform::stop_requested()) {
      say(t_stopped);
      return out_stopped;
    }
    std::uint16_t id = 0;
    if (int r = engine_outcome(the_eng.read_radio_word(id), 1); r != out_done) return r;
    report_.read_word = true;
    report_.read = id;
    base = backup_base(id);
  }
  auto kept = [this](const parameter &p) { return contains(a_.keep, static_cast<int>(p.num())); };
  for (int f : files) {
    bool keeps = false;
    each_parameter([&](parameter &p) { keeps = keeps || (p.sg() == f && kept(p)); });
    if (!backup && !keeps) continue;
    file_values set_values(f);
    if (int r = file_op(tran_kind::read, f, false); r != out_done) return r;
    if (backup && !save_backup(base, f)) return out_failed;
    set_values.put_back(kept);
  }
  if (backup)
    for (int f : files) result(base + "." + par_db::extension(f));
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
  std::vector<int> files = a_.files_given ? a_.files : set_files();
  if (!a_.files_given && contains(files, alignment_file) && !a_.alignment) {
    files.erase(std::find(files.begin(), files.end(), alignment_file));
    say(t_alignment_left_out);
  }
  if (a_.files_given && contains(files, alignment_file) && !a_.alignment) {
    say(t_alignment_refused);
    return out_failed;
  }
  if (!files_in_set(files)) return out_failed;
  if (files.empty()) {
    say(t_nothing_to_write);
    return out_failed;
  }
  for (int n : a_.keep) {
    bool found = false;
    each_parameter([&](parameter &p) { found = found || p.num() == n; });
    if (!found) {
      say(t_no_parameter, std::to_string(n));
      return out_failed;
    }
  }
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::write;
  report_.set = a_.set;
  report_.files = files;

  int r = out_done;
  if (!a_.backup.empty() || !a_.keep.empty()) r = read_before_write(files);
  if (r == out_done && a_.only_changed) r = mark_differing(files);
  if (r == out_done) {
    for (int f : files)
      if ((r = file_op(tran_kind::write, f, a_.only_changed)) != out_done) break;
    note_sent_word(report_, the_db.outgoing_word());
  }
  if (r == out_done && a_.verify) r = count_differences(files);
  finish(r);
  return r;
}

// --compare: every difference on a line of its own.
int batch_job::compare_set() {
  if (int r = load_set(); r != out_done) return r;
  const std::vector<int> files = a_.files_given ? a_.files : set_files();
  if (!files_in_set(files)) return out_failed;
  if (!log_ready()) return out_failed;
  report_.kind = tran_kind::compare;
  report_.set = a_.set;
  report_.files = files;
  const int r = count_differences(files);
  finish(r);
  return r;
}

// --service-id: the word at radio address 600, as its box shows it.
int batch_job::service_id() {
  if (!radio_only(tran_kind::word)) return platform::stop_requested() ? out_stopped : out_failed;
  std::uint16_t id = 0;
  const int r = engine_outcome(the_eng.read_radio_word(id), 1);
  if (r == out_done) {
    report_.read_word = true;
    report_.read = id;
    std::string label = text(t_service_id);
    if (label.size() < 13) label.append(13 - label.size(), ' ');
    result(label + std::to_string(id));
  }
  finish(r);
  return r;
}

// --history: the five records, as their box shows them.
int batch_job::history() {
  if (!radio_only(tran_kind::history)) return platform::stop_requested() ? out_stopped : out_failed;
  radio_record rec[radio_history_count];
  const int r = engine_outcome(the_eng.read_history(rec), 1);
  if (r == out_done)
    for (const radio_record &h : rec) result(history_line(h.word, h.b[0], h.b[1], h.b[2]));
  finish(r);
  return r;
}

// --log: the header and the last lines of the service log.
int batch_job::show_log() {
  std::vector<std::string> lines;
  std::string why;
  if (!service_log::tail(a_.log_lines, lines, why)) {
    say(t_log_unreadable, why);
    return out_failed;
  }
  if (lines.empty()) say(t_no_log, service_log::path());
  for (const std::string &l : lines) result(l);
  return out_done;
}

}  // namespace

int batch_main(int argc, char **argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  reset_globals();
  batch_job job(parse_batch(words));
  const int code = job.run();
  std::fflush(stdout);
  std::fflush(stderr);
  return code;
}
