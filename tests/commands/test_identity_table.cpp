// The identity table's CSV form (delimiters, quotes, UTF-8 into code page
// 437) and its ledger: which rows are given, and claims by two processes
// at once that never take one row twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/identity_ledger.h"
#include "commands/identity_table.h"
#include "texts/text_numbers.h"
#include "tests/support/temp_dir.h"

namespace {

using records = std::vector<std::vector<std::string>>;

TEST(IdentityTable, TheHeaderShowsTheDelimiter) {
  const struct {
    const char *text;
    char delimiter;
  } cases[] = {
      {"label,20,24\nA;B,1,2\n", ','},
      {"label;20;24\n", ';'},
      {"label\t20\t24\n", '\t'},
      {"\"a,b\";20\n", ';'},
      {"20\n1,2;3\n", ','},
  };
  for (const auto &c : cases) EXPECT_EQ(csv_delimiter(c.text), c.delimiter) << c.text;
}

TEST(IdentityTable, FieldsSplitAsCsvHasThem) {
  const struct {
    const char *text;
    char delimiter;
    records want;
  } cases[] = {
      {"a,b\r\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
      {"\"x, \"\"y\"\"\",z\n", ',', {{"x, \"y\"", "z"}}},
      {"\"two\nlines\";b\n", ';', {{"two\nlines", "b"}}},
      {"a,,c\n\n,,\n", ',', {{"a", "", "c"}}},
      {"\"\"\"DEPOT\"\" \"\"2001\"\"\" ,b", ',', {{"\"DEPOT\" \"2001\"", "b"}}},
  };
  for (const auto &c : cases) {
    records got;
    ASSERT_TRUE(split_csv(c.text, c.delimiter, got)) << c.text;
    EXPECT_EQ(got, c.want) << c.text;
  }
  records got;
  for (const char *bad : {"\"open\n", "a\"b\",c", "\"a\"b,c"}) EXPECT_FALSE(split_csv(bad, ',', got)) << bad;
}

TEST(IdentityTable, ValuesBecomeCodePage437) {
  temp_dir dir;
  dir.put("t.csv", "\xEF\xBB\xBFLabel;20;300\nM\xC3\xBCller;12 1201;K\xC3\xB6ln\n");
  identity_table t;
  table_problem p;
  ASSERT_TRUE(read_identity_table(dir / "t.csv", t, p)) << p.detail;
  EXPECT_EQ(t.numbers, (std::vector<int>{20, 300}));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].number, 1);
  EXPECT_EQ(t.rows[0].label, "M\xC3\xBCller") << "the label stays as written";
  EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"12 1201", "K\x94ln"}));
  // A character code page 437 lacks cannot go into a radio.
  dir.put("t.csv", "20\n\xE2\x82\xAC\n");
  EXPECT_FALSE(read_identity_table(dir / "t.csv", t, p));
  EXPECT_EQ(p.text, txt_table_bad_value);
  EXPECT_FALSE(read_identity_table(dir / "none.csv", t, p));
  EXPECT_EQ(p.text, txt_table_unreadable);
}

// Rows are numbered as a spreadsheet numbers them: a blank row, or one
// whose cells were cleared, keeps its place, so no row after it moves.
TEST(IdentityTable, BlankRowsKeepTheirPlace) {
  temp_dir dir;
  dir.put("t.csv", "\nlabel,20\nA,12 1201\n,\n\nB,\"12\n1205\"\nC,12 1206\n");
  identity_table t;
  table_problem p;
  ASSERT_TRUE(read_identity_table(dir / "t.csv", t, p)) << p.detail;
  EXPECT_EQ(t.header_line, 2);
  ASSERT_EQ(t.rows.size(), 3u);
  const int numbers[] = {1, 4, 5}, lines[] = {3, 6, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.rows[i].number, numbers[i]) << i;
    EXPECT_EQ(t.rows[i].line, lines[i]) << i;
  }
  EXPECT_EQ(t.where(t.rows[2]), dir / "t.csv" + ":7");
}

// The states the ledger's lines make of a row; torn lines are skipped.
TEST(IdentityLedger, EachRowsStateIsItsLinesLast) {
  const std::string t = "\t2026-12-30T10:15:00+02:00\tp\t20=1\t";
  const std::string text = std::string(identity_ledger::header) + "\n" +
                           "3\tA" + t + "\tclaimed\t20=3\n" +                      // being written
                           "1\tB" + t + "\tclaimed\t20=1\n1\tB" + t + "\tno-answer released\t20=1\n" +
                           "2\tC" + t + "?\tclaimed\t20=2\n2\tC" + t + "?\trefused\t20=2\n" +
                           "4\tD" + t + "\tclaimed\t20=4\n4\tD" + t + "20=4\tdone\t20=4\n" +
                           "4\tD" + t + "\trepeat\t20=4\n4\tD" + t + "20=4\tno-answer unchanged\t20=4\n" +
                           "5\tE" + t + "\tclaimed\t20=5\n5\tE" + t + "?\tstopped\t20=5\n" +
                           "5\t(by hand)" + t + "?\treleased\t20=5\n" +
                           "6\tF\t2026-12-30T10:1\n" +  // torn
                           "6\tF" + t + "\tclaim\n";    // torn in its last field
  const identity_ledger::view v = identity_ledger::read(text);
  EXPECT_EQ(v.torn, 2u);
  using identity_ledger::state;
  const std::pair<int, state> want[] = {{3, state::claimed}, {1, state::released}, {2, state::kept},
                                        {4, state::done},    {5, state::released}};
  ASSERT_EQ(v.rows.size(), std::size(want));
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    EXPECT_EQ(v.rows[i].row, want[i].first);
    EXPECT_EQ(v.rows[i].now, want[i].second) << want[i].first;
  }
  EXPECT_EQ(v.find(4)->lines, 4);
  EXPECT_EQ(v.find(2)->after, "?");
}

// Which row a radio gets, by the identity it holds.
TEST(IdentityLedger, TheIdentityReadDecidesTheRow) {
  using namespace identity_ledger;
  std::vector<table_row> table;
  for (int n = 1; n <= 4; ++n)
    table.push_back({n, "t.csv:" + std::to_string(n + 1), "Van " + std::to_string(n), "20=12 120" + std::to_string(n),
                     {{20, "12 120" + std::to_string(n)}}});
  const std::string t = "\t2026-12-30T10:15:00+02:00\tp\t";
  // Row 1 done; row 2 kept by a radio whose identity never got there
  // (20=12 345 before and after); row 3 kept, written in part.
  const view v = read(std::string(header) + "\n1\tVan 1" + t + "20=12 9\t20=12 1201\tdone\t20=12 1201\n" +
                      "2\tVan 2" + t + "20=12 345\t20=12 345\trefused\t20=12 1202\n" +
                      "3\tVan 3" + t + "20=12 346\t?\tno-answer\t20=12 1203\n");
  const struct {
    const char *what;
    std::string radio;
    int wanted;
    bool reassign;
    how kind;
    int row;
  } cases[] = {
      {"holds a done row", "12 1201", 0, false, how::repeat, 1},
      {"holds a kept row", "12 1203", 0, false, how::repeat, 3},
      {"holds a free row", "12 1204", 0, false, how::fresh, 4},
      {"the kept row's radio, its identity not written", "12 345", 0, false, how::repeat, 2},
      {"a new radio", "12 999", 0, false, how::fresh, 4},
      {"a new radio's row by hand", "12 999", 4, false, how::fresh, 4},
      {"another radio's row by hand", "12 999", 1, false, how::refused, 1},
      {"reassigned", "12 999", 1, true, how::reassigned, 1},
      {"its own row by hand", "12 1201", 1, false, how::repeat, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    request r;
    r.table = table;
    r.radio = {{20, c.radio}};
    r.identity = "20=" + c.radio;
    r.wanted = c.wanted;
    r.reassign = c.reassign;
    const decision d = decide(r, v);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.row, c.row);
  }
  // Part of a row's identity (a factory value a row happens to share) is
  // not the row; holding two rows' whole identities is refused; nothing
  // free is none left.
  request part;
  part.table = table;
  part.table[0].identity.emplace_back(24, "12 2201");
  part.radio = {{20, "12 1201"}, {24, "12 2099"}};
  EXPECT_EQ(decide(part, v).kind, how::fresh);
  EXPECT_EQ(decide(part, v).row, 4);
  request two;
  two.table = table;
  two.table[1].identity = {{24, "12 2202"}};
  two.radio = {{20, "12 1201"}, {24, "12 2202"}};
  EXPECT_EQ(decide(two, v).kind, how::refused);
  // A row being written on another port waits.
  const view busy = read(std::string(header) + "\n4\tVan 4" + t + "20=12 9\t\tclaimed\t20=12 1204\n");
  request same;
  same.table = table;
  same.radio = {{20, "12 1204"}};
  same.port = "q";
  EXPECT_EQ(decide(same, busy).kind, how::refused);
  request full;
  full.table = {table[0]};
  full.radio = {{20, "12 999"}};
  EXPECT_EQ(decide(full, v).kind, how::none_left);
  // The table against the ledger: a row changed or gone is refused.
  int text = 0;
  std::string detail;
  EXPECT_TRUE(check_table(table, "t.csv", v, text, detail)) << detail;
  std::vector<table_row> shifted = table;
  shifted[0].values = "20=12 1299";
  EXPECT_FALSE(check_table(shifted, "t.csv", v, text, detail));
  EXPECT_EQ(text, txt_ledger_row_differs);
  EXPECT_FALSE(check_table({table[0]}, "t.csv", v, text, detail));
  EXPECT_EQ(text, txt_ledger_row_gone);
}

// Two processes claim rows from one table as fast as they can; each row
// goes to one of them exactly once.
TEST(IdentityLedger, TwoProcessesNeverClaimOneRowTwice) {
  temp_dir dir;
  const std::string table = dir / "radios.csv";
  std::vector<int> rows;
  for (int r = 1; r <= 300; ++r) rows.push_back(r);
  identity_ledger::request q;
  for (int r : rows) q.table.push_back({r, "", "", "20=" + std::to_string(r), {{20, std::to_string(r)}}});
  q.radio = {{20, "none"}};
  auto claim_one = [&](const std::string &who, int &got) {
    std::string why;
    q.port = who;
    identity_ledger::decision d;
    const bool ok = identity_ledger::file_store(table)->claim(q, d, why);
    got = d.kind == identity_ledger::how::fresh ? d.row : 0;
    return ok ? std::string() : "error " + why;
  };
  auto claim_rest = [&](const std::string &who, std::string mine) {
    for (;;) {
      int got = 0;
      if (std::string e = claim_one(who, got); !e.empty()) return e;
      if (got == 0) return mine;
      mine += std::to_string(got) + "\n";
    }
  };
  auto claim_first = [&](const std::string &who) {
    int got = 0;
    std::string e = claim_one(who, got);
    return !e.empty() ? e : got == 0 ? std::string("error no first row") : std::to_string(got) + "\n";
  };
  // The turn is handed over explicitly: the parent claims its first row,
  // then the child its first, and only then both claim the rest at once.
  // So each takes part whatever the scheduler does, and the race is real.
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(to_child[1]);
    close(to_parent[0]);
    char go = 0;
    if (read(to_child[0], &go, 1) != 1) _exit(1);
    std::string mine = claim_first("child");
    if (write(to_parent[1], &go, 1) != 1) _exit(1);
    if (mine.rfind("error", 0) != 0) mine = claim_rest("child", mine);
    dir.put("child.txt", mine);
    _exit(0);
  }
  close(to_child[0]);
  close(to_parent[1]);
  std::string ours = claim_first("parent");
  const char go = 1;
  ASSERT_EQ(write(to_child[1], &go, 1), 1);
  char back = 0;
  ASSERT_EQ(read(to_parent[0], &back, 1), 1);
  close(to_child[1]);
  close(to_parent[0]);
  if (ours.rfind("error", 0) != 0) ours = claim_rest("parent", ours);
  int st = 0;
  ASSERT_EQ(waitpid(child, &st, 0), child);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const std::string theirs = dir.get("child.txt");
  ASSERT_EQ(ours.rfind("error", 0), std::string::npos) << ours;
  ASSERT_EQ(theirs.rfind("error", 0), std::string::npos) << theirs;
  std::vector<int> all;
  for (const std::string *s : {static_cast<const std::string *>(&ours), &theirs})
    for (std::size_t at = 0; at < s->size();) {
      const auto nl = s->find('\n', at);
      all.push_back(std::stoi(s->substr(at, nl - at)));
      at = nl + 1;
    }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, rows) << "every row once, none twice";
  EXPECT_FALSE(ours.empty());
  EXPECT_FALSE(theirs.empty()) << "both took part";
}

}  // namespace
