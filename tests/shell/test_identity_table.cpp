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

#include "shell/commands/identity_ledger.h"
#include "shell/commands/identity_table.h"
#include "shell/texts/text_numbers.h"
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

TEST(IdentityLedger, ARowIsGivenUntilItIsReleased) {
  const std::string text = std::string(identity_ledger::header) +
                           "\n3\tA\tT\tp\t\t\tclaimed\n1\tB\tT\tp\t\t\tclaimed\n1\tB\tT\tp\t\t\tno-answer released\n"
                           "2\tC\tT\tp\t\t\tclaimed\n2\tC\tT\tp\t\t\trefused\n";
  EXPECT_EQ(identity_ledger::given_rows(text), (std::vector<int>{2, 3}));
}

// Two processes claim rows from one table as fast as they can; each row
// goes to one of them exactly once.
TEST(IdentityLedger, TwoProcessesNeverClaimOneRowTwice) {
  temp_dir dir;
  const std::string table = dir / "radios.csv";
  std::vector<int> rows;
  for (int r = 1; r <= 300; ++r) rows.push_back(r);
  auto claim_one = [&](const std::string &who, int &got) {
    std::string why;
    auto entry = [&](int row) { return identity_ledger::entry{row, "", who, "", "", "claimed"}; };
    return identity_ledger::claim(table, rows, 0, entry, got, why) ? std::string() : "error " + why;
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
