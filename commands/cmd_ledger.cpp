// --ledger TABLE: one line per row of the identity table (and of its
// ledger) with its state, then the counts; with --history the ledger's
// lines as stored; with --release N a kept row given back by hand; and
// --ledger POOL --sync, which sends the pool what it did not get while it
// could not be reached.
#include <algorithm>

#include "platform/files.h"
#include "platform/pg_client.h"
#include "commands/command_context.h"
#include "commands/identity_claim.h"
#include "commands/identity_pool.h"
#include "texts/text_numbers.h"

namespace {

// A kept row given back by hand, so that the next radio may take it.
int release_row(command_context &c) {
  identity_claim claim(c);
  std::string why;
  identity_ledger::decision d;
  const bool pooled = platform::pg::is_uri(c.a.set);
  if (pooled) {
    if (int r = claim.open_pool(c.a.set); r != out_done) return r;
  }
  const auto store = pooled ? identity_pool::store(claim.pool(), claim.station()) : identity_ledger::file_store(c.a.set);
  if (!store->release(c.a.release, "(by hand)", d, why)) {
    c.out.say(pooled ? txt_pool_unreachable : txt_ledger_unwritable, why);
    return pooled ? out_no_answer : out_failed;
  }
  if (d.kind == identity_ledger::how::refused) {
    c.out.say(d.text, d.detail);
    return out_failed;
  }
  c.out.say(txt_row_released, std::to_string(c.a.release));
  return out_done;
}

int sync_pool(command_context &c) {
  identity_claim claim(c);
  if (int r = claim.open_pool(c.a.set); r != out_done) return r;
  int sent = 0, left = 0;
  std::string why;
  const bool ok = identity_pool::pending::sync(c.log, *claim.pool(), c.a.set, sent, left, why);
  c.out.say(txt_pool_synced, std::to_string(sent));
  if (left > 0) c.out.say(txt_pool_waiting, std::to_string(left) + " " + identity_pool::pending::path(c.log));
  if (!ok) {
    c.out.say(txt_pool_unreachable, why);
    return out_no_answer;
  }
  return out_done;
}

// The rows of the table `t` and those only the ledger `v` has.
std::vector<ledger_row> rows_of(const command_context &c, const identity_table &t, const identity_ledger::view &v) {
  std::vector<ledger_row> rows;
  for (const auto &r : t.rows) {
    ledger_row w;
    w.row = r.number;
    w.label = r.label;
    for (std::size_t k = 0; k < t.numbers.size(); ++k)
      w.values += (w.values.empty() ? "" : ";") + std::to_string(t.numbers[k]) + "=" +
                  console_text(r.cells[k], c.out.utf8());
    if (const identity_ledger::row_state *s = v.find(r.number)) {
      w.given = true;
      w.s = *s;
    }
    rows.push_back(std::move(w));
  }
  for (const auto &g : v.rows)
    if (std::none_of(rows.begin(), rows.end(), [&](const ledger_row &r) { return r.row == g.row; })) {
      ledger_row w;
      w.row = g.row;
      w.label = g.last.label;
      w.values = g.values;
      w.given = true;
      w.s = g;
      rows.push_back(std::move(w));
    }
  for (ledger_row &w : rows) w.now = w.given ? w.s.now : identity_ledger::state::free;
  return rows;
}

int show_ledger(command_context &c) {
  // A pool keeps its lines with the station of each; a file, beside its
  // table.
  const bool pooled = platform::pg::is_uri(c.a.set);
  ledger_result got;
  got.table = c.a.set;
  got.ledger = pooled ? c.a.set : identity_ledger::path_of(c.a.set);
  got.history = c.a.ledger_history;
  identity_claim claim(c);
  std::string text, history;
  if (pooled) {
    if (int r = claim.open_pool(c.a.set); r != out_done) return r;
    std::string why;
    if (!identity_pool::ledger_lines(*claim.pool(), text, history, why)) {
      c.out.say(txt_pool_unreachable, why);
      return out_no_answer;
    }
  } else {
    const std::string &path = got.ledger;
    if (platform::files::file_exists(path) && !platform::files::read_file(path, text)) {
      c.out.say(txt_ledger_unreadable, path);
      return out_failed;
    }
    if (!platform::files::file_exists(path)) c.out.say(txt_no_ledger, path);
    history = text;
  }
  const identity_ledger::view v = identity_ledger::read(text);
  got.torn = v.torn;
  if (v.torn > 0) c.out.say(txt_torn_lines, got.ledger + ": " + std::to_string(v.torn));
  if (got.history) {
    platform::files::line_reader in(history);
    for (std::string_view l; in.next(l);) got.lines.emplace_back(l);
  } else {
    identity_table t;
    table_problem p;
    std::string why;
    if (pooled ? !identity_pool::read_table(*claim.pool(), c.a.set, t, p, why) : !read_identity_table(c.a.set, t, p))
      t.rows.clear();
    got.rows = rows_of(c, t, v);
  }
  c.print->ledger(got);
  return out_done;
}

}  // namespace

int cmd_ledger(command_context &c) {
  if (c.a.sync) return sync_pool(c);
  if (c.a.release > 0) return release_row(c);
  return show_ledger(c);
}
