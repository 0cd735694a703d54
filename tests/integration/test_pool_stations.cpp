// Several depot stations on one identity pool, the real program against
// radiosim on pseudo-terminals and a PostgreSQL server of the test's own:
// three stations of four radios each share a pool of ten rows.
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/integration/fleet_run.h"
#include "tests/support/pg_server.h"

namespace {

class pool_stations : public fleet_run {
 protected:
  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }
  static bool wrote(const radio &r) {
    const auto asked = r.requests();
    return std::any_of(asked.begin(), asked.end(), [](const std::string &w) { return w.rfind("write", 0) == 0; });
  }
};

TEST_F(pool_stations, ThreeStationsShareTenRowsAndNoRowGoesTwice) {
  pg_server server;
  ASSERT_TRUE(server.ok()) << server.why();
  keep_env("PGPASSFILE", server.passfile());
  std::string table = "label,20,716,720\n";
  for (int n = 1; n <= 10; ++n)
    table += "Van " + std::to_string(n) + ",12 " + std::to_string(1200 + n) + ",12 " + std::to_string(3000 + n) +
             "," + std::to_string(20 + n) + "\n";
  work.put("radios.csv", table);
  quor_result q = quor({"--identities-load", work / "radios.csv", "--into", server.uri()});
  ASSERT_EQ(q.code, 0) << q.err;
  for (int i = 0; i < 12; ++i) add_radio(2001 + i, 21, 7);
  const std::string set = put_set();

  // Three stations at once, four ports each.
  struct station {
    pid_t pid;
    std::string out, err;
  };
  std::vector<station> stations;
  for (int s = 0; s < 3; ++s) {
    std::vector<std::string> args = {quor_path(), "--write", set, "--identities", server.uri(), "--station",
                                     "station-" + std::to_string(s + 1)};
    for (int k = 0; k < 4; ++k) args.insert(args.end(), {"--port", radios[static_cast<std::size_t>(4 * s + k)]->link()});
    const pid_t pid = spawn(args);
    ASSERT_GT(pid, 0);
    stations.push_back({pid, out_file, err_file});
  }
  std::string said_all;
  for (const station &s : stations) {
    const int st = wait_child(s.pid);
    said_all += work.get(s.out.substr(work.path().size())) + work.get(s.err.substr(work.path().size()));
    EXPECT_TRUE(WIFEXITED(st)) << said_all;
  }

  // Ten radios with ten distinct rows, read back from their memories; two
  // left as they were, nothing written into them.
  std::map<int, const radio *> by_row;
  int refused = 0;
  for (const auto &r : radios) {
    if (!wrote(*r)) {
      ++refused;
      continue;
    }
    const int n = call_ident(*r, 20) - 1200;
    SCOPED_TRACE(r->link() + " has row " + std::to_string(n));
    ASSERT_TRUE(n >= 1 && n <= 10) << said_all;
    EXPECT_EQ(call_ident(*r, 716), 3000 + n);
    EXPECT_EQ(r->mem(720), 20 + n);
    EXPECT_TRUE(by_row.emplace(n, r.get()).second) << "row " << n << " given twice";
  }
  EXPECT_EQ(by_row.size(), 10u);
  EXPECT_EQ(refused, 2);
  EXPECT_TRUE(has(said_all, said(txt_table_no_row_left))) << said_all;

  // The pool's ledger: every row done, each line signed by its station.
  q = quor({"--ledger", server.uri(), "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const nlohmann::json doc = nlohmann::json::parse(q.out);
  EXPECT_EQ(doc["counts"]["done"], 10);
  for (const auto &row : doc["rows"]) EXPECT_EQ(row["port"], by_row[row["row"].get<int>()]->link());
  q = quor({"--ledger", server.uri(), "--history", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  std::set<std::string> signed_by;
  const nlohmann::json history = nlohmann::json::parse(q.out);
  for (const auto &l : history["lines"]) signed_by.insert(l["station"].get<std::string>());
  EXPECT_EQ(signed_by, (std::set<std::string>{"station-1", "station-2", "station-3"}));
  // Every station's transfers in the pool's log: twelve, the two refused
  // among them.
  q = quor({"--log", server.uri(), "20", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(nlohmann::json::parse(q.out)["lines"].size(), 12u);
  // The password is in the password file alone.
  EXPECT_FALSE(has(server.uri(), pg_server::password));
  EXPECT_FALSE(has(said_all + work.get("service.log") + q.out, pg_server::password));
}

}  // namespace
