// The README's "Several stations", run as written by the shell: a server of
// the reader's own started as it says (by the user nobody when the test
// runs as root, since initdb refuses root), the table loaded into it, and
// the day run against two radios (radiosim behind a fake /dev/ttyUSB0, 1).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "platform/tab_fields.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/fake_serial_tree.h"
#include "tests/support/pg_server.h"

namespace {

class doc_pool : public fleet_run {
 protected:
  void SetUp() override {
    fleet_run::SetUp();
    bindir = pg_server::find_bindir();
    ASSERT_FALSE(bindir.empty()) << "no PostgreSQL server programs";
    use_shipped_master(bindir);
    keep_env("HOME", work / "home");
    std::filesystem::create_directories(work / "home");
  }
  void TearDown() override {
    std::string out;
    shell(bindir + "/pg_ctl -D pool -m immediate -w stop >/dev/null 2>&1", out, geteuid() == 0);
    fleet_run::TearDown();
  }

  // Runs `line` in sh with POOL as the README's line set it; with
  // `as_nobody`, as the user nobody (the test's environment kept).
  int shell(const std::string &line, std::string &out, bool as_nobody = false) {
    std::string cmd = "POOL='" + pool + "'; " + line;
    std::string quoted;
    for (char c : cmd) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd = "sh -c '" + quoted + "'";
    if (as_nobody) cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups " + cmd;
    out.clear();
    FILE *p = popen((cmd + " 2>" + (work / "err.txt")).c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }

  std::string bindir, pool;
};

TEST_F(doc_pool, TheReadmesSeveralStationsRunAsWritten) {
  std::string readme;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "README.md", readme));
  const auto server = readme_block(readme, "you choose):");
  const auto day = readme_block(readme, "(its host name unless given):");
  ASSERT_EQ(server.size(), 5u);
  ASSERT_EQ(day.size(), 4u);

  // The machine: two adapters with a radio each; the set as read before.
  fake_serial_tree tree;
  demo_radios_on_usb(tree, 2);
  std::filesystem::create_directories(work / "fleet");
  ASSERT_EQ(quor({"--read", "fleet/van", "--files", "1", "--port", radios[0]->link()}).code, 0);
  work.put("radios.csv", "label,20,24,28\nVan 1,12 1201,12 2201,100201\nVan 2,12 1202,12 2202,100202\n"
                         "Van 3,12 1203,12 2203,100203\n");
  work.put("depot.pw", pg_server::password);
  // Run by root, the server's part is nobody's: its folder and home too.
  const bool root = geteuid() == 0;
  if (root) {
    for (const std::string &d : {work.path(), work / "home", work / "depot.pw"}) {
      ASSERT_EQ(chown(d.c_str(), 65534, 65534), 0) << d;
    }
  }

  std::string out;
  for (const std::string &line : server) {
    SCOPED_TRACE(line);
    if (line.rfind("POOL=", 0) == 0) {
      ASSERT_EQ(shell(line + "; printf %s \"$POOL\"", out), 0);
      pool = out;
      continue;
    }
    ASSERT_EQ(shell(line, out, root), 0) << out << work.get("err.txt");
  }
  EXPECT_EQ(pool, "postgresql:///radios?host=" + work.path().substr(0, work.path().size() - 1) + "&user=depot");
  std::vector<std::string> outs;
  for (const std::string &line : day) {
    SCOPED_TRACE(line);
    EXPECT_EQ(shell(line, out), 0) << out << work.get("err.txt");
    outs.push_back(out);
  }
  // Both radios written with rows of their own; the pool shows them, and
  // its log both transfers.
  std::vector<int> rows;
  for (const auto &r : radios) rows.push_back(call_ident(*r, 20) - 1200);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{1, 2}));
  const auto view = lines_of(outs[2]);
  ASSERT_EQ(view.size(), 4u) << outs[2];
  EXPECT_EQ(view[3], "rows 3: 2 done, 0 kept, 0 claimed, 0 released, 1 free");
  const auto log = lines_of(outs[3]);
  ASSERT_EQ(log.size(), 3u) << outs[3];
  EXPECT_EQ(tab_fields(log[1])[0], "bay-1");
  // The password went nowhere but the password file.
  EXPECT_FALSE(has(outs[0] + outs[1] + outs[2] + outs[3] + work.get("service.log"), pg_server::password));
}

}  // namespace
