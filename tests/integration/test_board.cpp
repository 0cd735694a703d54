// Several ports at once, the real program against radiosim on
// pseudo-terminals: three radios written at once through a pattern, a stop
// signal that every port obeys in order, a port that fails alone, one set
// per radio read and named by its identity, radios written at once from
// one identity table, and the board drawn in place on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/console.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/board_screen.h"
#include "tests/support/poll_until.h"
#include "tests/support/terminal_child.h"
#include "tests/support/wait_child.h"

namespace {

class board_run : public fleet_run {
 protected:
  // Links work/ports/p0, p1 ... to the radios, for a pattern to find.
  std::vector<std::string> linked_ports() {
    std::filesystem::create_directories(work / "ports");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < radios.size(); ++i) {
      out.push_back(work / ("ports/p" + std::to_string(i)));
      std::filesystem::create_symlink(radios[i]->link(), out.back());
    }
    return out;
  }

  // radiosim's options that give a radio the own number (20) 12 `n`.
  static std::vector<std::string> own_number(int n) {
    char mem[32];
    std::snprintf(mem, sizeof mem, "20=0c00%02x%02x", n >> 8, n & 0xFF);
    return {"--mem", mem};
  }
  // The call number of four bytes at `addr` in the radio's memory.
  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }

  // The summary lines: the last `n` lines of the output, split at tabs.
  static std::vector<std::vector<std::string>> summary(const quor_result &q, std::size_t n) {
    const auto lines = lines_of(q.out);
    std::vector<std::vector<std::string>> out;
    // The totals line comes last.
    EXPECT_FALSE(lines.empty() || lines.back().rfind("total\t" + std::to_string(n) + "\t", 0) != 0) << q.out;
    for (std::size_t i = lines.size() > n ? lines.size() - n - 1 : 0; i + 1 < lines.size(); ++i)
      out.push_back(tab_fields(lines[i]));
    return out;
  }
};

TEST_F(board_run, ThreeRadiosAreWrittenAtOnceThroughAPattern) {
  radio &a = add_radio(2001, 21, 0x0101, own_number(1101));
  radio &b = add_radio(3002, 31, 0x0202, own_number(1102));
  radio &c = add_radio(4003, 41, 0x0303, own_number(1103));
  const std::string set = put_set();
  const auto ports = linked_ports();
  // The manual's example, the test's ports in place of /dev/ttyUSB*.
  const quor_result q = quor({"--write", set, "--verify", "--keep", "716,720-725", "--backup", work / "backups",
                              "--port", work / "ports/p*"});
  ASSERT_EQ(q.code, 0) << q.out << q.err;
  expect_set_written(a, identity_of(2001, 21));
  expect_set_written(b, identity_of(3002, 31));
  expect_set_written(c, identity_of(4003, 41));

  const auto sum = summary(q, 3);
  ASSERT_EQ(sum.size(), 3u) << q.out;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sum[i].size(), 9u) << q.out;
    EXPECT_EQ(sum[i][0], ports[i]);
    EXPECT_EQ(sum[i][1], "done");
    EXPECT_EQ(sum[i][2], "0");
    EXPECT_EQ(sum[i][3], "0") << "compared after the write, no difference";
    EXPECT_EQ(sum[i][5], set);
    EXPECT_EQ(sum[i][6], "20=12 110" + std::to_string(i + 1)) << "the identity read at the start";
  }
  // Every other line of the output is a backup's name after its port.
  for (const auto &l : lines_of(q.out))
    if (!has(l, "\tdone\t") && l.rfind("total\t", 0) != 0) {
      EXPECT_TRUE(has(l, "\t" + work / "backups/")) << l;
    }

  // One log line per radio, each with the service ID read from it, its
  // port and its own identity: the lines of radios written at once tell
  // them apart.
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  std::vector<std::string> read, port_and_identity;
  for (const auto &rec : log) {
    EXPECT_EQ(rec[col_op], "write");
    EXPECT_EQ(rec[col_result], "done");
    read.push_back(rec[col_read]);
    port_and_identity.push_back(rec[col_port] + " " + rec[col_identity]);
  }
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{"257", "514", "771"}));
  std::sort(port_and_identity.begin(), port_and_identity.end());
  EXPECT_EQ(port_and_identity, (std::vector<std::string>{ports[0] + " 20=12 1101", ports[1] + " 20=12 1102",
                                                         ports[2] + " 20=12 1103"}));
}

// Ctrl-C on the terminal reaches the whole job; a kill reaches the parent
// alone, which hands it on. Either way every port finishes the parameter
// under way, ends the access and logs, and the parent ends by the signal.
TEST_F(board_run, AStopSignalStopsEveryPortInOrder) {
  struct stop_case {
    int sig;
    bool to_group;
    const char *what;
  };
  const stop_case cases[] = {{SIGINT, true, "Ctrl-C: SIGINT to the process group"},
                             {SIGTERM, false, "SIGTERM to the parent alone"},
                             {SIGPIPE, false, "SIGPIPE to the parent alone, as its closing output sends it"}};
  for (const stop_case &k : cases) {
    SCOPED_TRACE(k.what);
    radios.clear();
    std::filesystem::remove(work / "service.log");
    // Requests 1 and 2 are the access start and the word; 3 to 5
    // parameters 10, 12 and 20; the reply to 30 stalls on every radio.
    for (int i = 0; i < 3; ++i) add_radio(2001 + i, 21 + 10 * i, 7, {"--skip", "8", "--stall", "2000"});
    std::vector<std::string> args = {quor_path(), "--write", put_set(), "--files", "1"};
    for (const auto &r : radios) args.insert(args.end(), {"--port", r->link()});
    const pid_t pid = spawn(args, -1, true);
    ASSERT_GT(pid, 0);
    const bool stalled = poll_until([&] {
      return std::all_of(radios.begin(), radios.end(), [](const auto &r) { return r->logged_start("# fault: stall"); });
    });
    ASSERT_EQ(kill(stalled && k.to_group ? -pid : pid, stalled ? k.sig : SIGKILL), 0);
    ASSERT_TRUE(stalled);
    const quor_result q = wait_for(pid);
    ASSERT_TRUE(WIFSIGNALED(last_status)) << q.out << q.err;
    EXPECT_EQ(WTERMSIG(last_status), k.sig);

    for (const auto &r : radios) {
      SCOPED_TRACE(r->link());
      EXPECT_EQ(r->mem(30), 7) << "the parameter under way was finished";
      EXPECT_EQ(r->mem(31), 5) << "the next one was not started";
      const auto req = r->requests();
      ASSERT_FALSE(req.empty());
      EXPECT_EQ(req.back(), "access end");
    }
    const auto log = log_records();
    ASSERT_EQ(log.size(), 3u);
    for (const auto &rec : log) EXPECT_EQ(rec[col_result], "stopped");
    const auto sum = summary(q, 3);
    ASSERT_EQ(sum.size(), 3u) << q.out;
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_GE(sum[i].size(), 3u) << q.out;
      EXPECT_EQ(sum[i][0], radios[i]->link());
      EXPECT_EQ(sum[i][1], "stopped");
      EXPECT_EQ(sum[i][2], "2");
    }
  }
}

TEST_F(board_run, APortThatDoesNotExistFailsAloneAndTheOthersFinish) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(3002, 31, 8);
  const std::string missing = work / "no-such-port";
  const quor_result q =
      quor({"--write", put_set(), "--files", "1", "--port", a.link(), "--port", missing, "--port", b.link()});
  EXPECT_EQ(q.code, 1) << "the worst of the ports' codes\n" << q.out << q.err;
  EXPECT_EQ(a.mem(30), 7);
  EXPECT_EQ(b.mem(30), 7);
  const auto sum = summary(q, 3);
  ASSERT_EQ(sum.size(), 3u) << q.out;
  const std::vector<std::vector<std::string>> want = {
      {a.link(), "done", "0"}, {missing, "no-answer", "1"}, {b.link(), "done", "0"}};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_GE(sum[i].size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sum[i].begin(), sum[i].begin() + 3), want[i]);
  }
  // Every line of the error output starts with its port; the missing
  // port's messages are its own.
  bool named = false;
  for (const auto &l : lines_of(q.err)) {
    bool ported = false;
    for (const std::string &p : {a.link(), missing, b.link()})
      ported = ported || l.rfind(p + ": ", 0) == 0 || l.rfind(p + "  ", 0) == 0;
    EXPECT_TRUE(ported) << l;
    named = named || l.rfind(missing + ": quor: ", 0) == 0;
  }
  EXPECT_TRUE(named) << q.err;
}

// Each radio read is saved as a set named by its identity; where that
// name is taken (by a set saved before, or by another radio with the same
// identity at the same moment) by its port. No set is overwritten.
TEST_F(board_run, ReadingSeveralRadiosSavesOneSetEach) {
  add_radio(2001, 21, 7, own_number(1201));
  add_radio(3002, 31, 8, own_number(1202));
  add_radio(4003, 41, 9, own_number(1201));
  const auto ports = linked_ports();
  std::filesystem::create_directories(work / "fleet");
  const std::string set = work / "fleet/van";
  work.put("fleet/van-12.1202.AP6", "saved before\n");
  const quor_result q = quor({"--read", set, "--files", "6", "--port", work / "ports/p*"});
  ASSERT_EQ(q.code, 0) << q.out << q.err;
  EXPECT_EQ(work.get("fleet/van-12.1202.AP6"), "saved before\n");
  const auto sum = summary(q, 3);
  ASSERT_EQ(sum.size(), 3u) << q.out;
  std::vector<std::string> saved;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sum[i].size(), 9u) << q.out;
    EXPECT_EQ(sum[i][0], ports[i]);
    EXPECT_EQ(std::vector<std::string>(sum[i].begin() + 1, sum[i].begin() + 4),
              (std::vector<std::string>{"done", "0", "-"}));
    EXPECT_TRUE(std::filesystem::exists(sum[i][5] + ".AP6")) << sum[i][5];
    EXPECT_TRUE(has(q.out, ports[i] + "\t" + sum[i][5] + ".AP6\n")) << q.out;
    saved.push_back(sum[i][5]);
  }
  EXPECT_EQ(saved[1], set + "-p1") << "its identity's name was taken before";
  // The two radios of one identity: one set by the identity, one by port.
  EXPECT_TRUE((saved[0] == set + "-12.1201" && saved[2] == set + "-p2") ||
              (saved[2] == set + "-12.1201" && saved[0] == set + "-p0"))
      << saved[0] << " " << saved[2];
  // The service log names the set each radio was saved as.
  std::vector<std::string> logged, want = saved;
  for (const auto &rec : log_records()) logged.push_back(rec[col_set]);
  std::sort(logged.begin(), logged.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(logged, want);
  EXPECT_FALSE(std::filesystem::exists(set + ".AP6"));
}

// Three radios written at once from an identity table of four rows: each
// claims a row of its own. The second run on the same radios gives each
// its own row again, known by the identity it holds, and no new one.
TEST_F(board_run, RadiosWrittenAtOnceEachClaimARowOfTheirOwn) {
  for (int i = 0; i < 3; ++i) add_radio(2001 + i, 21 + 10 * i, 7, own_number(1101 + i));
  work.put("radios.csv", four_identity_rows);
  const std::string set = put_set(), ids = work / "radios.csv";
  std::vector<std::string> args = {"--write", set, "--identities", ids};
  for (const auto &r : radios) args.insert(args.end(), {"--port", r->link()});
  const quor_result q = quor(args);
  ASSERT_EQ(q.code, 0) << q.out << q.err;

  // Each radio its own row's values, read back from its memory.
  std::map<int, const radio *> by_row;
  for (const auto &r : radios) {
    const int n = call_ident(*r, 20) - 1200;
    SCOPED_TRACE(r->link() + " has row " + std::to_string(n));
    ASSERT_TRUE(n >= 1 && n <= 3);
    EXPECT_EQ(call_ident(*r, 716), 3000 + n);
    EXPECT_EQ(r->mem(720), 20 + n);
    EXPECT_EQ(r->mem(721), 41) << "the set's value";
    by_row[n] = r.get();
  }
  ASSERT_EQ(by_row.size(), 3u) << "no row given twice";
  // The ledger's and the log's result lines name the port and the row.
  std::vector<std::string> ledger;
  platform::files::read_lines(work / "radios.csv.ledger", ledger);
  ASSERT_EQ(ledger.size(), 7u);
  int results = 0;
  for (std::size_t i = 1; i < ledger.size(); ++i) {
    const auto f = tab_fields(ledger[i]);
    ASSERT_EQ(f.size(), 8u);
    const radio *r = by_row[std::stoi(f[0])];
    ASSERT_NE(r, nullptr) << ledger[i];
    EXPECT_EQ(f[3], r->link());
    if (f[6] == "claimed") continue;
    ++results;
    EXPECT_EQ(f[6], "done");
    EXPECT_EQ(f[5], "20=12 120" + f[0]);
  }
  EXPECT_EQ(results, 3);
  auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  for (const auto &rec : log) {
    const auto colon = rec[col_identity_row].rfind(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(rec[col_identity_row].substr(0, colon), ids);
    const radio *r = by_row[std::stoi(rec[col_identity_row].substr(colon + 1))];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rec[col_port], r->link());
    EXPECT_EQ(rec[col_result], "done");
  }

  // The same radios again, the summary as one document: each keeps its
  // row, and the fourth stays free.
  args.push_back("--json");
  const quor_result again = quor(args);
  EXPECT_EQ(again.code, 0) << again.err;
  const nlohmann::json doc = nlohmann::json::parse(again.out);
  EXPECT_EQ(doc["command"], "write");
  ASSERT_EQ(doc["ports"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const radio &r = *radios[i];
    SCOPED_TRACE(r.link());
    const auto &p = doc["ports"][i];
    int first_row = 0;
    for (const auto &[n, given] : by_row)
      if (given == &r) first_row = n;
    EXPECT_EQ(p["port"], r.link());
    EXPECT_EQ(p["result"], "done");
    EXPECT_EQ(p["row"], first_row);
    EXPECT_EQ(p["identity"], (nlohmann::json{{"20", "12 120" + std::to_string(first_row)}}))
        << "as the first run left it";
    EXPECT_EQ(call_ident(r, 20), 1200 + first_row);
  }
  EXPECT_EQ(log_records().size(), 6u);
  const quor_result led = quor({"--ledger", ids, "--json"});
  ASSERT_EQ(led.code, 0) << led.err;
  const nlohmann::json rows = nlohmann::json::parse(led.out)["rows"];
  ASSERT_EQ(rows.size(), 4u);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(rows[n - 1]["state"], "done");
    EXPECT_EQ(rows[n - 1]["port"], by_row[n]->link());
  }
  EXPECT_EQ(rows[3]["state"], "free");
}

// After a depot write each radio is compared with the set and its own row
// of the table, found by the identity it holds: no difference, on several
// ports or one. One value changed in one radio is found there alone; a
// radio that holds no row's identity has nothing to be compared with. The
// ledger is only read.
TEST_F(board_run, EachRadioIsComparedWithTheSetAndItsOwnRow) {
  for (int i = 0; i < 3; ++i) add_radio(2001 + i, 21 + 10 * i, 7, own_number(1101 + i));
  radio &stranger = add_radio(2009, 91, 7, own_number(1109));
  work.put("radios.csv", four_identity_rows);
  const std::string set = put_set(), ids = work / "radios.csv";
  std::vector<std::string> ports;
  for (std::size_t i = 0; i < 3; ++i) ports.insert(ports.end(), {"--port", radios[i]->link()});
  auto with = [&](std::vector<std::string> args, const std::vector<std::string> &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ASSERT_EQ(quor(with({"--write", set, "--identities", ids}, ports)).code, 0);
  const std::string ledger = work.get("radios.csv.ledger");
  // Against the set alone, every radio's own number differs.
  EXPECT_EQ(quor(with({"--compare", set}, ports)).code, 4);

  const quor_result same = quor(with({"--compare", set, "--identities", ids}, ports));
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  const auto sum = summary(same, 3);
  ASSERT_EQ(sum.size(), 3u) << same.out;
  std::map<std::string, std::string> row_of;  // port: the row it was compared with
  for (const auto &f : sum) {
    ASSERT_EQ(f.size(), 9u) << same.out;
    EXPECT_EQ(f[1], "done") << same.out;
    EXPECT_EQ(f[3], "0") << same.out;
    row_of[f[0]] = f[7];
  }
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(row_of[radios[i]->link()], std::to_string(call_ident(*radios[i], 20) - 1200)) << "its own row";
  const radio &a = *radios[0];
  const quor_result one = quor({"--compare", set, "--identities", ids, "--port", a.link()});
  EXPECT_EQ(one.code, 0) << one.out << one.err;
  EXPECT_TRUE(has(one.err, said(txt_compared_with_row) + " " + row_of[a.link()])) << one.err;

  // One value changed in the second radio: its own identity kept, 721
  // made 59 (within its bounds, 1 to 60).
  std::string changed = fleet_ap1;
  changed.replace(changed.find("721  1  41"), 10, "721  1  59");
  const std::string other = put_set("van-changed", changed);
  radio &b = *radios[1];
  ASSERT_EQ(quor({"--write", other, "--keep", "20,716,720", "--port", b.link()}).code, 0);
  ASSERT_EQ(b.mem(721), 59);
  const quor_result differs = quor(with({"--compare", set, "--identities", ids}, ports));
  EXPECT_EQ(differs.code, 4) << differs.out << differs.err;
  for (const auto &f : summary(differs, 3)) {
    ASSERT_EQ(f.size(), 9u) << differs.out;
    const bool is_b = f[0] == b.link();
    EXPECT_EQ(f[1], is_b ? "differences" : "done") << differs.out;
    EXPECT_EQ(f[3], is_b ? "1" : "0") << differs.out;
  }
  EXPECT_TRUE(has(differs.out, b.link() + "\tAP1\t721\t")) << differs.out;
  EXPECT_EQ(quor({"--compare", set, "--identities", ids, "--port", b.link()}).code, 4);

  const quor_result none = quor({"--compare", set, "--identities", ids, "--port", stranger.link()});
  EXPECT_EQ(none.code, 5) << none.err;
  EXPECT_TRUE(has(none.err, said(txt_radio_holds_no_row) + " 20=12 1109")) << none.err;
  EXPECT_EQ(work.get("radios.csv.ledger"), ledger) << "nothing claimed or recorded";
}

// On a terminal the board is drawn in place, one line per port; where the
// terminal cannot move its cursor, plain lines, each starting with its port.
TEST_F(board_run, OnATerminalTheBoardIsDrawnInPlace) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(3002, 31, 8);
  std::filesystem::create_directories(work / "fleet");
  for (const std::string term : {"xterm-256color", "tmux-256color", "screen-256color", "linux", "dumb"}) {
    SCOPED_TRACE(term);
    keep_env("TERM", term);
    int master = -1, slave = -1;
    winsize size{25, 200, 0, 0};  // wide enough for the whole of every line
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    const std::string set = work / ("fleet/" + term);
    const pid_t pid =
        spawn({quor_path(), "--read", set, "--files=6", "--port", a.link(), "--port", b.link()}, slave, false, true);
    ASSERT_GT(pid, 0);
    std::string shown;
    int st = 0;
    const bool ended = end_of_child(pid, master, shown, st, 30000);
    close(slave);
    close(master);
    ASSERT_TRUE(ended) << shown;
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << shown;
    const std::string label = said(txt_reading) + " " + said(txt_set_files + 5);
    if (term == "dumb") {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
      for (const radio *r : {&a, &b})
        EXPECT_TRUE(has(shown, r->link() + "  " + label + "  4/4  ")) << shown;
    } else {
      // Drawn again in place, where the lines changed: the terminal ends
      // with one line per port, each showing its port done.
      EXPECT_TRUE(has(shown, platform::cursor_up(2))) << shown;
      const std::vector<std::string> screen = board_screen(shown);
      ASSERT_GE(screen.size(), 2u) << shown;
      for (std::size_t i = 0; i < 2; ++i) {
        const radio &r = i == 0 ? a : b;
        const std::string &row = screen[screen.size() - 2 + i];
        EXPECT_EQ(row.rfind(r.link() + "  ", 0), 0u) << row;
        EXPECT_TRUE(has(row, label + "  [####################]  4/4  ")) << row;
        EXPECT_TRUE(row.size() > 6 && row.substr(row.size() - 6) == "  done") << row;
        EXPECT_EQ(std::count_if(screen.begin(), screen.end(), [&](const std::string &l) { return has(l, r.link()); }),
                  1)
            << shown;
      }
    }
  }
}

// A pattern that matches nothing is a mistake in the command: nothing runs.
TEST_F(batch_run, APatternThatMatchesNoPortEndsWithExit5) {
  radio &a = add_radio(2001, 21, 7);
  const quor_result q = quor({"--write", put_set(), "--port", work / "ports/ttyUSB*", "--port", a.link()});
  EXPECT_EQ(q.code, 5) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_no_port_matches) + " " + work / "ports/ttyUSB*")) << q.err;
  EXPECT_EQ(q.out, "");
  EXPECT_TRUE(a.frames().empty()) << "no radio was touched";
}

}  // namespace
