// --write with an identity table: the table checked before any radio is
// touched, a row claimed for the radio and its values put in place of the
// set's (only in what is sent: the set on disk stays as it is), the row
// given back when nothing of it was written; and --dry-run, which says what
// a write would do without opening the port; and --ledger, which shows
// which row went where.
#include <string>
#include <vector>

#include "link/radio/frame.h"
#include "platform/files.h"
#include "params/par_db.h"
#include "params/parameter.h"
#include "shell/commands/batch_job.h"
#include "shell/commands/identity_ledger.h"
#include "shell/texts/qv_cfg.h"
#include "shell/commands/service_log.h"
#include "shell/texts/text_numbers.h"

using namespace batch;

namespace {

std::string row_name(const identity_table::row &r) {
  return std::to_string(r.number) + (r.label.empty() ? "" : " (" + r.label + ")");
}

}  // namespace

std::string batch_job::port_name() const {
  if (!a_.device.empty()) return a_.device;
  return link_device(a_.port >= 0 ? a_.port : the_cfg.port_opt());
}

int batch_job::check_identities(const std::vector<int> &files) {
  table_problem p;
  if (!read_identity_table(a_.identities, table_, p) ||
      !check_identity_table(table_, a_.keep, files, a_.identity, p)) {
    say(p.text, p.detail);
    return out_failed;
  }
  if (a_.row > 0 && !table_.find(a_.row)) {
    say(txt_table_no_such_row, std::to_string(a_.row));
    return out_failed;
  }
  // A table used up ends the command here, before the radio.
  std::vector<int> rows;
  for (const auto &r : table_.rows) rows.push_back(r.number);
  int next = a_.row;
  std::string why;
  const bool ok = next != 0 || identity_ledger::next_free(table_.path, rows, next, why);
  return take_row(ok, next, why) ? out_done : out_failed;
}

bool batch_job::take_row(bool ok, int n, const std::string &why) {
  if (!ok) {
    say(txt_ledger_unwritable, why);
    return false;
  }
  if (n == 0) {
    say(txt_table_no_row_left, table_.path);
    return false;
  }
  row_ = table_.find(n);
  return true;
}

// What the write would send, keep and give, on the standard output; the
// port is not opened, the log and the ledger are left alone.
int batch_job::dry_run(const std::vector<int> &files) {
  for (int f : files) {
    int total = 0;
    each_parameter([&](parameter &p) { total += p.sg() == f ? 1 : 0; });
    result("write\t" + printable(the_db.file_name(f)) + "\t" + std::to_string(total));
  }
  for (int n : a_.keep) {
    std::string in;
    each_parameter([&](parameter &p) {
      if (p.num() == n && contains(files, static_cast<int>(p.sg())))
        in += std::string(in.empty() ? "" : ",") + par_db::extension(p.sg());
    });
    result("keep\t" + std::to_string(n) + "\t" + in);
  }
  if (row_) {
    result("row\t" + printable(table_.path) + "\t" + std::to_string(row_->number) + "\t" + printable(row_->label));
    for (std::size_t k = 0; k < table_.numbers.size(); ++k)
      result("value\t" + std::to_string(table_.numbers[k]) + "\t" + printable(console_text(row_->cells[k], utf8_)));
  }
  return out_done;
}

// The row, claimed under the ledger's lock: the one asked for by hand, or
// the first no radio has been given (another program may have taken the
// one found free by the check meanwhile).
int batch_job::claim_row(const std::vector<int> &files) {
  std::vector<int> rows;
  for (const auto &r : table_.rows) rows.push_back(r.number);
  int got = 0;
  std::string why;
  const std::string port = port_name();
  auto claim = [&](int n) {
    const identity_table::row &r = *table_.find(n);
    apply_identity_row(table_, r, files);
    return identity_ledger::entry{n, r.label, port, "", console_text(identity_text(a_.identity, files), true),
                                  "claimed"};
  };
  const bool ok = identity_ledger::claim(table_.path, rows, a_.row, claim, got, why);
  if (!take_row(ok, got, why)) return out_failed;
  report_.identity_row = table_.path + ":" + std::to_string(got);
  say(txt_table_row, row_name(*row_));
  return out_done;
}

// The radio's own values of the identity parameters of a file just read.
void batch_job::note_identity_before(int file) {
  if (!row_) return;
  for (int n : a_.identity) {
    const std::string text = identity_text({n}, {file});
    if (!text.empty()) before_.emplace_back(n, text);
  }
}

// The ledger's last line for the row: kept with the result once a
// parameter's write was begun, given back otherwise.
int batch_job::settle_row(int outcome, const std::vector<int> &files) {
  std::string before;
  for (int n : a_.identity)
    for (const auto &[m, text] : before_)
      if (m == n) {
        before += (before.empty() ? "" : ";") + text;
        break;
      }
  const bool give_back = outcome != out_done && tried_ == 0;
  std::string result = service_log::outcome_word(outcome);
  if (give_back) result += " released";
  identity_ledger::entry e{row_->number, row_->label, port_name(), console_text(before, true),
                           console_text(identity_text(a_.identity, files), true), result};
  std::string why;
  if (!identity_ledger::record(table_.path, e, why)) {
    say(txt_ledger_unwritable, why);
    return outcome == out_done ? out_failed : outcome;
  }
  if (give_back)
    say(txt_row_given_back, std::to_string(row_->number));
  else if (outcome != out_done)
    say(txt_row_kept, std::to_string(row_->number));
  return outcome;
}

// --ledger: the ledger as it is stored or, with --json, every row of the
// table (those it can read) and of the ledger with its latest state.
int batch_job::show_ledger() {
  const std::string path = identity_ledger::path_of(a_.set);
  std::string text;
  if (platform::files::file_exists(path) && !platform::files::read_file(path, text)) {
    say(txt_ledger_unreadable, path);
    return out_failed;
  }
  if (!platform::files::file_exists(path)) say(txt_no_ledger, path);
  if (!a_.json) {
    // As stored: its fields keep their tabs; any other control character
    // (of a ledger edited by hand) a terminal would obey is shown as '?'.
    platform::files::line_reader lines(text);
    for (std::string_view l; lines.next(l);) {
      std::string line;
      std::size_t at = 0;
      for (std::size_t tab; (tab = l.find('\t', at)) != std::string_view::npos; at = tab + 1)
        line += printable(std::string(l.substr(at, tab - at))) + "\t";
      result(line + printable(std::string(l.substr(at))));
    }
    return out_done;
  }
  const std::vector<identity_ledger::row_state> given = identity_ledger::latest(text);
  identity_table t;
  table_problem p;
  if (!read_identity_table(a_.set, t, p)) t.rows.clear();
  auto entry = [](int row, const std::string &label) {
    json_out::json r = json_out::json::object();
    r["row"] = row;
    r["label"] = label;
    r["state"] = "free";
    for (const char *k : {"result", "time", "port", "identity_before", "identity_after"}) r[k] = nullptr;
    r["lines"] = 0;
    return r;
  };
  json_out::json rows = json_out::json::array();
  for (const auto &r : t.rows) rows.push_back(entry(r.number, r.label));
  for (const auto &g : given) {
    auto at = std::find_if(rows.begin(), rows.end(), [&](const json_out::json &r) { return r["row"] == g.last.row; });
    if (at == rows.end()) at = rows.insert(rows.end(), entry(g.last.row, g.last.label));
    json_out::json &r = *at;
    r["state"] = identity_ledger::state_of(g.last.result);
    r["result"] = g.last.result;
    r["time"] = g.time;
    r["port"] = g.last.port;
    r["identity_before"] = g.last.before;
    r["identity_after"] = g.last.after;
    r["lines"] = g.lines;
  }
  json_out::json doc = json_out::document("ledger");
  doc["table"] = a_.set;
  doc["ledger"] = path;
  doc["rows"] = std::move(rows);
  result(json_out::text(doc));
  return out_done;
}
