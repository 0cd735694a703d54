// --write with an identity table: the table checked before any radio is
// touched, a row claimed for the radio and its values put in place of the
// set's (only in what is sent: the set on disk stays as it is), the row
// given back when nothing of it was written; and --dry-run, which says what
// a write would do without opening the port; and --ledger, which shows
// which row went where.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/tran_eng.h"
#include "radio/frame.h"
#include "platform/files.h"
#include "platform/serial_ports.h"
#include "platform/tab_fields.h"
#include "params/par_db.h"
#include "params/parameter.h"
#include "commands/batch_job.h"
#include "platform/pg_client.h"
#include "commands/identity_ledger.h"
#include "commands/identity_pool.h"
#include "texts/qv_cfg.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

using namespace batch;

namespace {

std::string row_name(const identity_table::row &r) {
  return std::to_string(r.number) + (r.label.empty() ? "" : " (" + r.label + ")");
}

}  // namespace

std::string batch_job::port_name() const {
  if (!a_.device.empty()) return a_.device;
  return the_eng.com_device(a_.port >= 0 ? a_.port : the_cfg.port_opt());
}

// The table's rows as the ledger's rules see them: their values, and
// those of the identity parameters, as the ledger keeps them.
std::vector<identity_ledger::table_row> batch_job::ledger_rows() const {
  std::vector<identity_ledger::table_row> out;
  for (const identity_table::row &r : table_.rows) {
    identity_ledger::table_row t;
    t.number = r.number;
    t.where = table_.where(r);
    t.label = r.label;
    t.values = console_text(table_.values_text(r), true);
    for (std::size_t k = 0; k < table_.numbers.size(); ++k)
      if (contains(a_.identity, table_.numbers[k]))
        t.identity.emplace_back(table_.numbers[k], console_text(r.values[k], true));
    out.push_back(std::move(t));
  }
  return out;
}

// The ledger's rows as they stand; false (said) when it cannot be read.
bool batch_job::ledger_view(identity_ledger::view &v) {
  std::string why;
  if (ledger_->rows(v, why)) return true;
  say(txt_ledger_unreadable, why);
  return false;
}

// The table read and checked against the master and then against its
// ledger, all before any radio: a given row that the table no longer has
// as the ledger has it (a row inserted before it, its cells cleared, a
// value changed) would put one identity into two radios.
int batch_job::check_identities(const std::vector<int> &files) {
  table_problem p;
  if (platform::pg::is_uri(a_.identities)) {
    // The pool's table: the server must answer before any port opens.
    if (int r = open_pool(a_.identities); r != out_done) return r;
    std::string why;
    if (!identity_pool::read_table(*pool_, a_.identities, table_, p, why) && !why.empty()) {
      say(txt_pool_unreachable, why);
      return out_no_answer;
    }
  } else {
    read_identity_table(a_.identities, table_, p);
  }
  if (p.text != 0 || !check_identity_table(table_, a_.keep, files, a_.identity, p)) {
    say(p.text, p.detail);
    return out_failed;
  }
  if (a_.row > 0 && !table_.find(a_.row)) {
    say(txt_table_no_such_row, std::to_string(a_.row));
    return out_failed;
  }
  ledger_ = pool_ ? identity_pool::store(pool_, station()) : identity_ledger::file_store(table_.path);
  identity_ledger::view v;
  if (!ledger_view(v)) return out_failed;
  if (v.torn > 0) say(txt_torn_lines, identity_ledger::path_of(table_.path) + ": " + std::to_string(v.torn));
  int text = 0;
  std::string detail;
  if (!identity_ledger::check_table(ledger_rows(), a_.identities, v, text, detail)) {
    say(text, detail);
    return out_failed;
  }
  if (a_.cmd == batch_cmd::compare) return out_done;
  // What a dry run names: the row asked for, or the next free one.
  if (a_.row > 0) {
    row_ = table_.find(a_.row);
    return out_done;
  }
  identity_ledger::request none;
  none.table = ledger_rows();
  const identity_ledger::decision d = identity_ledger::decide(none, v);
  row_ = d.kind == identity_ledger::how::fresh ? table_.find(d.row) : nullptr;
  if (a_.dry_run && !row_) {
    say(txt_table_no_row_left, table_.path);
    return out_failed;
  }
  return out_done;
}

namespace {

// Ascending numbers as the command line gives them: "10,12,30-31,716".
std::string number_ranges(std::vector<int> n) {
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  std::string out;
  for (std::size_t i = 0; i < n.size();) {
    std::size_t j = i;
    while (j + 1 < n.size() && n[j + 1] == n[j] + 1) ++j;
    out += (out.empty() ? "" : ",") + std::to_string(n[i]) + (j > i ? "-" + std::to_string(n[j]) : "");
    i = j + 1;
  }
  return out;
}

// The parameters of file `f` that `take` accepts and that go over the
// line: a security code is never sent to a radio nor read back from it.
std::vector<int> sent_numbers(int f, const std::function<bool(const parameter &)> &take) {
  std::vector<int> out;
  each_parameter([&](parameter &p) {
    if (p.sg() == f && p.t() != t_secur && take(p)) out.push_back(p.num());
  });
  return out;
}

}  // namespace

// What the write would send, read, keep and give, on the standard output,
// a line each in the order the write does it: the identity read at the
// start, the reads of the backup and of the kept values, per file the word
// at radio address 600 (a file written within an access) and the file's
// parameters, the reads of --verify; then the kept parameters and the row
// of the identity table with its values. The port is not opened, the log
// and the ledger are left alone. For several ports the rows the next
// radios would take, for rows go to the radios as they answer.
int batch_job::dry_run(const std::vector<int> &files) {
  using take_fn = std::function<bool(const parameter &)>;
  auto line = [&](const std::string &what, int f, const std::vector<int> &numbers) {
    if (!numbers.empty())
      result(what + "\t" + printable(the_db.file_name(f)) + "\t" + std::to_string(numbers.size()) + "\t" +
             number_ranges(numbers));
  };
  const take_fn all = [](const parameter &) { return true; };
  const take_fn kept = [this](const parameter &p) { return contains(a_.keep, static_cast<int>(p.num())); };
  const take_fn identity = [this](const parameter &p) { return contains(a_.identity, static_cast<int>(p.num())); };
  std::vector<int> identity_files;
  each_parameter([&](parameter &p) {
    if (identity(p)) identity_files.push_back(p.sg());
  });
  std::sort(identity_files.begin(), identity_files.end());
  identity_files.erase(std::unique(identity_files.begin(), identity_files.end()), identity_files.end());
  for (int f : identity_files) line("identity", f, sent_numbers(f, identity));
  const bool backup = !a_.backup.empty();
  if (backup) result("read\t600");
  for (int f : files) line("read", f, sent_numbers(f, backup ? all : kept));
  if (a_.only_changed)
    for (int f : files) line("compare", f, sent_numbers(f, all));
  for (int f : files) {
    if (file_in_access(f, true)) result("word\t600\t" + std::to_string(the_db.outgoing_word()));
    // With --only-changed, at most these: those in which the radio differs.
    line("write", f, sent_numbers(f, all));
  }
  if (a_.verify)
    for (int f : files) line("verify", f, sent_numbers(f, all));
  for (int n : a_.keep) {
    std::string in;
    each_parameter([&](parameter &p) {
      if (p.num() == n && contains(files, static_cast<int>(p.sg())))
        in += std::string(in.empty() ? "" : ",") + par_db::extension(p.sg());
    });
    result("keep\t" + std::to_string(n) + "\t" + in);
  }
  if (!row_) return out_done;
  std::vector<const identity_table::row *> next = {row_};
  if (const std::size_t radios = dry_run_ports(); radios > 1 && a_.row == 0) {
    say(txt_rows_as_radios_answer);
    // The rows as the ledger's rules would give them one after the other
    // to radios that hold none.
    identity_ledger::view v;
    if (!ledger_view(v)) return out_failed;
    identity_ledger::request none;
    none.table = ledger_rows();
    while (next.size() < radios) {
      identity_ledger::row_state taken;
      taken.row = next.back()->number;
      taken.now = identity_ledger::state::claimed;
      v.rows.push_back(taken);
      const identity_ledger::decision d = identity_ledger::decide(none, v);
      if (d.kind != identity_ledger::how::fresh) break;
      next.push_back(table_.find(d.row));
    }
    if (next.size() < radios) say(txt_table_no_row_left, table_.path);
  }
  for (const identity_table::row *r : next) {
    result("row\t" + printable(table_.path) + "\t" + std::to_string(r->number) + "\t" + printable(r->label));
    for (std::size_t k = 0; k < table_.numbers.size(); ++k)
      result("value\t" + std::to_string(table_.numbers[k]) + "\t" + printable(console_text(r->cells[k], utf8_)));
  }
  return out_done;
}

// The ports a dry run is given: each pattern counts as the ports it
// matches now.
std::size_t batch_job::dry_run_ports() const {
  std::size_t n = 0;
  for (const std::string &p : a_.ports)
    n += platform::files::is_pattern(p) ? platform::expand_port_pattern(p, platform::environment::of_process()).size() : 1;
  return n;
}

// The row for the radio whose identity was just read, claimed under the
// ledger's lock: the one whose identity it holds (again, as a repeat), a
// kept one that never reached it, the one asked for by hand, or the next
// free one. Its values go in place of the set's.
int batch_job::claim_row(const std::vector<int> &files) {
  row_ = nullptr;
  identity_ledger::request q;
  q.table = ledger_rows();
  q.radio = identity_read_;
  q.identity = console_text(report_.identity, true);
  q.port = port_name();
  q.wanted = a_.row;
  q.reassign = a_.reassign;
  std::string why;
  if (!ledger_->claim(q, claim_, why)) {
    // Without its claim recorded, the port does not start.
    say(pool_ ? txt_pool_unreachable : txt_ledger_unwritable, why);
    return pool_ ? out_no_answer : out_failed;
  }
  if (claim_.kind == identity_ledger::how::refused) {
    say(claim_.text, claim_.detail);
    return out_failed;
  }
  if (claim_.kind == identity_ledger::how::none_left) {
    say(txt_table_no_row_left, table_.path);
    progress_.row(0, "");
    return out_failed;
  }
  row_ = table_.find(claim_.row);
  apply_identity_row(table_, *row_, files);
  report_.identity_row = table_.path + ":" + std::to_string(row_->number);
  report_.identity_label = row_->label;
  say(claim_.kind == identity_ledger::how::repeat ? txt_row_repeat : txt_table_row, row_name(*row_));
  progress_.row(row_->number, row_->label);
  return out_done;
}

// --compare --identities: the radio's own row, found by the identity just
// read as a write would find it (the ledger only read: nothing is claimed
// or recorded); its values go in place of the set's for the comparison. A
// radio that holds no row's identity has nothing to be compared with.
int batch_job::own_row(const std::vector<int> &files) {
  identity_ledger::view v;
  if (!ledger_view(v)) return out_failed;
  identity_ledger::request q;
  q.table = ledger_rows();
  q.radio = identity_read_;
  q.identity = console_text(report_.identity, true);
  q.port = port_name();
  const identity_ledger::decision d = identity_ledger::decide(q, v);
  if (d.kind == identity_ledger::how::refused) {
    say(d.text, d.detail);
    return out_failed;
  }
  const auto held = std::find_if(q.table.begin(), q.table.end(), [&](const identity_ledger::table_row &t) {
    return t.number == d.row && identity_ledger::holds_all(q.radio, t.identity);
  });
  if (d.kind != identity_ledger::how::repeat && held == q.table.end()) {
    say(txt_radio_holds_no_row, report_.identity.empty() ? "-" : report_.identity);
    return out_failed;
  }
  row_ = table_.find(d.row);
  apply_identity_row(table_, *row_, files);
  report_.identity_row = table_.path + ":" + std::to_string(row_->number);
  report_.identity_label = row_->label;
  say(txt_compared_with_row, row_name(*row_));
  progress_.row(row_->number, row_->label);
  return out_done;
}

// The ledger's last line for the row: the outcome, and the identity the
// radio holds after it. A row taken fresh goes back free when nothing of
// it was written; one the radio held before stays as it was.
int batch_job::settle_row(int outcome, const std::vector<int> &files) {
  const std::string before = console_text(report_.identity, true);
  std::string after = "?";  // written in part: what reached the radio is not known
  if (outcome == out_done || outcome == out_differences)
    after = console_text(identity_text(a_.identity, files), true);
  else if (tried_ == 0)
    after = before;
  std::string result = service_log::outcome_word(outcome);
  const bool fresh = claim_.kind == identity_ledger::how::fresh;
  if (outcome != out_done && tried_ == 0) result += fresh ? " released" : " unchanged";
  identity_ledger::entry e{row_->number, row_->label, port_name(), before, after, result,
                           console_text(table_.values_text(*row_), true)};
  std::string why;
  if (!ledger_->record(e, why)) {
    if (pool_) {
      std::string unkept;
      const bool kept = identity_pool::pending::keep_entry(a_.identities, station(), e, unkept);
      pool_missed(why, kept, unkept);
    } else {
      say(txt_ledger_unwritable, why);
    }
    return outcome == out_done ? out_failed : outcome;
  }
  if (outcome != out_done && tried_ == 0 && fresh)
    say(txt_row_given_back, std::to_string(row_->number));
  else if (outcome != out_done)
    say(txt_row_kept, std::to_string(row_->number));
  return outcome;
}

// --ledger TABLE --release N: a kept row given back by hand, so that the
// next radio may take it.
int batch_job::release_row() {
  std::string why;
  identity_ledger::decision d;
  const bool pooled = platform::pg::is_uri(a_.set);
  if (pooled) {
    if (int r = open_pool(a_.set); r != out_done) return r;
  }
  const auto store = pooled ? identity_pool::store(pool_, station()) : identity_ledger::file_store(a_.set);
  if (!store->release(a_.release, "(by hand)", d, why)) {
    say(pooled ? txt_pool_unreachable : txt_ledger_unwritable, why);
    return pooled ? out_no_answer : out_failed;
  }
  if (d.kind == identity_ledger::how::refused) {
    say(d.text, d.detail);
    return out_failed;
  }
  say(txt_row_released, std::to_string(a_.release));
  return out_done;
}

// --ledger: one line per row of the table (and of the ledger) with its
// state, then the counts; with --history the ledger's lines as stored.
int batch_job::show_ledger() {
  if (a_.release > 0) return release_row();
  // A pool keeps its lines with the station of each; a file, beside its
  // table.
  const bool pooled = platform::pg::is_uri(a_.set);
  const std::string path = pooled ? a_.set : identity_ledger::path_of(a_.set);
  std::string text, history;
  if (pooled) {
    if (int r = open_pool(a_.set); r != out_done) return r;
    std::string why;
    if (!identity_pool::ledger_lines(*pool_, text, history, why)) {
      say(txt_pool_unreachable, why);
      return out_no_answer;
    }
  } else {
    if (platform::files::file_exists(path) && !platform::files::read_file(path, text)) {
      say(txt_ledger_unreadable, path);
      return out_failed;
    }
    if (!platform::files::file_exists(path)) say(txt_no_ledger, path);
    history = text;
  }
  const identity_ledger::view v = identity_ledger::read(text);
  if (v.torn > 0) say(txt_torn_lines, path + ": " + std::to_string(v.torn));
  if (a_.ledger_history) {
    std::vector<std::string> lines;
    platform::files::line_reader in(history);
    for (std::string_view l; in.next(l);) lines.emplace_back(l);
    if (a_.json) {
      json_out::json doc = json_out::document("ledger");
      doc["table"] = a_.set;
      doc["ledger"] = path;
      const bool headed = !lines.empty() && lines[0].rfind("row\tlabel\t", 0) == 0;
      doc["lines"] = json_out::records(headed ? lines[0] : identity_ledger::header,
                                       std::vector<std::string>(lines.begin() + (headed ? 1 : 0), lines.end()));
      result(json_out::text(doc));
      return out_done;
    }
    // As stored: its fields keep their tabs; any other control character
    // (of a ledger edited by hand) a terminal would obey is shown as '?'.
    for (const std::string &l : lines) {
      std::string out;
      for (const std::string &f : tab_fields(l)) out += (out.empty() ? "" : "\t") + printable(f);
      result(out);
    }
    return out_done;
  }
  identity_table t;
  table_problem p;
  std::string why;
  if (pooled ? !identity_pool::read_table(*pool_, a_.set, t, p, why) : !read_identity_table(a_.set, t, p)) t.rows.clear();
  struct shown {
    int row;
    std::string label, values;
    const identity_ledger::row_state *s = nullptr;
  };
  std::vector<shown> rows;
  for (const auto &r : t.rows) {
    std::string values;
    for (std::size_t k = 0; k < t.numbers.size(); ++k)
      values += (values.empty() ? "" : ";") + std::to_string(t.numbers[k]) + "=" + console_text(r.cells[k], utf8_);
    rows.push_back({r.number, r.label, values, v.find(r.number)});
  }
  for (const auto &g : v.rows)
    if (std::none_of(rows.begin(), rows.end(), [&](const shown &r) { return r.row == g.row; }))
      rows.push_back({g.row, g.last.label, g.values, &g});
  int counts[5] = {};
  json_out::json list = json_out::json::array();
  for (const shown &r : rows) {
    const identity_ledger::state st = r.s ? r.s->now : identity_ledger::state::free;
    ++counts[static_cast<int>(st)];
    const std::string values = r.s && !r.s->values.empty() ? r.s->values : r.values;
    if (!a_.json) {
      result(std::to_string(r.row) + "\t" + printable(r.label) + "\t" + printable(values) + "\t" +
             identity_ledger::state_word(st) + "\t" + (r.s ? printable(r.s->last.port) : "-") + "\t" +
             (r.s ? printable(r.s->time) : "-"));
      continue;
    }
    json_out::json j = json_out::json::object();
    j["row"] = r.row;
    j["label"] = r.label;
    j["values"] = json_out::identity(values);
    j["state"] = identity_ledger::state_word(st);
    // A row never given and a claimed one that has not ended alike: what
    // no line gives is null.
    j["result"] = json_out::field("result", r.s ? r.s->last.result : "");
    j["time"] = json_out::field("time", r.s ? r.s->time : "");
    j["port"] = json_out::field("port", r.s ? r.s->last.port : "");
    j["identity_before"] = json_out::identity(r.s ? r.s->before : "");
    j["identity_after"] = json_out::identity(r.s ? r.s->after : "");
    j["lines"] = r.s ? r.s->lines : 0;
    list.push_back(std::move(j));
  }
  using identity_ledger::state;
  const state order[] = {state::done, state::kept, state::claimed, state::released, state::free};
  if (a_.json) {
    json_out::json doc = json_out::document("ledger");
    doc["table"] = a_.set;
    doc["ledger"] = path;
    doc["rows"] = std::move(list);
    json_out::json c = json_out::json::object();
    for (state s : order) c[identity_ledger::state_word(s)] = counts[static_cast<int>(s)];
    doc["counts"] = std::move(c);
    doc["torn"] = v.torn;
    result(json_out::text(doc));
    return out_done;
  }
  std::string line = "rows " + std::to_string(rows.size());
  for (state s : order)
    line += std::string(s == state::done ? ": " : ", ") + std::to_string(counts[static_cast<int>(s)]) + " " +
            identity_ledger::state_word(s);
  result(line);
  return out_done;
}
