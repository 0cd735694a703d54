// The identity table's check, its row's claim and its settling, and the
// pool's connection.
#include "commands/identity_claim.h"

#include <algorithm>
#include <optional>

#include "engine/tran_eng.h"
#include "platform/host.h"
#include "platform/pg_client.h"
#include "platform/serial_ports.h"
#include "commands/identity_pool.h"
#include "commands/service_log.h"
#include "texts/qv_cfg.h"
#include "texts/text_numbers.h"

namespace {

std::string row_name(const identity_table::row &r) {
  return std::to_string(r.number) + (r.label.empty() ? "" : " (" + r.label + ")");
}

}  // namespace

std::string identity_claim::station() const {
  return c_.a.station.empty() ? platform::host_name() : c_.a.station;
}

int identity_claim::open_pool(const std::string &uri) {
  std::string why;
  // A password on the command line is one every user of the machine can
  // read: a mistake of usage, refused before anything is tried.
  if (platform::pg::has_password(uri, why)) {
    c_.out.say(txt_pool_unreachable, why);
    return out_failed;
  }
  pool_ = identity_pool::open(uri, why);
  if (pool_) return out_done;
  c_.out.say(txt_pool_unreachable, why);
  return out_no_answer;
}

void identity_claim::pool_missed(const std::string &why, bool kept, const std::string &lost) {
  c_.out.say(txt_pool_unreachable, why);
  if (kept)
    c_.out.say(txt_pool_not_recorded, identity_pool::pending::path(c_.log));
  else
    c_.out.say(txt_ledger_unwritable, lost);
}

std::string identity_claim::port_name() const {
  if (!c_.a.device.empty()) return c_.a.device;
  return the_eng.com_device(c_.a.port >= 0 ? c_.a.port : the_cfg.port_opt());
}

// The table's rows as the ledger's rules see them: their values, and
// those of the identity parameters, as the ledger keeps them.
std::vector<identity_ledger::table_row> identity_claim::ledger_rows() const {
  std::vector<identity_ledger::table_row> out;
  for (const identity_table::row &r : table_.rows) {
    identity_ledger::table_row t;
    t.number = r.number;
    t.where = table_.where(r);
    t.label = r.label;
    t.values = console_text(table_.values_text(r), true);
    for (std::size_t k = 0; k < table_.numbers.size(); ++k)
      if (contains(c_.a.identity, table_.numbers[k]))
        t.identity.emplace_back(table_.numbers[k], console_text(r.values[k], true));
    out.push_back(std::move(t));
  }
  return out;
}

bool identity_claim::ledger_view(identity_ledger::view &v) {
  std::string why;
  if (ledger_->rows(v, why)) return true;
  c_.out.say(txt_ledger_unreadable, why);
  return false;
}

// A given row that the table no longer has as the ledger has it (a row
// inserted before it, its cells cleared, a value changed) would put one
// identity into two radios: all is checked before any radio.
int identity_claim::check(const std::vector<int> &files, bool pick) {
  const batch_args &a = c_.a;
  table_problem p;
  if (platform::pg::is_uri(a.identities)) {
    // The pool's table: the server must answer before any port opens.
    if (int r = open_pool(a.identities); r != out_done) return r;
    std::string why;
    if (!identity_pool::read_table(*pool_, a.identities, table_, p, why) && !why.empty()) {
      c_.out.say(txt_pool_unreachable, why);
      return out_no_answer;
    }
    // Every transfer's log line goes to the pool too, for the log of every
    // station; a copy the pool cannot take waits for --sync.
    c_.listener.copy_records([this](const std::string &line) {
      std::string lost;
      if (identity_pool::log_line(*pool_, station(), line, lost, std::nullopt, std::nullopt)) return;
      std::string unkept;
      const bool kept = identity_pool::pending::keep_log(c_.log, c_.a.identities, station(), line, unkept);
      pool_missed(lost, kept, unkept);
    });
  } else {
    read_identity_table(a.identities, table_, p);
  }
  if (p.text != 0 || !check_identity_table(table_, a.keep, files, a.identity, p)) {
    c_.out.say(p.text, p.detail);
    return out_failed;
  }
  if (a.row > 0 && !table_.find(a.row)) {
    c_.out.say(txt_table_no_such_row, std::to_string(a.row));
    return out_failed;
  }
  ledger_ = pool_ ? identity_pool::store(pool_, station()) : identity_ledger::file_store(table_.path);
  identity_ledger::view v;
  if (!ledger_view(v)) return out_failed;
  if (v.torn > 0) c_.out.say(txt_torn_lines, identity_ledger::path_of(table_.path) + ": " + std::to_string(v.torn));
  int text = 0;
  std::string detail;
  if (!identity_ledger::check_table(ledger_rows(), a.identities, v, text, detail)) {
    c_.out.say(text, detail);
    return out_failed;
  }
  if (!pick) return out_done;
  // What a dry run names: the row asked for, or the next free one.
  if (a.row > 0) {
    row_ = table_.find(a.row);
    return out_done;
  }
  identity_ledger::request none;
  none.table = ledger_rows();
  const identity_ledger::decision d = identity_ledger::decide(none, v);
  row_ = d.kind == identity_ledger::how::fresh ? table_.find(d.row) : nullptr;
  if (a.dry_run && !row_) {
    c_.out.say(txt_table_no_row_left, table_.path);
    return out_failed;
  }
  return out_done;
}

std::vector<const identity_table::row *> identity_claim::next_rows(std::size_t radios) {
  std::vector<const identity_table::row *> next;
  if (!row_) return next;
  next.push_back(row_);
  if (radios <= 1 || c_.a.row != 0) return next;
  c_.out.say(txt_rows_as_radios_answer);
  // The rows as the ledger's rules would give them one after the other
  // to radios that hold none.
  identity_ledger::view v;
  if (!ledger_view(v)) return {};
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
  if (next.size() < radios) c_.out.say(txt_table_no_row_left, table_.path);
  return next;
}

// The row `number` taken for the radio: its values in place of the set's,
// in the report and on the board, said with text `said`.
void identity_claim::take_row(int number, const std::vector<int> &files, int said) {
  row_ = table_.find(number);
  apply_identity_row(table_, *row_, files);
  c_.report.identity_row = table_.path + ":" + std::to_string(row_->number);
  c_.report.identity_label = row_->label;
  c_.out.say(said, row_name(*row_));
  c_.progress.row(row_->number, row_->label);
}

// The one whose identity the radio holds (again, as a repeat), a kept one
// that never reached it, the one asked for by hand, or the next free one.
int identity_claim::claim(const std::vector<int> &files, const identity_ledger::number_values &radio) {
  row_ = nullptr;
  identity_ledger::request q;
  q.table = ledger_rows();
  q.radio = radio;
  q.identity = console_text(c_.report.identity, true);
  q.port = port_name();
  q.wanted = c_.a.row;
  q.reassign = c_.a.reassign;
  std::string why;
  if (!ledger_->claim(q, claim_, why)) {
    // Without its claim recorded, the port does not start.
    c_.out.say(pool_ ? txt_pool_unreachable : txt_ledger_unwritable, why);
    return pool_ ? out_no_answer : out_failed;
  }
  if (claim_.kind == identity_ledger::how::refused) {
    c_.out.say(claim_.text, claim_.detail);
    return out_failed;
  }
  if (claim_.kind == identity_ledger::how::none_left) {
    c_.out.say(txt_table_no_row_left, table_.path);
    c_.progress.row(0, "");
    return out_failed;
  }
  take_row(claim_.row, files, claim_.kind == identity_ledger::how::repeat ? txt_row_repeat : txt_table_row);
  return out_done;
}

// A radio that holds no row's identity has nothing to be compared with.
int identity_claim::own_row(const std::vector<int> &files, const identity_ledger::number_values &radio) {
  identity_ledger::view v;
  if (!ledger_view(v)) return out_failed;
  identity_ledger::request q;
  q.table = ledger_rows();
  q.radio = radio;
  q.identity = console_text(c_.report.identity, true);
  q.port = port_name();
  const identity_ledger::decision d = identity_ledger::decide(q, v);
  if (d.kind == identity_ledger::how::refused) {
    c_.out.say(d.text, d.detail);
    return out_failed;
  }
  const auto held = std::find_if(q.table.begin(), q.table.end(), [&](const identity_ledger::table_row &t) {
    return t.number == d.row && identity_ledger::holds_all(q.radio, t.identity);
  });
  if (d.kind != identity_ledger::how::repeat && held == q.table.end()) {
    c_.out.say(txt_radio_holds_no_row, c_.report.identity.empty() ? "-" : c_.report.identity);
    return out_failed;
  }
  take_row(d.row, files, txt_compared_with_row);
  return out_done;
}

// A row taken fresh goes back free when nothing of it was written; one the
// radio held before stays as it was.
int identity_claim::settle(int outcome, const std::vector<int> &files, int tried) {
  const std::string before = console_text(c_.report.identity, true);
  std::string after = "?";  // written in part: what reached the radio is not known
  if (outcome == out_done || outcome == out_differences)
    after = console_text(identity_text(c_.a.identity, files), true);
  else if (tried == 0)
    after = before;
  std::string result = service_log::outcome_word(outcome);
  const bool fresh = claim_.kind == identity_ledger::how::fresh;
  if (outcome != out_done && tried == 0) result += fresh ? " released" : " unchanged";
  identity_ledger::entry e{row_->number, row_->label, port_name(), before, after, result,
                           console_text(table_.values_text(*row_), true)};
  std::string why;
  if (!ledger_->record(e, why)) {
    if (pool_) {
      std::string unkept;
      const bool kept = identity_pool::pending::keep_entry(c_.log, c_.a.identities, station(), e, unkept);
      pool_missed(why, kept, unkept);
    } else {
      c_.out.say(txt_ledger_unwritable, why);
    }
    return outcome == out_done ? out_failed : outcome;
  }
  if (outcome != out_done && tried == 0 && fresh)
    c_.out.say(txt_row_given_back, std::to_string(row_->number));
  else if (outcome != out_done)
    c_.out.say(txt_row_kept, std::to_string(row_->number));
  return outcome;
}
