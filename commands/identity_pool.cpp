// The identity pool in PostgreSQL: its schema, the table loaded into it,
// and the ledger's store over it. Each call is one transaction; a claim
// locks the rows the radio could get (the ones whose identity it holds, a
// kept one it may come back to, the one asked for) and the first free row
// no other station has locked, then decides by the ledger's rules over the
// lines of just those rows.
#include "commands/identity_pool.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/pg_client.h"
#include "platform/tab_fields.h"
#include "commands/batch_progress.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

namespace identity_pool {

namespace {

using platform::pg::connection;
using platform::pg::result;
using platform::pg::value;
namespace ledger = identity_ledger;

// One lock serialises what changes the schema and what loads rows, so that
// stations starting at once never make a table twice.
constexpr const char *schema_lock = "SELECT pg_advisory_xact_lock(2718281828)";

constexpr const char *schema = R"(
CREATE TABLE IF NOT EXISTS quor_pool_schema (version int PRIMARY KEY);
CREATE TABLE IF NOT EXISTS quor_pool_table (
  only_one boolean PRIMARY KEY DEFAULT true CHECK (only_one),
  columns jsonb NOT NULL,
  identity jsonb NOT NULL);
CREATE TABLE IF NOT EXISTS quor_pool_rows (
  row_number int PRIMARY KEY CHECK (row_number > 0),
  label text NOT NULL,
  cells jsonb NOT NULL,
  vals text NOT NULL,
  source text NOT NULL,
  state text NOT NULL DEFAULT 'free' CHECK (state IN ('free', 'claimed', 'done', 'kept', 'released')),
  holder_before text NOT NULL DEFAULT '',
  holder_after text NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS quor_pool_identity (
  row_number int NOT NULL REFERENCES quor_pool_rows,
  parameter int NOT NULL,
  value text NOT NULL CHECK (value <> ''),
  PRIMARY KEY (row_number, parameter));
CREATE UNIQUE INDEX IF NOT EXISTS quor_pool_identity_once ON quor_pool_identity (parameter, value);
CREATE TABLE IF NOT EXISTS quor_pool_events (
  id bigserial PRIMARY KEY,
  row_number int NOT NULL REFERENCES quor_pool_rows,
  at timestamptz NOT NULL DEFAULT now(),
  station text NOT NULL,
  label text NOT NULL,
  port text NOT NULL,
  before text NOT NULL,
  after text NOT NULL,
  result text NOT NULL,
  vals text NOT NULL,
  origin text UNIQUE);
CREATE INDEX IF NOT EXISTS quor_pool_events_row ON quor_pool_events (row_number, id);
CREATE TABLE IF NOT EXISTS quor_service_log (
  id bigserial PRIMARY KEY,
  station text NOT NULL,
  at timestamptz NOT NULL DEFAULT now(),
  line text NOT NULL,
  origin text UNIQUE);
)";

bool failed(const result &r, std::string &why) {
  if (r.ok) return false;
  why = r.error;
  return true;
}

// A transaction: rolled back unless committed.
class transaction {
 public:
  explicit transaction(connection &c) : c_(c) {}
  ~transaction() {
    if (open_) c_.exec("ROLLBACK");
  }
  transaction(const transaction &) = delete;
  transaction &operator=(const transaction &) = delete;
  bool begin(std::string &why) { return open_ = !failed(c_.exec("BEGIN"), why); }
  bool commit(std::string &why) {
    open_ = false;
    return !failed(c_.exec("COMMIT"), why);
  }

 private:
  connection &c_;
  bool open_ = false;
};

std::string utf8_of(const std::string &cp437) { return console_text(cp437, true); }


const std::string &text_of(const value &v) {
  static const std::string none;
  return v ? *v : none;
}

// The events of the rows `rows` (all when empty) as the ledger's lines;
// with `stations`, the same each with its station.
bool lines_of(connection &c, const std::vector<int> &rows, std::string &text, std::string &why,
              std::string *stations = nullptr) {
  std::string sql =
      "SELECT row_number, label, extract(epoch FROM at)::bigint, port, before, after, result, vals, station "
      "FROM quor_pool_events";
  std::vector<value> params;
  if (!rows.empty()) {
    std::string list;
    for (int r : rows) list += (list.empty() ? "" : ",") + std::to_string(r);
    sql += " WHERE row_number = ANY($1::int[])";
    params.push_back("{" + list + "}");
  }
  const result r = c.exec(sql + " ORDER BY id", params);
  if (failed(r, why)) return false;
  text.clear();
  for (const auto &f : r.rows) {
    ledger::entry e{std::stoi(text_of(f[0])), text_of(f[1]), text_of(f[3]), text_of(f[4]),
                    text_of(f[5]),         text_of(f[6]), text_of(f[7])};
    const std::string l = ledger::line(e, service_log::iso_time(static_cast<std::time_t>(std::stoll(text_of(f[2])))));
    text += l + "\n";
    if (stations) *stations += l + "\t" + printable(text_of(f[8])) + "\n";
  }
  return true;
}

// Appends `e` to the row's events and sets the row's state to what its
// lines now make of it.
// A line kept while the pool could not be reached comes with its own time
// and a name of its own (`origin`), so that sending it twice adds it once.
bool append(connection &c, const std::string &station, const ledger::entry &e, std::string &why,
            const value &origin = std::nullopt, const value &epoch = std::nullopt) {
  const result ins = c.exec(
      "INSERT INTO quor_pool_events (row_number, station, label, port, before, after, result, vals, origin, at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, coalesce(to_timestamp($10::bigint), now())) "
      "ON CONFLICT (origin) DO NOTHING",
      {std::to_string(e.row), station, e.label, e.port, e.before, e.after, e.result, e.values, origin, epoch});
  if (failed(ins, why)) return false;
  if (ins.affected == 0) return true;  // sent before
  std::string text;
  if (!lines_of(c, {e.row}, text, why)) return false;
  const ledger::view v = ledger::read(text);
  const ledger::row_state *s = v.find(e.row);
  if (!s) {
    why = "the pool lost the line of row " + std::to_string(e.row);
    return false;
  }
  const result u = c.exec("UPDATE quor_pool_rows SET state = $2, holder_before = $3, holder_after = $4 "
                          "WHERE row_number = $1",
                          {std::to_string(e.row), ledger::state_word(s->now), s->before, s->after});
  if (failed(u, why)) return false;
  if (u.affected != 1) {
    why = "the pool has no row " + std::to_string(e.row);
    return false;
  }
  return true;
}

// Locks row `row` for the rest of the transaction.
bool lock_row(connection &c, int row, std::string &why) {
  return !failed(c.exec("SELECT 1 FROM quor_pool_rows WHERE row_number = $1 FOR UPDATE", {std::to_string(row)}), why);
}

// The end of a write recorded in a transaction of its own.
bool recorded(connection &c, const std::string &station, const ledger::entry &e, std::string &why,
              const value &origin = std::nullopt, const value &epoch = std::nullopt) {
  transaction t(c);
  return t.begin(why) && lock_row(c, e.row, why) && append(c, station, e, why, origin, epoch) && t.commit(why);
}

// The rows of `sql` (one number a line).
bool numbers(connection &c, const std::string &sql, const std::vector<value> &params, std::vector<int> &out,
             std::string &why) {
  const result r = c.exec(sql, params);
  if (failed(r, why)) return false;
  for (const auto &f : r.rows)
    if (f[0]) out.push_back(std::stoi(*f[0]));
  return true;
}

std::string int_array(const std::vector<int> &v) {
  std::string out;
  for (int n : v) out += (out.empty() ? "" : ",") + std::to_string(n);
  return "{" + out + "}";
}

class pool_store final : public ledger::store {
 public:
  pool_store(std::shared_ptr<connection> c, std::string station) : c_(std::move(c)), station_(std::move(station)) {}

  bool rows(ledger::view &out, std::string &why) override {
    std::string text;
    if (!lines_of(*c_, {}, text, why)) return false;
    out = ledger::read(text);
    return true;
  }

  bool claim(const ledger::request &r, ledger::decision &d, std::string &why) override {
    transaction t(*c_);
    if (!t.begin(why)) return false;
    // The rows the radio may have a claim on, locked in their order.
    std::vector<int> mine;
    for (const auto &[n, v] : r.radio)
      if (!v.empty() &&
          !numbers(*c_, "SELECT row_number FROM quor_pool_identity WHERE parameter = $1 AND value = $2",
                   {std::to_string(n), v}, mine, why))
        return false;
    if (!r.identity.empty() &&
        !numbers(*c_, "SELECT row_number FROM quor_pool_rows WHERE state = 'kept' AND holder_before = $1",
                 {r.identity}, mine, why))
      return false;
    if (r.wanted > 0) mine.push_back(r.wanted);
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    std::vector<int> locked;
    if (!numbers(*c_, "SELECT row_number FROM quor_pool_rows WHERE row_number = ANY($1::int[]) "
                      "ORDER BY row_number FOR UPDATE",
                 {int_array(mine)}, locked, why))
      return false;
    // The first free row that no other station holds locked at this moment.
    if (!numbers(*c_, "SELECT row_number FROM quor_pool_rows WHERE state IN ('free', 'released') "
                      "AND NOT row_number = ANY($1::int[]) ORDER BY row_number LIMIT 1 FOR UPDATE SKIP LOCKED",
                 {int_array(mine)}, locked, why))
      return false;
    std::string text;
    if (!lines_of(*c_, locked, text, why)) return false;
    ledger::request just = r;
    just.table.clear();
    for (const auto &row : r.table)
      if (std::find(locked.begin(), locked.end(), row.number) != locked.end()) just.table.push_back(row);
    d = ledger::decide(just, ledger::read(text));
    if (d.kind == ledger::how::refused || d.kind == ledger::how::none_left) return t.commit(why);
    if (!append(*c_, station_, ledger::claim_entry(just, d), why)) return false;
    return t.commit(why);
  }

  bool record(const ledger::entry &e, std::string &why) override { return recorded(*c_, station_, e, why); }

  bool release(int row, const std::string &who, ledger::decision &d, std::string &why) override {
    transaction t(*c_);
    std::string text;
    if (!t.begin(why) || !lock_row(*c_, row, why) || !lines_of(*c_, {row}, text, why))
      return false;
    ledger::entry e;
    d = ledger::release_entry(ledger::read(text), row, who, e);
    if (d.kind == ledger::how::refused) return t.commit(why);
    return append(*c_, station_, e, why) && t.commit(why);
  }

 private:
  std::shared_ptr<connection> c_;
  std::string station_;
};

}  // namespace

std::shared_ptr<connection> open(const std::string &conninfo, std::string &why) {
  std::shared_ptr<connection> c = connection::open(conninfo, 10, why);
  if (!c) return nullptr;
  transaction t(*c);
  if (!t.begin(why) || failed(c->exec(schema_lock), why) || failed(c->exec_script(schema), why)) return nullptr;
  const result v = c->exec("SELECT coalesce(max(version), 0) FROM quor_pool_schema");
  if (failed(v, why)) return nullptr;
  const int version = std::stoi(text_of(v.rows.at(0).at(0)));
  if (version > schema_version) {
    why = "the pool's schema is of version " + std::to_string(version) + ", newer than this program's " +
          std::to_string(schema_version);
    return nullptr;
  }
  if (version == 0 &&
      failed(c->exec("INSERT INTO quor_pool_schema (version) VALUES ($1)", {std::to_string(schema_version)}), why))
    return nullptr;
  if (!t.commit(why)) return nullptr;
  return c;
}

bool read_table(connection &c, const std::string &name, identity_table &t, table_problem &p, std::string &why) {
  const result head = c.exec("SELECT columns::text FROM quor_pool_table");
  if (failed(head, why)) return false;
  t = identity_table{};
  t.path = name;
  if (head.rows.empty()) {
    p.text = txt_pool_empty;
    p.detail = name;
    return false;
  }
  for (const auto &n : nlohmann::json::parse(text_of(head.rows[0][0]))) t.numbers.push_back(n.get<int>());
  const result rows = c.exec("SELECT row_number, label, cells::text FROM quor_pool_rows ORDER BY row_number");
  if (failed(rows, why)) return false;
  for (const auto &f : rows.rows) {
    identity_table::row r;
    r.number = r.line = std::stoi(text_of(f[0]));
    r.label = text_of(f[1]);
    for (const auto &cell : nlohmann::json::parse(text_of(f[2]))) {
      std::string cp;
      if (!to_cp437(cell.get<std::string>(), cp)) {
        p.text = txt_table_bad_value;
        p.detail = t.where(r);
        return false;
      }
      r.cells.push_back(std::move(cp));
    }
    r.cells.resize(t.numbers.size());
    t.rows.push_back(std::move(r));
  }
  return true;
}

bool load(connection &c, const identity_table &t, const std::vector<int> &identity, int &added_first,
          int &added_last, table_problem &p, std::string &why) {
  transaction tr(c);
  if (!tr.begin(why) || failed(c.exec(schema_lock), why)) return false;
  nlohmann::json columns = t.numbers, ids = nlohmann::json::array();
  for (int n : t.numbers)
    if (std::find(identity.begin(), identity.end(), n) != identity.end()) ids.push_back(n);
  const result head = c.exec("SELECT columns::text, identity::text FROM quor_pool_table");
  if (failed(head, why)) return false;
  if (head.rows.empty()) {
    if (failed(c.exec("INSERT INTO quor_pool_table (columns, identity) VALUES ($1::jsonb, $2::jsonb)",
                      {columns.dump(), ids.dump()}),
               why))
      return false;
  } else if (nlohmann::json::parse(text_of(head.rows[0][0])) != columns ||
             nlohmann::json::parse(text_of(head.rows[0][1])) != ids) {
    p.text = txt_pool_other_columns;
    p.detail = t.path + ": " + columns.dump() + "; the pool: " + text_of(head.rows[0][0]);
    return false;
  }
  const result last = c.exec("SELECT coalesce(max(row_number), 0) FROM quor_pool_rows");
  if (failed(last, why)) return false;
  int next = std::stoi(text_of(last.rows.at(0).at(0))) + 1;
  added_first = next;
  added_last = next - 1;
  for (const identity_table::row &r : t.rows) {
    nlohmann::json cells = nlohmann::json::array();
    for (const std::string &cell : r.cells) cells.push_back(utf8_of(cell));
    if (failed(c.exec("INSERT INTO quor_pool_rows (row_number, label, cells, vals, source) "
                      "VALUES ($1, $2, $3::jsonb, $4, $5)",
                      {std::to_string(next), r.label, cells.dump(), utf8_of(t.values_text(r)), t.where(r)}),
               why))
      return false;
    for (std::size_t k = 0; k < t.numbers.size(); ++k) {
      if (std::find(identity.begin(), identity.end(), t.numbers[k]) == identity.end() || r.values[k].empty()) continue;
      const std::string v = utf8_of(r.values[k]);
      const result held = c.exec("SELECT row_number FROM quor_pool_identity WHERE parameter = $1 AND value = $2",
                                 {std::to_string(t.numbers[k]), v});
      if (failed(held, why)) return false;
      if (!held.rows.empty()) {
        p.text = txt_table_twice;
        p.detail = t.where(r) + ": " + std::to_string(t.numbers[k]) + "=" + v + "; the pool's row " +
                   text_of(held.rows[0][0]);
        return false;
      }
      if (failed(c.exec("INSERT INTO quor_pool_identity (row_number, parameter, value) VALUES ($1, $2, $3)",
                        {std::to_string(next), std::to_string(t.numbers[k]), v}),
                 why))
        return false;
    }
    added_last = next++;
  }
  return tr.commit(why);
}

bool ledger_lines(connection &c, std::string &text, std::string &history, std::string &why) {
  history = std::string(ledger::header) + "\tstation\n";
  return lines_of(c, {}, text, why, &history);
}

std::unique_ptr<ledger::store> store(std::shared_ptr<connection> c, std::string station) {
  return std::make_unique<pool_store>(std::move(c), std::move(station));
}

bool log_line(connection &c, const std::string &station, const std::string &line, std::string &why,
              const value &origin, const value &epoch) {
  return !failed(c.exec("INSERT INTO quor_service_log (station, line, origin, at) "
                        "VALUES ($1, $2, $3, coalesce(to_timestamp($4::bigint), now())) ON CONFLICT (origin) DO NOTHING",
                        {station, line, origin, epoch}),
                 why);
}

bool log_tail(connection &c, std::size_t n, std::vector<std::pair<std::string, std::string>> &out, std::string &why) {
  const result r = c.exec(
      "SELECT station, line FROM (SELECT id, station, line FROM quor_service_log ORDER BY id DESC LIMIT $1) last "
      "ORDER BY id",
      {std::to_string(n)});
  if (failed(r, why)) return false;
  out.clear();
  for (const auto &f : r.rows) out.emplace_back(text_of(f[0]), text_of(f[1]));
  return true;
}

namespace pending {

namespace {

const char *const header = "id\tkind\tpool\tstation\ttime\tline";

std::string new_id() {
  static int count = 0;
  return std::to_string(std::time(nullptr)) + "-" + std::to_string(platform::process_id()) + "-" +
         std::to_string(++count);
}

bool keep(const service_log::place &log, const std::string &pool, const std::string &station, const std::string &kind,
          const std::string &line, std::string &why) {
  const std::string at = path(log);
  if (at.empty()) {
    why = "no place for the service log";
    return false;
  }
  return platform::files::append_record(at, std::string(header) + "\n",
                                        new_id() + "\t" + kind + "\t" + printable(pool) + "\t" + printable(station) +
                                            "\t" + std::to_string(std::time(nullptr)) + "\t" + line + "\n",
                                        why);
}

bool digits(const std::string &s) {
  return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A line of the file that can be sent: its time a number, and a ledger
// line with all its fields and its row a number. A line torn by a full
// disk, or changed by hand, is passed over.
bool whole(const std::vector<std::string> &w) {
  if (w.size() < 6 || !digits(w[4])) return false;
  if (w[1] == "log") return true;
  return w[1] == "ledger" && w.size() == 13 && digits(w[5]) && w[5].size() <= 9;
}

}  // namespace

std::string path(const service_log::place &log) {
  const auto slash = log.file.rfind('/');
  return slash == std::string::npos ? std::string() : log.file.substr(0, slash + 1) + "pool-pending";
}

bool keep_entry(const service_log::place &log, const std::string &pool, const std::string &station,
                const ledger::entry &e, std::string &why) {
  return keep(log, pool, station, "ledger", ledger::line(e, ""), why);
}

bool keep_log(const service_log::place &log, const std::string &pool, const std::string &station,
              const std::string &line, std::string &why) {
  return keep(log, pool, station, "log", line, why);
}

bool sync(const service_log::place &log, connection &c, const std::string &pool, int &sent, int &left,
          std::string &why) {
  sent = left = 0;
  const std::string at = path(log);
  if (at.empty() || !platform::files::file_exists(at)) return true;
  platform::files::locked_file f;
  std::string text;
  if (!f.open(at, std::string(header) + "\n", why) || !f.read_all(text, why)) return false;
  // A last line torn by a full disk gets its line end before the marks.
  std::string start = !text.empty() && text.back() != '\n' ? "\n" : "";
  std::vector<std::string> done;
  std::vector<std::vector<std::string>> waiting;
  platform::files::line_reader lines(text);
  for (std::string_view l; lines.next(l);) {
    std::vector<std::string> fields = tab_fields(std::string(l));
    if (fields.size() == 2 && fields[1] == "sent")
      done.push_back(fields[0]);
    else if (whole(fields))
      waiting.push_back(std::move(fields));
  }
  for (const auto &w : waiting) {
    if (std::find(done.begin(), done.end(), w[0]) != done.end()) continue;
    if (w[2] != printable(pool)) {
      ++left;
      continue;
    }
    const std::string origin = w[3] + ":" + w[0];
    bool ok = false;
    if (w[1] == "log") {
      std::string line;
      for (std::size_t k = 5; k < w.size(); ++k) line += (k > 5 ? "\t" : "") + w[k];
      ok = log_line(c, w[3], line, why, origin, w[4]);
    } else {
      ok = recorded(c, w[3], ledger::entry{std::stoi(w[5]), w[6], w[8], w[9], w[10], w[11], w[12]}, why, origin, w[4]);
    }
    if (!ok || !f.append(start + w[0] + "\tsent\n", why)) {
      left += 1;
      return false;
    }
    start.clear();
    ++sent;
  }
  return true;
}

}  // namespace pending

}  // namespace identity_pool
