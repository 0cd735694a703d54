// The identity table's ledger: its lines, the rows' states they make, the
// rules that give a radio its row, and the file that keeps it.
#include "commands/identity_ledger.h"

#include <algorithm>
#include <ctime>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/tab_fields.h"
#include "commands/batch_progress.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

namespace identity_ledger {

const char *const header = "row\tlabel\ttime\tport\tidentity_before\tidentity_after\tresult\tvalues";

namespace {

// The columns of a line of an older program, before the values came.
constexpr std::size_t old_columns = 7, columns = 8;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool claim_word(std::string_view r) { return r == "claimed" || r == "repeat" || r == "reassigned"; }

// A line's result: a claim, a release by hand, or an outcome word with
// what became of the row after it.
bool known_result(std::string_view r) {
  if (claim_word(r) || r == "released") return true;
  for (std::string_view tail : {" released", " unchanged"})
    if (ends_with(r, tail)) r.remove_suffix(tail.size());
  for (const char *w : {"done", "no-answer", "stopped", "refused", "differences", "failed"})
    if (r == w) return true;
  return false;
}

// Whether the radio holds any of `row`'s identity values.
bool holds(const number_values &radio, const number_values &row) {
  for (const auto &[n, v] : row)
    for (const auto &[m, w] : radio)
      if (n == m && v == w && !v.empty()) return true;
  return false;
}

std::string now() { return service_log::iso_time(std::time(nullptr)); }

}  // namespace

// Radios fresh from the factory share their values, one of which a row
// may happen to have: holding a part is not holding the row.
bool holds_all(const number_values &radio, const number_values &row) {
  bool any = false;
  for (const auto &[n, v] : row)
    for (const auto &[m, w] : radio)
      if (n == m) {
        if (v != w) return false;
        any = true;
      }
  return any;
}

std::string path_of(const std::string &table) { return table + ".ledger"; }

number_values split_values(std::string_view text) {
  // A value may hold a ';' of its own (a text): a pair begins only where
  // a number and '=' follow.
  number_values out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto eq = text.find('=', at);
    if (eq == std::string_view::npos || !all_digits(text.substr(at, eq - at))) break;
    std::size_t end = eq + 1;
    for (;; ++end) {
      end = text.find(';', end);
      if (end == std::string_view::npos) break;
      const auto next_eq = text.find('=', end + 1);
      if (next_eq != std::string_view::npos && all_digits(text.substr(end + 1, next_eq - end - 1))) break;
    }
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    out.emplace_back(std::stoi(std::string(text.substr(at, eq - at))), std::string(text.substr(eq + 1, stop - eq - 1)));
    at = stop + 1;
  }
  return out;
}

std::string line(const entry &e, const std::string &time) {
  std::string out = std::to_string(e.row);
  // Fields that come from outside never hold a tab or a line end.
  for (const std::string &f : {e.label, time, e.port, e.before, e.after, e.result, e.values}) {
    out += '\t';
    out += printable(f);
  }
  return out;
}

const char *state_word(state s) {
  switch (s) {
    case state::free: return "free";
    case state::claimed: return "claimed";
    case state::done: return "done";
    case state::kept: return "kept";
    case state::released: return "released";
  }
  return "";
}

const row_state *view::find(int row) const {
  for (const row_state &s : rows)
    if (s.row == row) return &s;
  return nullptr;
}

view read(std::string_view text) {
  view out;
  // The state a row had before its latest claim: a write that changed
  // nothing in a radio that held the row leaves it so.
  std::vector<std::pair<int, state>> before_claim;
  platform::files::line_reader lines(text);
  bool first = true;
  for (std::string_view l; lines.next(l); first = false) {
    if (first && l.rfind("row\tlabel\t", 0) == 0) continue;
    if (l.empty()) continue;  // the line end given to a torn line
    std::vector<std::string> f = tab_fields(std::string(l));
    if ((f.size() != columns && f.size() != old_columns) || !all_digits(f[0]) || !service_log::is_iso_time(f[2]) ||
        !known_result(f[6])) {
      ++out.torn;
      continue;
    }
    f.resize(columns);
    const int row = std::stoi(f[0]);
    auto at = std::find_if(out.rows.begin(), out.rows.end(), [&](const row_state &s) { return s.row == row; });
    if (at == out.rows.end()) {
      at = out.rows.insert(out.rows.end(), row_state{});
      at->row = row;
      before_claim.emplace_back(row, state::free);
    }
    row_state &s = *at;
    state &prior = std::find_if(before_claim.begin(), before_claim.end(), [&](const auto &p) { return p.first == row; })->second;
    s.last = entry{row, f[1], f[3], f[4], f[5], f[6], f[7]};
    s.time = f[2];
    ++s.lines;
    if (!f[7].empty()) s.values = f[7];
    const std::string &r = f[6];
    if (claim_word(r)) {
      prior = s.now;
      s.now = state::claimed;
      continue;
    }
    if (ends_with(r, " unchanged")) {
      s.now = prior;
      continue;
    }
    s.now = r == "done" ? state::done : ends_with(r, "released") ? state::released : state::kept;
    s.before = f[4];
    s.after = f[5];
  }
  return out;
}

bool check_table(const std::vector<table_row> &table, const std::string &path, const view &v, int &text,
                 std::string &detail) {
  for (const row_state &s : v.rows) {
    if (!given(s.now)) continue;
    const auto at = std::find_if(table.begin(), table.end(), [&](const table_row &t) { return t.number == s.row; });
    const std::string record = "row " + std::to_string(s.row) + " (" + s.last.label + ") " + s.values + ", " +
                               state_word(s.now) + " on " + s.last.port + " " + s.time;
    if (at == table.end()) {
      text = txt_ledger_row_gone;
      detail = path + ": " + record;
      return false;
    }
    // A line of an older program has no values to compare.
    if (!s.values.empty() && at->values != s.values) {
      text = txt_ledger_row_differs;
      detail = at->where + ": " + at->values + "; the ledger: " + record;
      return false;
    }
  }
  return true;
}

decision decide(const request &r, const view &v) {
  decision d;
  auto now_of = [&](int row) {
    const row_state *s = v.find(row);
    return s ? s->now : state::free;
  };
  std::vector<const table_row *> held;
  for (const table_row &t : r.table)
    if (holds_all(r.radio, t.identity)) held.push_back(&t);
  auto refuse = [&](int text, std::string detail) {
    d.kind = how::refused;
    d.text = text;
    d.detail = std::move(detail);
    return d;
  };
  if (r.wanted > 0) {
    d.row = r.wanted;
    const bool holds_it = std::any_of(held.begin(), held.end(), [&](const table_row *t) { return t->number == r.wanted; });
    if (holds_it) {
      d.kind = how::repeat;
    } else if (given(now_of(r.wanted))) {
      const row_state &s = *v.find(r.wanted);
      if (!r.reassign)
        return refuse(txt_row_given_elsewhere, std::to_string(r.wanted) + ": " + state_word(s.now) + " on " +
                                                   s.last.port + " " + s.time + (s.after.empty() ? "" : ", " + s.after));
      d.kind = how::reassigned;
    } else {
      d.kind = how::fresh;
    }
    return d;
  }
  if (held.size() > 1) {
    std::string rows;
    for (const table_row *t : held) rows += (rows.empty() ? "" : ", ") + t->where;
    return refuse(txt_radio_holds_rows, rows);
  }
  if (held.size() == 1) {
    d.row = held[0]->number;
    d.kind = given(now_of(d.row)) ? how::repeat : how::fresh;
    // A row being written on another port now (or left so by a program
    // that died) waits: two radios alike would both take it.
    const row_state *s = v.find(d.row);
    if (s && s->now == state::claimed && s->last.port != r.port)
      return refuse(txt_row_given_elsewhere, std::to_string(d.row) + ": " + state_word(s->now) + " on " +
                                                 s->last.port + " " + s->time);
    return d;
  }
  // A kept row whose identity never reached its radio comes back to that
  // radio, known by its identity before the write.
  for (const table_row &t : r.table) {
    const row_state *s = v.find(t.number);
    if (s && s->now == state::kept && !s->after.empty() && s->after != "?" &&
        !holds(split_values(s->after), t.identity) && s->before == r.identity && !r.identity.empty()) {
      d.row = t.number;
      d.kind = how::repeat;
      return d;
    }
  }
  for (const table_row &t : r.table)
    if (!given(now_of(t.number))) {
      d.row = t.number;
      d.kind = how::fresh;
      return d;
    }
  return d;
}

entry claim_entry(const request &r, const decision &d) {
  const table_row &t = *std::find_if(r.table.begin(), r.table.end(), [&](const table_row &x) { return x.number == d.row; });
  const char *word = d.kind == how::repeat ? "repeat" : d.kind == how::reassigned ? "reassigned" : "claimed";
  return entry{d.row, t.label, r.port, r.identity, "", word, t.values};
}

decision release_entry(const view &v, int row, const std::string &who, entry &e) {
  const row_state *s = v.find(row);
  decision d;
  d.row = row;
  if (!s || (s->now != state::kept && s->now != state::claimed)) {
    d.kind = how::refused;
    d.text = txt_row_not_kept;
    d.detail = std::string(state_word(s ? s->now : state::free)) + ": " + std::to_string(row);
    return d;
  }
  d.kind = how::fresh;
  e = entry{row, s->last.label, who, s->before, s->after, "released", s->values};
  return d;
}

namespace {

class file_ledger : public store {
 public:
  explicit file_ledger(std::string table) : path_(path_of(table)) {}

  bool rows(view &out, std::string &why) override {
    std::string text;
    if (platform::files::file_exists(path_) && !platform::files::read_file(path_, text)) {
      why = path_ + ": cannot be read";
      return false;
    }
    out = read(text);
    return true;
  }

  bool claim(const request &r, decision &d, std::string &why) override {
    platform::files::locked_file f;
    std::string text;
    if (!open(f, text, why)) return false;
    d = decide(r, read(text));
    if (d.kind == how::refused || d.kind == how::none_left) return true;
    return append(f, text, claim_entry(r, d), why);
  }

  bool record(const entry &e, std::string &why) override {
    platform::files::locked_file f;
    std::string text;
    return open(f, text, why) && append(f, text, e, why);
  }

  bool release(int row, const std::string &who, decision &d, std::string &why) override {
    platform::files::locked_file f;
    std::string text;
    if (!open(f, text, why)) return false;
    entry e;
    d = release_entry(read(text), row, who, e);
    return d.kind == how::refused || append(f, text, e, why);
  }

 private:
  bool open(platform::files::locked_file &f, std::string &text, std::string &why) {
    return f.open(path_, std::string(header) + "\n", why) && f.read_all(text, why);
  }
  // A torn last line (a full disk) gets its line end first: the new line
  // never glues onto it.
  static bool append(platform::files::locked_file &f, const std::string &text, const entry &e, std::string &why) {
    const std::string start = !text.empty() && text.back() != '\n' ? "\n" : "";
    return f.append(start + line(e, now()) + "\n", why);
  }

  std::string path_;
};

}  // namespace

std::unique_ptr<store> file_store(const std::string &table) { return std::make_unique<file_ledger>(table); }

}  // namespace identity_ledger
