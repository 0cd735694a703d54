// The identity pool in PostgreSQL, each command in the test's own process
// on virtual time against a real server of the test's own: a table loaded
// once and then only added to, radios written from it as from a file
// table, a server that cannot be reached before any port opens, a server
// that goes away in the middle of a write (the outcome kept and sent
// later), and a password that never goes on the command line.
#include <nlohmann/json.hpp>

#include "commands/identity_pool.h"
#include "tests/integration/fleet_run.h"
#include "tests/integration/json_schema.h"
#include "tests/support/pg_server.h"

namespace {

class pool_run : public batch_run {
 protected:
  void SetUp() override {
    batch_run::SetUp();
    ASSERT_TRUE(server.ok()) << server.why();
    keep_env("PGPASSFILE", server.passfile());
  }
  // Loads `text` as a CSV table into the pool.
  quor_result load(const std::string &text, const std::string &name = "radios.csv") {
    work.put(name, text);
    return quor({"--identities-load", work / name, "--into", server.uri()});
  }
  static bool wrote(const radio &r) {
    const auto asked = r.requests();
    return std::any_of(asked.begin(), asked.end(), [](const std::string &w) { return w.rfind("write", 0) == 0; });
  }
  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }
  // --ledger of the pool as a document.
  nlohmann::json ledger_doc(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--ledger", server.uri(), "--json"};
    args.insert(args.end(), more.begin(), more.end());
    const quor_result q = quor(args);
    EXPECT_EQ(q.code, 0) << q.err;
    return nlohmann::json::parse(q.out);
  }

  pg_server server;
};

TEST_F(pool_run, ATableIsLoadedOnceAndThenOnlyAddedTo) {
  quor_result q = load(four_identity_rows);
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_pool_loaded) + " 1-4")) << q.err;
  // The same rows again: refused, nothing added.
  q = load(four_identity_rows);
  EXPECT_EQ(q.code, 5);
  EXPECT_TRUE(has(q.err, said(txt_table_twice))) << q.err;
  EXPECT_TRUE(has(q.err, "radios.csv:2: 20=12 1201; the pool's row 1")) << q.err;
  // New rows go on after the last; one of another layout is refused.
  q = load("label,20,716,720\nVan 5,12 1205,12 3005,25\nVan 6,12 1206,12 3006,26\n", "more.csv");
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_pool_loaded) + " 5-6")) << q.err;
  q = load("label,20\nVan 7,12 1207\n", "other.csv");
  EXPECT_EQ(q.code, 5);
  EXPECT_TRUE(has(q.err, said(txt_pool_other_columns))) << q.err;
  // The database itself refuses a second row of one identity.
  std::string why;
  auto c = identity_pool::open(server.uri(), why);
  ASSERT_NE(c, nullptr) << why;
  const auto dup = c->exec("INSERT INTO quor_pool_identity (row_number, parameter, value) VALUES (6, 20, '12 1201')");
  EXPECT_FALSE(dup.ok);
  EXPECT_EQ(dup.sqlstate, "23505");
  const nlohmann::json doc = ledger_doc();
  ASSERT_EQ(doc["rows"].size(), 6u);
  EXPECT_EQ(doc["rows"][5]["label"], "Van 6");
  EXPECT_EQ(doc["counts"]["free"], 6);
}

// The pool's documents fit the manual's schema as the files' do.
TEST_F(pool_run, ThePoolsDocumentsFitTheManualsSchema) {
  using namespace json_schema_check;
  const schema_map schema = manual_schema();
  work.put("radios.csv", four_identity_rows);
  const json load =
      checked_document(schema, "identities-load",
                       quor({"--identities-load", work / "radios.csv", "--into", server.uri(), "--json"}), 0);
  EXPECT_EQ(load["first_row"], 1);
  EXPECT_EQ(load["rows"], 4);
  radio &a = add_radio(2001, 21, 7);
  ASSERT_EQ(quor({"--write", put_set(), "--identities", server.uri(), "--station", "bay-1", "--port", a.link()}).code,
            0);
  const json led = checked_document(schema, "ledger", quor({"--ledger", server.uri(), "--json"}), 0);
  EXPECT_EQ(led["rows"][0]["values"], (json{{"20", "12 1201"}, {"716", "12 3001"}, {"720", "21"}}));
  EXPECT_EQ(led["rows"][1]["identity_after"], nullptr) << "a free row";
  checked_document(schema, "ledger-history", quor({"--ledger", server.uri(), "--history", "--json"}), 0);
  const json log = checked_document(schema, "log", quor({"--log", server.uri(), "--json"}), 0);
  EXPECT_EQ(log["lines"][0]["station"], "bay-1");
}

TEST_F(pool_run, RadiosTakeRowsFromThePoolAsFromAFileAndARepeatKeepsItsRow) {
  ASSERT_EQ(load(four_identity_rows).code, 0);
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(2002, 31, 0x0202);
  const std::string set = put_set();
  for (radio *r : {&a, &b}) {
    const quor_result q = quor({"--write", set, "--identities", server.uri(), "--station", "bay-1", "--port", r->link()});
    ASSERT_EQ(q.code, 0) << q.err;
  }
  EXPECT_EQ(call_ident(a, 20), 1201);
  EXPECT_EQ(call_ident(b, 20), 1202);
  EXPECT_EQ(call_ident(b, 716), 3002);
  // Written again: the same row, a repeat.
  const quor_result q = quor({"--write", set, "--identities", server.uri(), "--station", "bay-2", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_row_repeat) + " 1 (Van 1)")) << q.err;
  EXPECT_EQ(call_ident(a, 20), 1201);
  const nlohmann::json doc = ledger_doc();
  EXPECT_EQ(doc["counts"]["done"], 2);
  EXPECT_EQ(doc["counts"]["free"], 2);
  EXPECT_EQ(doc["rows"][0]["port"], a.link());
  EXPECT_EQ(doc["rows"][0]["lines"], 4);
  // The history names the station of every line.
  const nlohmann::json hist = ledger_doc({"--history"});
  ASSERT_EQ(hist["lines"].size(), 6u);
  EXPECT_EQ(hist["lines"][0]["station"], "bay-1");
  EXPECT_EQ(hist["lines"][4]["station"], "bay-2");
  EXPECT_EQ(hist["lines"][4]["result"], "repeat");
  // Every station's transfers, from the pool.
  const quor_result log = quor({"--log", server.uri(), "5", "--json"});
  ASSERT_EQ(log.code, 0) << log.err;
  const nlohmann::json lines = nlohmann::json::parse(log.out)["lines"];
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["station"], "bay-1");
  EXPECT_EQ(lines[2]["station"], "bay-2");
  EXPECT_EQ(lines[2]["result"], "done");
}

TEST_F(pool_run, APoolThatCannotBeReachedStopsTheWriteBeforeAnyPort) {
  ASSERT_EQ(load(four_identity_rows).code, 0);
  radio &a = add_radio(2001, 21, 0x0101);
  server.stop();
  const quor_result q = quor({"--write", put_set(), "--identities", server.uri(), "--port", a.link()});
  EXPECT_EQ(q.code, 1) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_pool_unreachable))) << q.err;
  EXPECT_TRUE(has(q.err, "socket")) << "the server's reason: " << q.err;
  EXPECT_TRUE(a.frames().empty()) << "no port opened";
}

TEST_F(pool_run, APasswordIsNeverTakenFromTheCommandLine) {
  radio &a = add_radio(2001, 21, 0x0101);
  const std::string with = "postgresql://" + std::string(pg_server::user) + ":" + pg_server::password + "@/" +
                           pg_server::database + "?host=" + server.socket_dir();
  const quor_result q = quor({"--write", put_set(), "--identities", with, "--port", a.link()});
  EXPECT_EQ(q.code, 5);
  EXPECT_FALSE(has(q.err + q.out, pg_server::password)) << q.err;
  EXPECT_TRUE(has(q.err, "pgpass")) << q.err;
  EXPECT_TRUE(a.frames().empty());
  EXPECT_FALSE(has(work.get("service.log"), pg_server::password));
}

// The server goes away after the write's start, before its claim: the
// radio is read, nothing is written, and no row is given.
TEST_F(pool_run, AClaimThePoolCannotRecordStartsNoWrite) {
  ASSERT_EQ(load(four_identity_rows).code, 0);
  radio &a = add_radio(2001, 21, 0x0101);
  bool stopped = false;
  line.watch([&] {
    if (!stopped && !a.frames().empty()) {
      server.stop();
      stopped = true;
    }
  });
  const quor_result q = quor({"--write", put_set(), "--identities", server.uri(), "--port", a.link()});
  ASSERT_TRUE(stopped);
  EXPECT_EQ(q.code, 1) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_pool_unreachable))) << q.err;
  EXPECT_FALSE(wrote(a));
  EXPECT_EQ(a.requests().back(), "access end");
  ASSERT_EQ(log_records().size(), 1u) << "the transfer keeps its line";
  EXPECT_EQ(log_records()[0][col_result], "no-answer");
  ASSERT_TRUE(server.start());
  const nlohmann::json doc = ledger_doc();
  EXPECT_EQ(doc["counts"]["free"], 4) << "no row given";
}

// The server goes away while a radio is being written: the write ends as
// it would, its outcome waits on this station, and --sync sends it.
TEST_F(pool_run, AnOutcomeThePoolMissedIsKeptAndSentLater) {
  ASSERT_EQ(load(four_identity_rows).code, 0);
  radio &a = add_radio(2001, 21, 0x0101);
  bool stopped = false;
  line.watch([&] {
    if (!stopped && wrote(a)) {
      server.stop();
      stopped = true;
    }
  });
  const quor_result q = quor({"--write", put_set(), "--identities", server.uri(), "--station", "bay-3", "--port", a.link()});
  ASSERT_TRUE(stopped);
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_pool_not_recorded))) << q.err;
  EXPECT_EQ(call_ident(a, 20), 1201) << "the write itself was finished";
  ASSERT_EQ(log_records().size(), 1u) << "the local log has it";
  EXPECT_EQ(log_records()[0][col_result], "done");

  ASSERT_TRUE(server.start());
  // A last line torn by a full disk is passed over, and the marks of what
  // was sent stand on lines of their own after it.
  const std::string torn = "1767-1-9\tledger\t" + server.uri() + "\tbay-3\t17";
  work.put("pool-pending", work.get("pool-pending") + torn);
  // Until it is sent the row stays claimed: no other radio gets it.
  nlohmann::json doc = ledger_doc();
  EXPECT_EQ(doc["rows"][0]["state"], "claimed");
  quor_result s = quor({"--ledger", server.uri(), "--sync"});
  ASSERT_EQ(s.code, 0) << s.err;
  EXPECT_TRUE(has(s.err, said(txt_pool_synced) + " 2")) << s.err;
  const auto pending = lines_of(work.get("pool-pending"));
  ASSERT_GE(pending.size(), 3u);
  EXPECT_EQ(pending[pending.size() - 3], torn);
  EXPECT_EQ(tab_fields(pending.back()).back(), "sent");
  doc = ledger_doc();
  EXPECT_EQ(doc["rows"][0]["state"], "done");
  EXPECT_EQ(doc["rows"][0]["identity_after"], (nlohmann::json{{"20", "12 1201"}}));
  // Sent once: a second sync has nothing to send.
  s = quor({"--ledger", server.uri(), "--sync"});
  EXPECT_TRUE(has(s.err, said(txt_pool_synced) + " 0")) << s.err;
  const quor_result log = quor({"--log", server.uri(), "--json"});
  ASSERT_EQ(nlohmann::json::parse(log.out)["lines"].size(), 1u);
}

}  // namespace

namespace {

// The same day against a file table and against the pool: the --ledger
// views are the same, but for the ports' names and the times.
TEST_F(pool_run, AFileTableAndThePoolShowTheSameLedger) {
  const std::string set = put_set();
  auto day = [&](const std::string &table) {
    std::vector<radio *> rs = {&add_radio(2001, 21, 0x0101), &add_radio(2002, 31, 0x0202),
                               &add_radio(2003, 41, 0x0303, {"--refuse", "30=7"})};
    for (radio *r : rs) quor({"--write", set, "--identities", table, "--port", r->link()});
    quor({"--write", set, "--identities", table, "--port", rs[0]->link()});
    quor_result q = quor({"--ledger", table});
    EXPECT_EQ(q.code, 0) << q.err;
    // Ports by their place in the day, times left out.
    std::string shown;
    for (const std::string &l : lines_of(q.out)) {
      auto f = tab_fields(l);
      if (f.size() >= 6) {
        for (std::size_t k = 0; k < rs.size(); ++k)
          if (f[4] == rs[k]->link()) f[4] = "radio " + std::to_string(k + 1);
        f[5] = f[5] == "-" ? "-" : "(time)";
      }
      for (const auto &x : f) shown += x + "|";
      shown += "\n";
    }
    return shown;
  };
  work.put("radios.csv", four_identity_rows);
  const std::string from_file = day(work / "radios.csv");
  ASSERT_EQ(load(four_identity_rows, "pool.csv").code, 0);
  const std::string from_pool = day(server.uri());
  EXPECT_EQ(from_pool, from_file);
  EXPECT_TRUE(has(from_file, "|kept|radio 3|")) << from_file;
  EXPECT_TRUE(has(from_file, "rows 4: 2 done, 1 kept")) << from_file;
}

}  // namespace
