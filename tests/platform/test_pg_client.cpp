// The PostgreSQL client against a real server of the test's own: what
// names a server, a password refused in the connection string, parameters
// that stay values whatever they hold, the server's reasons, and a server
// that goes away.
#include <gtest/gtest.h>

#include "platform/pg_client.h"
#include "tests/support/pg_server.h"

namespace {

using platform::pg::connection;

TEST(PgClient, WhatNamesAServer) {
  const struct {
    const char *text;
    bool server;
  } cases[] = {
      {"postgresql://depot.example/pool", true},
      {"postgres:///pool?host=/run/pg", true},
      {"host=/run/pg dbname=pool", true},
      {"service=depot", true},
      {"radios.csv", false},
      {"fleet/radios=2.csv", false},
      {"colour=blue", false},
      {"=x", false},
  };
  for (const auto &c : cases) EXPECT_EQ(platform::pg::is_uri(c.text), c.server) << c.text;
}

TEST(PgClient, APasswordInTheConnectionStringIsRefused) {
  const char *with[] = {"postgresql://u:pw@host/db", "postgresql://host/db?password=pw", "host=h password=pw"};
  for (const char *c : with) {
    std::string why;
    EXPECT_TRUE(platform::pg::has_password(c, why)) << c;
    EXPECT_EQ(connection::open(c, 1, why), nullptr) << c;
    EXPECT_EQ(why.find("pw@"), std::string::npos) << why;
    EXPECT_NE(why.find("password"), std::string::npos) << why;
  }
  std::string why;
  EXPECT_FALSE(platform::pg::has_password("postgresql://u@host/db", why));
}

TEST(PgClient, StatementsTakeTheirValuesApart) {
  pg_server server;
  ASSERT_TRUE(server.ok()) << server.why();
  std::string why;
  auto c = connection::open(server.uri(), 10, why);
  ASSERT_NE(c, nullptr) << why;
  ASSERT_TRUE(c->exec("CREATE TABLE t (k int PRIMARY KEY, v text)").ok);
  // A value that would end the statement if pasted into it stays a value.
  const std::string nasty = "x'); DROP TABLE t; --";
  auto ins = c->exec("INSERT INTO t VALUES ($1, $2), ($3, $4)", {"1", nasty, "2", std::nullopt});
  ASSERT_TRUE(ins.ok) << ins.error;
  EXPECT_EQ(ins.affected, 2);
  auto rows = c->exec("SELECT k, v FROM t ORDER BY k");
  ASSERT_TRUE(rows.ok) << rows.error;
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0][1], nasty);
  EXPECT_FALSE(rows.rows[1][1].has_value());
  // The server's reason and its code.
  auto dup = c->exec("INSERT INTO t VALUES ($1, 'again')", {"1"});
  EXPECT_FALSE(dup.ok);
  EXPECT_EQ(dup.sqlstate, "23505");
  EXPECT_NE(dup.error.find("duplicate key"), std::string::npos) << dup.error;
  EXPECT_EQ(dup.error.find('\n'), std::string::npos);
  // The server goes away: the next statement fails and says so.
  server.stop();
  auto gone = c->exec("SELECT 1");
  EXPECT_FALSE(gone.ok);
  EXPECT_FALSE(gone.error.empty());
}

TEST(PgClient, AServerThatIsNotThereGivesItsReason) {
  pg_server server;
  ASSERT_TRUE(server.ok()) << server.why();
  server.stop();
  std::string why;
  EXPECT_EQ(connection::open(server.uri(), 2, why), nullptr);
  EXPECT_NE(why.find("socket"), std::string::npos) << why;
  // A wrong password file: the server refuses, and no password is shown.
  temp_dir other;
  ASSERT_TRUE(server.start());
  other.put("pgpass", server.socket_dir() + ":5432:*:" + pg_server::user + ":wrong\n");
  chmod((other / "pgpass").c_str(), 0600);
  setenv("PGPASSFILE", (other / "pgpass").c_str(), 1);
  EXPECT_EQ(connection::open(server.uri(), 2, why), nullptr);
  EXPECT_NE(why.find("password authentication failed"), std::string::npos) << why;
  EXPECT_EQ(why.find("wrong"), std::string::npos) << why;
  setenv("PGPASSFILE", server.passfile().c_str(), 1);
  EXPECT_NE(connection::open(server.uri(), 2, why), nullptr) << why;
}

}  // namespace
