// --write with an identity table, each command in the test's own process
// on virtual time: radios written one after the other each get a row of
// their own, the ledger and the service log say which, a used-up table is
// refused before the radio, a row comes back when nothing of it was
// written, every faulty table is refused before any radio is touched, and
// --dry-run says what would be done without opening the port.
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "commands/identity_ledger.h"
#include "tests/integration/fleet_run.h"

namespace {

class identities : public batch_run {
 protected:
  std::string table(const std::string &text = four_identity_rows) {
    work.put("radios.csv", text);
    return work / "radios.csv";
  }
  // The ledger's lines after its header, each split at its tabs.
  std::vector<std::vector<std::string>> ledger() const {
    std::vector<std::string> lines;
    platform::files::read_lines(work / "radios.csv.ledger", lines);
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == 0) {
        EXPECT_EQ(lines[0], identity_ledger::header);
        continue;
      }
      out.push_back(tab_fields(lines[i]));
    }
    return out;
  }
  // Whether the radio was asked to write anything.
  static bool wrote(const radio &r) {
    const auto asked = r.requests();
    return std::any_of(asked.begin(), asked.end(), [](const std::string &w) { return w.rfind("write", 0) == 0; });
  }
  // The call number of four bytes at `addr` in the radio's memory.
  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }

  static constexpr int led_row = 0, led_label = 1, led_port = 3, led_before = 4, led_after = 5, led_result = 6,
                       led_values = 7;
};

TEST_F(identities, EachRadioGetsARowOfItsOwnAndAUsedUpTableIsRefused) {
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(2002, 31, 0x0202);
  radio &c = add_radio(2003, 41, 0x0303);
  const std::string set = put_set(), ids = table();
  for (radio *r : {&a, &b, &c}) {
    const quor_result q = quor({"--write", set, "--identities", ids, "--port", r->link()});
    EXPECT_EQ(q.code, 0) << q.err;
  }
  // Each radio's own values, read back from its memory; the set's others.
  int n = 0;
  for (radio *r : {&a, &b, &c}) {
    ++n;
    SCOPED_TRACE(n);
    EXPECT_EQ(call_ident(*r, 20), 1200 + n);
    EXPECT_EQ(r->mem(20), 12);
    EXPECT_EQ(call_ident(*r, 716), 3000 + n);
    EXPECT_EQ(r->mem(720), 20 + n);
    EXPECT_EQ(r->mem(721), 41) << "the set's value";
    EXPECT_EQ(r->mem(10), 1);
  }
  EXPECT_EQ(work.get("fleet/van.AP1"), fleet_ap1) << "the set on disk stays as it was";

  // The ledger: each row claimed, then its result, naming the port, the
  // identity before and after, and the row's values.
  const auto led = ledger();
  ASSERT_EQ(led.size(), 6u);
  n = 0;
  for (radio *r : {&a, &b, &c}) {
    const auto &claim = led[2 * n], &end = led[2 * n + 1];
    ++n;
    for (const auto *l : {&claim, &end}) {
      ASSERT_EQ(l->size(), 8u);
      EXPECT_EQ((*l)[led_row], std::to_string(n));
      EXPECT_EQ((*l)[led_port], r->link());
      EXPECT_EQ((*l)[led_before], "20=12 345") << "read at the start";
      EXPECT_EQ((*l)[led_values], "20=12 120" + std::to_string(n) + ";716=12 300" + std::to_string(n) + ";720=2" +
                                      std::to_string(n));
    }
    EXPECT_EQ(claim[led_result], "claimed");
    EXPECT_EQ(end[led_after], "20=12 120" + std::to_string(n));
    EXPECT_EQ(end[led_result], "done");
  }
  EXPECT_EQ(led[0][led_label], "Van 1");
  EXPECT_EQ(led[4][led_label], "Van 3, \"north\"");
  // The service log: one line a radio, with its row and label.
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log[i][col_result], "done");
    EXPECT_EQ(log[i][col_identity_row], ids + ":" + std::to_string(i + 1));
    EXPECT_EQ(log[i].back(), led[2 * i][led_label]);
  }

  // A radio written again keeps its row: a repeat, no new row given.
  quor_result q = quor({"--write", set, "--identities", ids, "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_repeat) + " 1 (Van 1)")) << q.err;
  EXPECT_EQ(call_ident(a, 20), 1201);
  auto again = ledger();
  ASSERT_EQ(again.size(), 8u);
  EXPECT_EQ(again[6][led_result], "repeat");
  EXPECT_EQ(again[6][led_before], "20=12 1201");
  EXPECT_EQ(again[7][led_result], "done");
  // The fourth row to a new radio, then nothing left for the next: it is
  // read, and nothing is written into it.
  radio &d = add_radio(2004, 51, 7);
  radio &e = add_radio(2005, 61, 7);
  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", d.link()}).code, 0);
  EXPECT_EQ(call_ident(d, 20), 1204);
  q = quor({"--write", set, "--identities", ids, "--port", e.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_table_no_row_left) + " " + ids)) << q.err;
  EXPECT_FALSE(wrote(e)) << "nothing written";
  EXPECT_EQ(ledger().size(), 10u);
  EXPECT_EQ(log_records().size(), 6u);

  q = quor({"--ledger", ids});
  EXPECT_EQ(q.code, 0) << q.err;
  const auto shown = lines_of(q.out);
  ASSERT_EQ(shown.size(), 5u) << q.out;
  EXPECT_EQ(shown[0], "1\tVan 1\t20=12 1201;716=12 3001;720=21\tdone\t" + a.link() + "\t" +
                          ledger()[7][2]);
  EXPECT_EQ(shown[4], "rows 4: 4 done, 0 kept, 0 claimed, 0 released, 0 free");
}

// The table is checked against its ledger before any port is opened: a
// row inserted before given rows, a given row's cells cleared, a value of
// one changed, or a given row gone would give one identity to two radios.
TEST_F(identities, ATableChangedUnderGivenRowsIsRefusedBeforeAnyPort) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(2002, 31, 7);
  const std::string set = put_set(), ids = table();
  for (radio *r : {&a, &b}) ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", r->link()}).code, 0);
  radio &fresh = add_radio(2003, 41, 7);
  const std::string head = "label,20,716,720\n", v1 = "Van 1,12 1201,12 3001,21\n", v2 = "Van 2,12 1202,12 3002,22\n",
                    v3 = "Van 3,12 1203,12 3003,23\n";
  const struct {
    const char *what, *table;
    int text;
    std::string detail;
  } cases[] = {
      {"a row inserted first", "", txt_ledger_row_differs, " @:2: 20=12 1209;716=12 3009;720=29; the ledger: row 1 (Van 1)"},
      {"a given row's cells cleared", "", txt_ledger_row_gone, " @: row 2 (Van 2)"},
      {"a given row's value changed", "", txt_ledger_row_differs, " @:3: 20=12 1202;716=12 3002;720=30"},
  };
  const std::string tables[] = {head + "New,12 1209,12 3009,29\n" + v1 + v2 + v3, head + v1 + ",,,\n" + v3,
                                head + v1 + "Van 2,12 1202,12 3002,30\n" + v3};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(c.what);
    table(tables[i]);
    const quor_result q = quor({"--write", set, "--identities", ids, "--port", fresh.link()});
    EXPECT_EQ(q.code, 5) << q.err;
    const std::string detail = std::regex_replace(c.detail, std::regex("@"), ids);
    EXPECT_TRUE(has(q.err, said(c.text) + detail)) << said(c.text) + detail << " in: " << q.err;
  }
  EXPECT_TRUE(fresh.frames().empty()) << "no port opened";
  EXPECT_EQ(ledger().size(), 4u);
  // Rows added after the given ones are taken as they are.
  table(head + v1 + v2 + v3);
  EXPECT_EQ(quor({"--write", set, "--identities", ids, "--port", fresh.link()}).code, 0);
  EXPECT_EQ(call_ident(fresh, 20), 1203);
}

// --row writes one radio only, and a row that another radio holds only
// with --reassign; --release gives a kept row back by hand.
TEST_F(identities, ARowByHandGoesToOneRadioAndAKeptRowIsReleasedByHand) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(2002, 31, 7);
  const std::string set = put_set(), ids = table();
  quor_result q = quor({"--write", set, "--identities", ids, "--row", "1", "--port", a.link(), "--port", b.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_one_port))) << q.err;
  EXPECT_TRUE(a.frames().empty() && b.frames().empty()) << "no frame sent";
  EXPECT_FALSE(work.has("radios.csv.ledger"));

  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", a.link()}).code, 0);
  q = quor({"--write", set, "--identities", ids, "--row", "1", "--port", b.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_given_elsewhere) + " 1: done on " + a.link())) << q.err;
  EXPECT_FALSE(wrote(b)) << "nothing written";
  q = quor({"--write", set, "--identities", ids, "--row", "1", "--reassign", "--port", b.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(call_ident(b, 20), 1201);
  EXPECT_EQ(ledger()[2][led_result], "reassigned");

  // A kept row (a write stopped after its first parameter, its radio gone)
  // is given back by hand, with the time.
  work.put("radios.csv.ledger", work.get("radios.csv.ledger") + "2\tVan 2\t2026-12-30T10:15:00+02:00\tp\t20=12 9\t?" +
                                    "\tno-answer\t20=12 1202;716=12 3002;720=22\n");
  EXPECT_EQ(quor({"--ledger", ids, "--release", "1"}).code, 5) << "a done row stays given";
  q = quor({"--ledger", ids, "--release", "2"});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_released) + " 2")) << q.err;
  const auto led = ledger();
  EXPECT_EQ(led.back()[led_row], "2");
  EXPECT_EQ(led.back()[led_result], "released");
  EXPECT_EQ(led.back()[2].size(), 25u) << "the time";
  radio &c = add_radio(2003, 41, 7);
  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", c.link()}).code, 0);
  EXPECT_EQ(call_ident(c, 20), 1202) << "the row released is the next free one";
}

// A radio that never answers gets no row; one whose write failed after
// its first parameter keeps its row and gets it again when it comes back,
// known by the identity it holds; a row given back goes to the next radio.
TEST_F(identities, AKeptRowComesBackToItsRadio) {
  radio &refusing = add_radio(2001, 21, 7, {"--refuse", "31=7"});
  radio &good = add_radio(2002, 31, 7);
  const std::string set = put_set(), ids = table();

  quor_result q = quor({"--write", set, "--identities", ids, "--port", work / "no-radio"});
  EXPECT_EQ(q.code, 1) << q.err;
  EXPECT_TRUE(ledger().empty()) << "no identity read, no row claimed";

  q = quor({"--write", set, "--identities", ids, "--port", refusing.link()});
  EXPECT_EQ(q.code, 3) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_table_row) + " 1 (Van 1)")) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_kept) + " 1")) << q.err;
  EXPECT_EQ(call_ident(refusing, 20), 1201) << "written before the refusal at 31";
  auto led = ledger();
  ASSERT_EQ(led.size(), 2u);
  EXPECT_EQ(led[1][led_result], "refused");
  EXPECT_EQ(led[1][led_after], "?");

  q = quor({"--write", set, "--identities", ids, "--port", good.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(call_ident(good, 20), 1202) << "row 1 stays with the radio that has part of it";

  // The failed radio back on the bench: its own row again.
  q = quor({"--write", set, "--identities", ids, "--port", refusing.link()});
  EXPECT_EQ(q.code, 3) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_repeat) + " 1 (Van 1)")) << q.err;
  led = ledger();
  ASSERT_EQ(led.size(), 6u);
  EXPECT_EQ(led[4][led_result], "repeat");
  EXPECT_EQ(led[4][led_before], "20=12 1201");

}

// Every faulty table, and every clash with the command, ends the command
// with 5 before any radio is touched; nothing is claimed or logged.
TEST_F(identities, AFaultyTableIsRefusedBeforeTheRadio) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set();
  const struct {
    const char *what, *table;
    std::vector<std::string> more;
    int text;
    std::string detail;
  } cases[] = {
      {"kept too", "20,720\n12 1201,30\n", {"--keep", "716,720"}, txt_table_and_keep, " @:1: 720"},
      {"no such parameter", "20,999\n12 1201,3\n", {}, txt_no_parameter, " @:1: 999"},
      {"in no file written", "20,761\n12 1201,3\n", {"--files", "1"}, txt_table_not_written, " @:1: 761"},
      {"above the master's bound", "label,20,720\nA,12 1201,61\n", {}, txt_table_out_of_bounds, " @:2: 720=61"},
      {"beyond its column", "20,720\n12 1201,300\n", {}, txt_table_out_of_bounds, " @:2: 720=300"},
      {"an invalid call number", "20\n12 1201\n12 9999\n", {}, txt_table_out_of_bounds, " @:3: 20=12 9999"},
      {"not a number", "20,720\n12 1201,3x\n", {}, txt_table_bad_value, " @:2: 720=3x"},
      {"a column missing", "20\n12\n", {}, txt_table_bad_value, " @:2: 20=12"},
      {"empty", "20,720\n12 1201,\n", {}, txt_table_bad_value, " @:2: 720="},
      {"one identity twice", "20;720\n12 1201;3\n12 1202;3\n\n12 01201;4\n", {}, txt_table_twice,
       " @:5: 20=12 1201 (@:2)"},
      {"a column of no number", "20,own\n12 1201,3\n", {}, txt_table_unknown_column, " @:1: own"},
      {"a number twice", "20,20\n12 1201,12 1201\n", {}, txt_table_bad_header, " @:1: 20"},
      {"a short row", "\n20,720\n12 1201\n", {}, txt_table_bad_row, " @:3"},
      {"a row after a blank one", "20,720\n12 1201,3\n,\n12 1202\n", {}, txt_table_bad_row, " @:4"},
      {"Latin-1", "label,20\nM\xFCller,12 1201\n", {}, txt_table_not_utf8, " @:2"},
      {"an open quote", "20\n\"12 1201\n", {}, txt_table_unreadable, " @"},
      {"no such row", "20\n12 1201\n", {"--row", "2"}, txt_table_no_such_row, " 2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--write", set, "--identities", table(c.table), "--port", r.link()};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const quor_result q = quor(args);
    EXPECT_EQ(q.code, 5) << q.err;
    const std::string detail = std::regex_replace(c.detail, std::regex("@"), work / "radios.csv");
    EXPECT_TRUE(has(q.err, said(c.text) + detail)) << said(c.text) + detail << " in: " << q.err;
  }
  // A table whose every row is given.
  const std::string ids = table("20\n12 1201\n12 1202\n");
  const std::string t = "\t\t2026-12-30T10:15:00+02:00\tp\t\t\t";
  work.put("radios.csv.ledger", std::string(identity_ledger::header) + "\n1" + t + "claimed\t20=12 1201\n2" + t +
                                    "done\t20=12 1202\n1" + t + "failed\t20=12 1201\n");
  EXPECT_EQ(quor({"--write", set, "--row", "1", "--port", r.link()}).code, 5) << "--row needs a table";
  EXPECT_EQ(quor({"--write", set, "--identities", ids, "--reassign", "--port", r.link()}).code, 5)
      << "--reassign needs --row";
  EXPECT_TRUE(r.frames().empty()) << "no radio was touched";
  EXPECT_TRUE(log_records().empty());
  // With every row given, a radio that holds none of them is read, and
  // nothing is written or claimed.
  const quor_result q = quor({"--write", set, "--identities", ids, "--port", r.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_table_no_row_left))) << q.err;
  EXPECT_FALSE(wrote(r)) << "nothing written";
  EXPECT_EQ(lines_of(work.get("radios.csv.ledger")).size(), 4u) << "nothing claimed";
}

// A dry run lists, in the order of the write, everything it would send and
// read: the identity read, the reads of the kept values (or, with a backup,
// of the service ID and the whole files), the word at address 600 and each
// file with its parameters, the reads of --verify; the security code, which
// is never sent, is not among them.
TEST_F(identities, DryRunSaysWhatWouldBeDoneAndOpensNoPort) {
  script.home.put("QUOR_PAR.AP0", std::string(fleet_master) + "> 5  0  1  1 900 304  1   0   1   5 012345\n");
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set("van", std::string(fleet_ap1) + "> 5 900  1   1   5 012345\n"), ids = table();
  const std::string ap1 = set + ".AP1\t", ap6 = set + ".AP6\t";
  const std::string sent = "word\t600\t4660\nwrite\t" + ap1 + "12\t10,12,20,30-31,716,720-725\n" +
                           "word\t600\t4660\nwrite\t" + ap6 + "4\t1,761-762,950\n";
  const std::string row1 = "row\t" + ids + "\t1\tVan 1\nvalue\t20\t12 1201\nvalue\t716\t12 3001\nvalue\t720\t21\n";
  const struct {
    std::vector<std::string> more;
    std::string out;
  } cases[] = {
      {{"--keep", "721-722"},
       "identity\t" + ap1 + "1\t20\nread\t" + ap1 + "2\t721-722\n" + sent + "keep\t721\tAP1\nkeep\t722\tAP1\n" + row1},
      {{"--verify", "--backup", work / "backups"},
       "identity\t" + ap1 + "1\t20\nread\t600\nread\t" + ap1 + "12\t10,12,20,30-31,716,720-725\nread\t" + ap6 +
           "4\t1,761-762,950\n" + sent + "verify\t" + ap1 + "12\t10,12,20,30-31,716,720-725\nverify\t" + ap6 +
           "4\t1,761-762,950\n" + row1},
  };
  for (const auto &c : cases)
    for (const std::string &port : {r.link(), work / "no-radio"}) {
      SCOPED_TRACE(c.more[0] + " " + port);
      std::vector<std::string> args = {"--write", set, "--identities", ids, "--dry-run", "--port", port};
      args.insert(args.end(), c.more.begin(), c.more.end());
      const quor_result q = quor(args);
      EXPECT_EQ(q.code, 0) << q.err;
      EXPECT_EQ(q.out, c.out);
    }
  EXPECT_TRUE(r.frames().empty());
  EXPECT_FALSE(work.has("radios.csv.ledger")) << "nothing claimed";
  EXPECT_TRUE(log_records().empty());
  // The row a dry run names follows the ledger; --row names its own.
  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", r.link()}).code, 0);
  EXPECT_TRUE(has(quor({"--write", set, "--identities", ids, "--dry-run"}).out, "row\t" + ids + "\t2\t"));
  EXPECT_TRUE(
      has(quor({"--write", set, "--identities", ids, "--row", "4", "--dry-run"}).out, "row\t" + ids + "\t4\t"));

  // On several ports: once what each radio is sent, then the rows the
  // next radios would take as they answer, here 2, 3 and 4 of the free
  // ones; a fourth port finds none left.
  const std::string ledger = work.get("radios.csv.ledger");
  for (int ports = 3; ports <= 4; ++ports) {
    SCOPED_TRACE(ports);
    std::vector<std::string> args = {"--write", set, "--identities", ids, "--dry-run"};
    for (int i = 0; i < ports; ++i) args.insert(args.end(), {"--port", work / ("port" + std::to_string(i))});
    const quor_result q = quor(args);
    EXPECT_EQ(q.code, 0) << q.err;
    EXPECT_TRUE(has(q.err, said(txt_rows_as_radios_answer))) << q.err;
    EXPECT_EQ(has(q.err, said(txt_table_no_row_left)), ports == 4) << q.err;
    std::vector<std::string> rows;
    for (const auto &l : lines_of(q.out))
      if (l.rfind("row\t", 0) == 0) rows.push_back(tab_fields(l)[2]);
    EXPECT_EQ(rows, (std::vector<std::string>{"2", "3", "4"})) << q.out;
    EXPECT_EQ(q.out.rfind("identity\t" + ap1 + "1\t20\n", 0), 0u) << q.out;
    EXPECT_TRUE(has(q.out, sent)) << q.out;
    EXPECT_FALSE(has(q.out, "\t" + r.link())) << "no port's own lines";
  }
  EXPECT_EQ(work.get("radios.csv.ledger"), ledger) << "nothing claimed";
  EXPECT_EQ(log_records().size(), 1u);
}

// --ledger shows each row of the table with its state and the counts,
// --history the ledger as it is stored; --json either as a document.
TEST_F(identities, TheLedgerRowByRowAndAsStored) {
  radio &good = add_radio(2001, 21, 7);
  radio &refusing = add_radio(2002, 31, 7, {"--refuse", "31=7"});
  const std::string set = put_set(), ids = table();
  quor_result q = quor({"--ledger", ids});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_no_ledger) + " " + ids + ".ledger")) << q.err;
  EXPECT_TRUE(has(q.out, "4\tVan 4\t20=12 1204;716=12 3004;720=24\tfree\t-\t-\nrows 4: 0 done, 0 kept, 0 claimed, "
                         "0 released, 4 free\n"))
      << "a table without a ledger: every row free: " << q.out;

  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", good.link()}).code, 0);
  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", refusing.link()}).code, 3);
  q = quor({"--ledger", ids, "--history"});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, work.get("radios.csv.ledger"));
  q = quor({"--ledger", ids});
  EXPECT_TRUE(has(q.out, "rows 4: 1 done, 1 kept, 0 claimed, 0 released, 2 free\n")) << q.out;

  q = quor({"--ledger", ids, "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const nlohmann::json doc = nlohmann::json::parse(q.out);
  EXPECT_EQ(doc["command"], "ledger");
  EXPECT_EQ(doc["table"], ids);
  EXPECT_EQ(doc["ledger"], ids + ".ledger");
  EXPECT_EQ(doc["counts"], nlohmann::json::parse(R"({"done":1,"kept":1,"claimed":0,"released":0,"free":2})"));
  const auto &rows = doc["rows"];
  ASSERT_EQ(rows.size(), 4u) << q.out;
  const struct {
    const char *label, *state;
    nlohmann::json result, port;
    int lines;
  } want[] = {{"Van 1", "done", "done", good.link(), 2},
              {"Van 2", "kept", "refused", refusing.link(), 2},
              {"Van 3, \"north\"", "free", nullptr, nullptr, 0},
              {"Van 4", "free", nullptr, nullptr, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(rows[i]["row"], i + 1);
    EXPECT_EQ(rows[i]["label"], want[i].label);
    EXPECT_EQ(rows[i]["state"], want[i].state);
    EXPECT_EQ(rows[i]["result"], want[i].result);
    EXPECT_EQ(rows[i]["port"], want[i].port);
    EXPECT_EQ(rows[i]["lines"], want[i].lines);
  }
  EXPECT_EQ(rows[0]["identity_after"], (nlohmann::json{{"20", "12 1201"}}));
  EXPECT_EQ(rows[0]["identity_before"], (nlohmann::json{{"20", "12 345"}}));
  EXPECT_EQ(rows[0]["values"], (nlohmann::json{{"20", "12 1201"}, {"716", "12 3001"}, {"720", "21"}}));
  EXPECT_EQ(rows[2]["identity_before"], nullptr) << "a free row";
  const nlohmann::json history = nlohmann::json::parse(quor({"--ledger", ids, "--history", "--json"}).out);
  ASSERT_EQ(history["lines"].size(), 4u);
  EXPECT_EQ(history["lines"][3]["result"], "refused");
  EXPECT_EQ(history["lines"][0]["row"], 1) << "a number";
  // A ledger without its table still shows its rows.
  std::filesystem::remove(ids);
  const nlohmann::json alone = nlohmann::json::parse(quor({"--ledger", ids, "--json"}).out);
  ASSERT_EQ(alone["rows"].size(), 2u);
  EXPECT_EQ(alone["rows"][1]["state"], "kept");
}

// A ledger line torn by a full disk: the next claim stands on a line of
// its own, and the readers skip the torn one and say so.
TEST_F(identities, AClaimAfterATornLedgerLineStandsOnItsOwn) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(2002, 31, 7);
  const std::string set = put_set(), ids = table();
  ASSERT_EQ(quor({"--write", set, "--identities", ids, "--port", a.link()}).code, 0);
  work.put("radios.csv.ledger", work.get("radios.csv.ledger") + "2\tVan 2\t2026-12-3");
  const quor_result q = quor({"--write", set, "--identities", ids, "--port", b.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_torn_lines) + " " + ids + ".ledger: 1")) << q.err;
  const auto led = ledger();
  ASSERT_EQ(led.size(), 5u);
  EXPECT_EQ(led[2].size(), 3u) << "the torn line keeps to itself";
  EXPECT_EQ(led[3][led_result], "claimed");
  EXPECT_EQ(led[3][led_row], "2");
  EXPECT_EQ(led[4][led_result], "done");
  EXPECT_EQ(call_ident(b, 20), 1202);
}

}  // namespace

namespace {

// The manual's example of an identity table, run as written against the
// shipped master, with radios on the two ports it names.
class manual_example : public batch_run {
 protected:
  void SetUp() override {
    batch_run::SetUp();
    std::string master;
    ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", master));
    script.home.put("QUOR_PAR.AP0", master);
  }
  // The text of the manual's block (between .nf and .fi) that follows the
  // first line beginning with `after`, its escapes undone.
  static std::vector<std::string> block_after(const std::string &man, const std::string &after) {
    std::vector<std::string> out;
    const auto at = man.find("\n" + after);
    if (at == std::string::npos) return out;
    const auto nf = man.find("\n.nf\n", at);
    const auto fi = man.find("\n.fi\n", nf);
    if (nf == std::string::npos || fi == std::string::npos) return out;
    for (std::string l : lines_of(man.substr(nf + 5, fi - nf - 5))) {
      for (std::size_t p; (p = l.find("\\-")) != std::string::npos;) l.replace(p, 2, "-");
      out.push_back(l);
    }
    return out;
  }
};

TEST_F(manual_example, TheIdentityTableExampleRunsAsWritten) {
  std::string man;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "../man/quor.1", man));
  const auto table = block_after(man, "Radios that each get their own numbers");
  const auto commands = block_after(man, "first shown without a radio");
  ASSERT_EQ(table.size(), 3u);
  ASSERT_EQ(commands.size(), 4u);
  std::string csv;
  for (const auto &l : table) csv += l + "\n";
  work.put("radios.csv", csv);
  // The set: the demo radio's AP1, read whole, as a depot makes its set.
  temp_dir usb0, usb1;
  std::filesystem::copy_file(std::string(QUOR_SOURCE_DIR) + "tools/demo.radio", usb0 / "state.txt");
  line.add("/dev/ttyUSB0", usb0, {"--state", usb0 / "state.txt"});
  line.add("/dev/ttyUSB1", usb1, {"--state", usb1 / "state.txt"});
  std::filesystem::create_directories(work / "fleet");
  const quor_result read = quor({"--read", "fleet/van", "--files", "1", "--port", "/dev/ttyUSB0"});
  ASSERT_EQ(read.code, 0) << read.err;

  std::vector<quor_result> runs;
  for (const std::string &c : commands) {
    std::vector<std::string> words;
    std::istringstream in(c);
    for (std::string w; in >> w;) words.push_back(w);
    ASSERT_FALSE(words.empty());
    if (words[0] == "cat") {
      ASSERT_EQ(words.size(), 2u);
      EXPECT_TRUE(work.has(words[1])) << words[1];
      continue;
    }
    ASSERT_EQ(words[0], "quor") << c;
    runs.push_back(quor({words.begin() + 1, words.end()}));
    EXPECT_EQ(runs.back().code, 0) << c << ": " << runs.back().err;
  }
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(has(runs[0].out, "row\tradios.csv\t1\tVan 1\nvalue\t20\t12 1201\nvalue\t24\t12 2201\nvalue\t28\t100201\n"))
      << runs[0].out;
  const auto radio_ident = [](const temp_dir &d, int addr) {
    const std::string state = d.get("state.txt");
    return sim_memory(state, addr + 2) << 8 | sim_memory(state, addr + 3);
  };
  EXPECT_EQ(radio_ident(usb0, 20), 1201);
  EXPECT_EQ(radio_ident(usb0, 24), 2201);
  EXPECT_EQ(radio_ident(usb1, 20), 1202);
  std::vector<std::string> ledger;
  platform::files::read_lines(work / "radios.csv.ledger", ledger);
  ASSERT_EQ(ledger.size(), 5u);
  EXPECT_EQ(tab_fields(ledger[2])[5], "20=12 1201;24=12 2201;28=100201");
  EXPECT_EQ(tab_fields(ledger[4])[3], "/dev/ttyUSB1");
}

}  // namespace
