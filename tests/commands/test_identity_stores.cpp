// The rules that give a radio its row, run from one table of cases on
// both places a ledger is kept: the file beside the table and the pool in
// a PostgreSQL server of the test's own. Each case is a day of claims,
// ends of writes and releases; each store must decide every step alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pg_client.h"
#include "commands/identity_ledger.h"
#include "commands/identity_pool.h"
#include "commands/identity_table.h"
#include "tests/support/pg_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ledger = identity_ledger;
using ledger::how;

// Four rows, each known by its own number (20) and its call number (716).
identity_table four_rows() {
  identity_table t;
  t.path = "radios.csv";
  t.numbers = {20, 716};
  for (int n = 1; n <= 4; ++n) {
    identity_table::row r;
    r.number = n;
    r.line = n + 1;
    r.label = "Van " + std::to_string(n);
    r.cells = {"12 120" + std::to_string(n), "12 300" + std::to_string(n)};
    r.values = r.cells;
    t.rows.push_back(r);
  }
  return t;
}

std::vector<ledger::table_row> rules_rows(const identity_table &t) {
  std::vector<ledger::table_row> out;
  for (const auto &r : t.rows) {
    ledger::table_row x;
    x.number = r.number;
    x.where = t.where(r);
    x.label = r.label;
    x.values = t.values_text(r);
    for (std::size_t k = 0; k < t.numbers.size(); ++k) x.identity.emplace_back(t.numbers[k], r.values[k]);
    out.push_back(std::move(x));
  }
  return out;
}

// A radio's identity as read: "20=12 1201;716=12 3001".
std::string own(int n) { return "20=12 120" + std::to_string(n) + ";716=12 300" + std::to_string(n); }
const std::string blank = "20=12 345;716=12 2001";  // a radio of no row
const std::string other = "20=12 346;716=12 2002";  // another one

enum class op { claim, end, release };
struct step {
  op what;
  std::string radio;  // claim: its identity; end: the identity after the write
  int row = 0;        // claim: --row; end, release: the row
  bool reassign = false;
  std::string result;  // end: the outcome word
  how want = how::fresh;
  int want_row = 0;
};
struct day {
  const char *what;
  std::vector<step> steps;
};

const day days[] = {
    {"new radios take the free rows in order",
     {{op::claim, blank, 0, false, "", how::fresh, 1},
      {op::end, own(1), 1, false, "done"},
      {op::claim, other, 0, false, "", how::fresh, 2}}},
    {"a radio that holds a given row gets it again",
     {{op::claim, blank, 0, false, "", how::fresh, 1},
      {op::end, own(1), 1, false, "done"},
      {op::claim, own(1), 0, false, "", how::repeat, 1},
      {op::end, own(1), 1, false, "done"},
      {op::claim, other, 0, false, "", how::fresh, 2}}},
    {"a radio that holds a free row's identity takes that row",
     {{op::claim, own(3), 0, false, "", how::fresh, 3}, {op::claim, blank, 0, false, "", how::fresh, 1}}},
    {"another radio's row by hand only with --reassign",
     {{op::claim, blank, 0, false, "", how::fresh, 1},
      {op::end, own(1), 1, false, "done"},
      {op::claim, other, 1, false, "", how::refused, 1},
      {op::claim, other, 1, true, "", how::reassigned, 1}}},
    {"a row kept by a failed write comes back to its radio",
     {{op::claim, blank, 0, false, "", how::fresh, 1},
      {op::end, blank, 1, false, "no-answer"},
      {op::claim, other, 0, false, "", how::fresh, 2},
      {op::end, own(2), 2, false, "done"},
      {op::claim, blank, 0, false, "", how::repeat, 1}}},
    {"a kept row given back by hand goes to the next radio",
     {{op::claim, blank, 0, false, "", how::fresh, 1},
      {op::end, "?", 1, false, "stopped"},
      {op::release, "", 2, false, "", how::refused, 2},
      {op::release, "", 1, false, "", how::fresh, 1},
      {op::claim, other, 0, false, "", how::fresh, 1}}},
    {"a radio holding parts of two rows holds neither, and a used-up table gives none",
     {{op::claim, "20=12 1201;716=12 3002", 0, false, "", how::fresh, 1},
      {op::claim, "20=2", 0, false, "", how::fresh, 2},
      {op::claim, "20=3", 0, false, "", how::fresh, 3},
      {op::claim, "20=4", 0, false, "", how::fresh, 4},
      {op::claim, "20=5", 0, false, "", how::none_left, 0}}},
};

// The two places, each made anew for a day.
struct place {
  virtual ~place() = default;
  virtual std::unique_ptr<ledger::store> fresh() = 0;
};

struct file_place : place {
  std::unique_ptr<temp_dir> dir;
  std::unique_ptr<ledger::store> fresh() override {
    dir = std::make_unique<temp_dir>();
    return ledger::file_store(*dir / "radios.csv");
  }
};

struct pool_place : place {
  pg_server server;
  std::unique_ptr<ledger::store> fresh() override {
    std::string why;
    auto c = identity_pool::open(server.uri(), why);
    EXPECT_NE(c, nullptr) << why;
    if (!c) return nullptr;
    EXPECT_TRUE(c->exec("TRUNCATE quor_pool_events, quor_pool_identity, quor_pool_rows, quor_pool_table").ok);
    int first = 0, last = 0;
    table_problem p;
    EXPECT_TRUE(identity_pool::load(*c, four_rows(), {20, 716}, first, last, p, why)) << why << p.detail;
    EXPECT_EQ(last, 4);
    return identity_pool::store(c, "station");
  }
};

void run_days(place &where) {
  const identity_table t = four_rows();
  const auto rows = rules_rows(t);
  for (const day &d : days) {
    SCOPED_TRACE(d.what);
    auto store = where.fresh();
    ASSERT_NE(store, nullptr);
    std::string before;  // the identity the last claim read
    int n = 0;
    for (const step &s : d.steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      std::string why;
      ledger::decision got;
      if (s.what == op::claim) {
        ledger::request q;
        q.table = rows;
        q.radio = ledger::split_values(s.radio);
        q.identity = before = s.radio;
        q.port = "p" + std::to_string(n);
        q.wanted = s.row;
        q.reassign = s.reassign;
        ASSERT_TRUE(store->claim(q, got, why)) << why;
      } else if (s.what == op::release) {
        ASSERT_TRUE(store->release(s.row, "(by hand)", got, why)) << why;
      } else {
        const auto &r = rows[static_cast<std::size_t>(s.row - 1)];
        ASSERT_TRUE(store->record({s.row, r.label, "p", before, s.radio, s.result, r.values}, why)) << why;
        continue;
      }
      EXPECT_EQ(got.kind, s.want);
      if (s.want != how::none_left && !(s.want == how::refused && s.want_row == 0)) {
        EXPECT_EQ(got.row, s.want_row);
      }
    }
    // Both places show the day's end alike: each row's state.
    ledger::view v;
    std::string why;
    ASSERT_TRUE(store->rows(v, why)) << why;
    EXPECT_EQ(v.torn, 0u);
  }
}

TEST(IdentityStores, TheFileBesideTheTableKeepsTheRules) {
  file_place f;
  run_days(f);
}

TEST(IdentityStores, ThePoolKeepsTheSameRules) {
  pool_place p;
  ASSERT_TRUE(p.server.ok()) << p.server.why();
  run_days(p);
}

// Both places end a day with the same view of every row.
TEST(IdentityStores, BothPlacesEndADayAlike) {
  file_place f;
  pool_place p;
  ASSERT_TRUE(p.server.ok()) << p.server.why();
  const auto rows = rules_rows(four_rows());
  auto a = f.fresh(), b = p.fresh();
  ASSERT_NE(b, nullptr);
  for (auto *store : {a.get(), b.get()}) {
    std::string why;
    ledger::decision d;
    for (const std::string &radio : {blank, other, own(3)}) {
      ledger::request q;
      q.table = rows;
      q.radio = ledger::split_values(radio);
      q.identity = radio;
      q.port = "p";
      ASSERT_TRUE(store->claim(q, d, why)) << why;
      const auto &r = rows[static_cast<std::size_t>(d.row - 1)];
      ASSERT_TRUE(store->record({d.row, r.label, "p", radio, d.row == 2 ? "?" : own(d.row),
                                 d.row == 2 ? "stopped" : "done", r.values},
                                why))
          << why;
    }
  }
  ledger::view va, vb;
  std::string why;
  ASSERT_TRUE(a->rows(va, why));
  ASSERT_TRUE(b->rows(vb, why));
  ASSERT_EQ(va.rows.size(), vb.rows.size());
  for (std::size_t i = 0; i < va.rows.size(); ++i) {
    SCOPED_TRACE(va.rows[i].row);
    EXPECT_EQ(va.rows[i].row, vb.rows[i].row);
    EXPECT_EQ(va.rows[i].now, vb.rows[i].now);
    EXPECT_EQ(va.rows[i].lines, vb.rows[i].lines);
    EXPECT_EQ(va.rows[i].before, vb.rows[i].before);
    EXPECT_EQ(va.rows[i].after, vb.rows[i].after);
    EXPECT_EQ(va.rows[i].values, vb.rows[i].values);
  }
}

// Eight takers at once, each in a process of its own, claim every row
// of a pool: each row goes to one of them exactly once. The turn is handed
// round explicitly for each taker's first claim, and only when the last
// has made its first do all go on at once, so that all take part whatever
// the scheduler does.
TEST(IdentityStores, ManyTakersAtOnceNeverShareARow) {
  pg_server server;
  ASSERT_TRUE(server.ok()) << server.why();
  identity_table t;
  t.path = "big.csv";
  t.numbers = {20};
  for (int n = 1; n <= 200; ++n) {
    identity_table::row r;
    r.number = r.line = n;
    r.cells = r.values = {"12 " + std::to_string(10000 + n)};
    t.rows.push_back(r);
  }
  {
    std::string why;
    auto c = identity_pool::open(server.uri(), why);
    ASSERT_NE(c, nullptr) << why;
    int first = 0, last = 0;
    table_problem p;
    ASSERT_TRUE(identity_pool::load(*c, t, {20}, first, last, p, why)) << why;
  }
  const auto rows = rules_rows(t);
  constexpr int takers = 8;
  temp_dir dir;
  // pipes[k]: taker k's turn for its first claim; pipes[takers]: the last
  // one's back to this process; all_go: closed when all may go on.
  int pipes[takers + 1][2], all_go[2];
  for (auto &p : pipes) ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(pipe(all_go), 0);
  std::vector<pid_t> kids;
  for (int k = 0; k < takers; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Only its own ends stay open, so that a taker that fails ends the
      // chain instead of leaving the others waiting.
      for (int j = 0; j <= takers; ++j) {
        if (j != k) close(pipes[j][0]);
        if (j != k + 1) close(pipes[j][1]);
      }
      close(all_go[1]);
      std::string why, mine;
      auto c = identity_pool::open(server.uri(), why);
      auto store = c ? identity_pool::store(c, "s" + std::to_string(k)) : nullptr;
      char go = 0;
      if (read(pipes[k][0], &go, 1) != 1) _exit(2);
      for (bool first = true;; first = false) {
        ledger::request q;
        q.table = rows;
        q.identity = "20=" + std::to_string(k);
        q.radio = ledger::split_values(q.identity);
        q.port = "p";
        ledger::decision d;
        if (!store || !store->claim(q, d, why)) _exit(3);
        if (first) {
          if (write(pipes[k + 1][1], &go, 1) != 1) _exit(4);
          if (read(all_go[0], &go, 1) != 0) _exit(5);  // until the end of the pipe: all go
        }
        if (d.kind == how::none_left) break;
        mine += std::to_string(d.row) + "\n";
      }
      dir.put("taker" + std::to_string(k), mine);
      _exit(0);
    }
    kids.push_back(pid);
  }
  for (int j = 0; j <= takers; ++j) {
    if (j != takers) close(pipes[j][0]);
    if (j != 0) close(pipes[j][1]);
  }
  close(all_go[0]);
  char go = 1;
  ASSERT_EQ(write(pipes[0][1], &go, 1), 1);
  // Every taker has made its first claim: all go on at once.
  ASSERT_EQ(read(pipes[takers][0], &go, 1), 1);
  close(all_go[1]);
  std::vector<int> all;
  for (int k = 0; k < takers; ++k) {
    const int st = wait_child(kids[static_cast<std::size_t>(k)]);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << k;
    const std::string mine = dir.get("taker" + std::to_string(k));
    EXPECT_FALSE(mine.empty()) << "taker " << k << " took part";
    for (std::size_t at = 0; at < mine.size();) {
      const auto nl = mine.find('\n', at);
      all.push_back(std::stoi(mine.substr(at, nl - at)));
      at = nl + 1;
    }
  }
  std::sort(all.begin(), all.end());
  std::vector<int> want;
  for (int n = 1; n <= 200; ++n) want.push_back(n);
  EXPECT_EQ(all, want) << "every row once, none twice";
}

}  // namespace
