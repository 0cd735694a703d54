// The examples of the README and the manual for the commands without a
// radio, run as written by the shell with the installed layout's program
// directory (the shipped master), on the fake depot machine: each line
// must stand in the documents word for word, and do what they say. And the
// depot day of both, run as written against eight radios (radiosim on
// pseudo-terminals behind a fake /dev/ttyUSB0 .. 7).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_serial_tree.h"
#include "platform/tab_fields.h"
#include "tests/support/temp_dir.h"

namespace {

// What a shell command line wrote on its standard output, and its exit code.
int run_shell(const std::string &line, std::string &out) {
  out.clear();
  FILE *p = popen(line.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::vector<std::string> lines_in(const std::string &text) {
  std::vector<std::string> out;
  platform::files::line_reader r(text);
  for (std::string_view l; r.next(l);) out.emplace_back(l);
  return out;
}

// The manual's text as the reader sees its example lines: "\-" is "-".
std::string manual_text() {
  std::string raw;
  platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "man/quor.1", raw);
  return std::regex_replace(std::regex_replace(raw, std::regex(R"(\\-)"), "-"), std::regex(R"(\\\(aq)"), "'");
}

// The manual's example commands as the shell reads them: a line that ends
// in a backslash goes on in the next.
std::string manual_commands() { return std::regex_replace(manual_text(), std::regex(R"( *\\e\n +)"), " "); }

class doc_examples : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("QUOR_HOME", QUOR_BIN_DIR);
    env.set("QUOR_LOG", work / "service.log");
    env.set("PATH", std::string(QUOR_BIN_DIR) + ":" + std::getenv("PATH"));
    build_depot_tree(tree);
    old_cwd = platform::paths::current_dir();
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    // A set of the shipped master, and a backup of a radio that had its
    // own transmit power level.
    std::filesystem::create_directories(work / "fleet");
    std::filesystem::create_directories(work / "backups");
    work.put("fleet/van.AP1", "> 1  10  1   1\n> 1  50  1  12\n");
    work.put("fleet/van.AP6", "> 1   1  1   1\n");
    work.put("fleet/van.DES", "Vans of the depot\n");
    work.put("backups/ttyUSB0-12.345-12.2099-012345-20261230-101500.AP1", "> 1  10  1   3\n> 1  50  1  12\n");
    work.put("backups/ttyUSB0-12.345-12.2099-012345-20261230-101500.AP6", "> 1   1  1   1\n");
  }
  void TearDown() override {
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd;
  }

  temp_dir work;
  env_guard env;
  fake_serial_tree tree;
  std::string old_cwd;
};

// The manual's examples fit a page of 80 columns, where man shows them
// indented by 7.
TEST(doc_examples_width, TheManualsExamplesFitEightyColumns) {
  const std::string manual = std::regex_replace(manual_text(), std::regex(R"(\\e)"), "\\");
  const auto from = manual.find("\n.SH EXAMPLES\n"), to = manual.find("\n.SH ", from + 1);
  ASSERT_NE(from, std::string::npos);
  const std::vector<std::string> lines = lines_in(manual.substr(from, to - from));
  std::size_t examples = 0;
  bool in_example = false;
  for (const std::string &l : lines) {
    if (l == ".nf" || l == ".fi") in_example = l == ".nf";
    if (!in_example || l.rfind(".", 0) == 0) continue;
    ++examples;
    EXPECT_LE(7 + l.size(), 80u) << l;
  }
  EXPECT_GT(examples, 10u);
}

TEST_F(doc_examples, WithoutARadio) {
  std::string readme, out;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "README.md", readme));
  const std::string manual = manual_commands();
  struct example {
    const char *line;
    bool in_manual;
    int code;
  };
  const example examples[] = {
      {"quor --ports", false, 0},
      {"quor --ports --probe", true, 0},
      {"quor --sets fleet", true, 0},
      {"quor --diff fleet/van backups/ttyUSB0-12.345-12.2099-012345-20261230-101500", true, 4},
  };
  for (const example &e : examples) {
    SCOPED_TRACE(e.line);
    EXPECT_NE(readme.find(std::string("    ") + e.line + "\n"), std::string::npos) << "not in the README";
    if (e.in_manual) {
      EXPECT_NE(manual.find(std::string("\n") + e.line + "\n"), std::string::npos) << "not in the manual";
    }
    EXPECT_EQ(run_shell(e.line, out), e.code);
    const std::vector<std::string> lines = lines_in(out);
    const std::string cmd = e.line;
    if (cmd == "quor --ports" || cmd == "quor --ports --probe") {
      ASSERT_EQ(lines.size(), 5u) << out;
      EXPECT_EQ(tab_fields(lines[1])[0], tree.dev() + "/ttyUSB0");
      // The fake devices are no terminals: no radio answers on them.
      if (cmd != "quor --ports") {
        EXPECT_EQ(tab_fields(lines[1]).back(), "none");
      }
    } else if (cmd == "quor --sets fleet") {
      ASSERT_EQ(lines.size(), 1u) << out;
      const auto f = tab_fields(lines[0]);
      ASSERT_EQ(f.size(), 4u);
      EXPECT_EQ(f[0], "van");
      EXPECT_EQ(f[1], "AP1,AP6");
      EXPECT_EQ(f[2], "Vans of the depot");
    } else {
      ASSERT_EQ(lines.size(), 1u) << out;
      EXPECT_EQ(lines[0], "AP1\t10\tTransmit power level\t1\t3");
    }
  }
  // The --json of the same, parsed back.
  ASSERT_EQ(run_shell("quor --sets fleet --json", out), 0);
  EXPECT_EQ(nlohmann::json::parse(out)["sets"][0]["name"], "van");
}

// The depot day of the README and the manual, line by line as written,
// with eight radios on the USB adapters of a fake machine: the demo radio
// on each, the set its AP1 as read before the day.
class depot_day : public fleet_run {
 protected:
  void SetUp() override {
    fleet_run::SetUp();
    use_shipped_master();
  }

  // The commands of the manual's block whose paragraph before its .nf
  // holds `after`.
  static std::vector<std::string> manual_block(const std::string &text, const std::string &after) {
    std::vector<std::string> out;
    const auto at = text.find(after);
    const auto nf = text.find("\n.nf\n", at);
    const auto fi = text.find("\n.fi\n", nf);
    if (at == std::string::npos || nf == std::string::npos || fi == std::string::npos) return out;
    return lines_in(text.substr(nf + 5, fi - nf - 5));
  }
  // The call number of four bytes at `addr` in radio memory.
  static int call_ident(const radio &r, int addr) { return r.mem(addr + 2) << 8 | r.mem(addr + 3); }
};

TEST_F(depot_day, TheReadmeAndTheManualRunAsWritten) {
  std::string readme;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "README.md", readme));
  const std::vector<std::string> day = readme_block(readme, "eight USB adapters and a radio on each");
  ASSERT_EQ(day.size(), 8u) << "the README's depot day";
  EXPECT_EQ(manual_block(manual_commands(), "A depot day:"), day) << "the manual's depot day is the README's";

  // The machine: eight adapters, a radio behind each.
  fake_serial_tree tree;
  demo_radios_on_usb(tree, 8);
  // Before the day: the set, and the table of eight radios whose first
  // rows the README shows.
  std::filesystem::create_directories(work / "fleet");
  ASSERT_EQ(quor({"--read", "fleet/van", "--files", "1", "--port", radios[0]->link()}).code, 0);
  std::string csv = "label,20,24,28\n";
  for (int n = 1; n <= 8; ++n)
    csv += "Van " + std::to_string(n) + ",12 120" + std::to_string(n) + ",12 220" + std::to_string(n) + ",10020" +
           std::to_string(n) + "\n";
  EXPECT_TRUE(has(readme, "    " + lines_of(csv)[0] + "\n    " + lines_of(csv)[1] + "\n    " + lines_of(csv)[2] + "\n"));
  work.put("radios.csv", csv);

  std::vector<std::string> outs;
  for (const std::string &line : day) {
    SCOPED_TRACE(line);
    std::string out;
    const int code = run_shell(line + " 2>" + (work / "err.txt"), out);
    EXPECT_EQ(code, 0) << out << work.get("err.txt");
    outs.push_back(out);
  }
  ASSERT_EQ(outs.size(), 8u);
  // The ports, each with the radio that answered.
  const auto ports = lines_in(outs[0]);
  ASSERT_EQ(ports.size(), 8u) << outs[0];
  for (int i = 0; i < 8; ++i) {
    const auto f = tab_fields(ports[i]);
    EXPECT_EQ(f[0], tree.dev() + "/ttyUSB" + std::to_string(i)) << ports[i];
    EXPECT_NE(f.back(), "none") << ports[i];
    EXPECT_NE(f.back(), "-") << ports[i];
  }
  // The set whole; the first row shown.
  EXPECT_TRUE(has(outs[1], "fleet/van.AP1: whole, ")) << outs[1];
  EXPECT_TRUE(has(outs[2], "row\tradios.csv\t1\tVan 1\nvalue\t20\t12 1201\n")) << outs[2];
  // Eight radios written at once, each with a row of its own; the same
  // again, each radio keeping its row.
  std::vector<int> first;
  for (int run = 3; run <= 4; ++run) {
    SCOPED_TRACE(run);
    const auto summary = lines_in(outs[run]);
    ASSERT_GE(summary.size(), 9u);
    EXPECT_EQ(summary.back(),
              "total\t8\tdone 8\tno-row 0\tstopped 0\tdifferences 0\tno-answer 0\trefused 0\tfailed 0\tkilled 0");
    std::vector<int> rows;
    for (int i = 0; i < 8; ++i) {
      const auto f = tab_fields(summary[summary.size() - 9 + i]);
      ASSERT_EQ(f.size(), 9u) << outs[run];
      EXPECT_EQ(f[0], tree.dev() + "/ttyUSB" + std::to_string(i));
      EXPECT_EQ(f[1], "done");
      EXPECT_EQ(f[3], "0") << "compared after the write";
      const int n = call_ident(*radios[i], 20) - 1200;
      EXPECT_EQ(call_ident(*radios[i], 24), 2200 + n);
      EXPECT_EQ(f[7], std::to_string(n));
      EXPECT_EQ(f[8], "Van " + std::to_string(n));
      rows.push_back(n);
    }
    if (run == 4) {
      EXPECT_EQ(rows, first) << "each radio keeps its row";
    }
    first = rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
  // The ledger: each row done, on the port of its radio; its lines a claim
  // and a result for each row, then a repeat and a result.
  const auto view = lines_in(outs[5]);
  ASSERT_EQ(view.size(), 9u) << outs[5];
  for (int n = 1; n <= 8; ++n) {
    const auto f = tab_fields(view[n - 1]);
    ASSERT_EQ(f.size(), 6u) << view[n - 1];
    EXPECT_EQ(f[0], std::to_string(n));
    EXPECT_EQ(f[3], "done");
    const int i = static_cast<int>(std::find(first.begin(), first.end(), n) - first.begin());
    EXPECT_EQ(f[4], tree.dev() + "/ttyUSB" + std::to_string(i));
  }
  EXPECT_EQ(view[8], "rows 8: 8 done, 0 kept, 0 claimed, 0 released, 0 free");
  const auto ledger = lines_in(work.get("radios.csv.ledger"));
  ASSERT_EQ(ledger.size(), 33u);
  EXPECT_EQ(std::count_if(ledger.begin(), ledger.end(), [](const std::string &l) { return has(l, "\trepeat\t"); }), 8);
  // The log's last eight lines: the second run's writes, each with its row.
  const auto log = lines_in(outs[6]);
  ASSERT_EQ(log.size(), 9u) << outs[6];
  for (std::size_t i = 1; i < log.size(); ++i) {
    const auto f = tab_fields(log[i]);
    EXPECT_EQ(f[1], "write") << log[i];
    EXPECT_EQ(f[6], "done") << log[i];
    EXPECT_EQ(f[10].rfind("radios.csv:", 0), 0u) << log[i];
    EXPECT_EQ(f[11].rfind("Van ", 0), 0u) << log[i];
  }
  // Every radio compared with the set and its own row: no difference.
  const auto compared = lines_in(outs[7]);
  ASSERT_GE(compared.size(), 9u) << outs[7];
  EXPECT_EQ(compared.back(),
            "total\t8\tdone 8\tno-row 0\tstopped 0\tdifferences 0\tno-answer 0\trefused 0\tfailed 0\tkilled 0");
  for (int i = 0; i < 8; ++i) {
    const auto f = tab_fields(compared[compared.size() - 9 + i]);
    ASSERT_EQ(f.size(), 9u) << outs[7];
    EXPECT_EQ(f[3], "0") << outs[7];
    EXPECT_EQ(f[7], std::to_string(first[i])) << "its own row";
  }
}

// The manual's other examples with the shipped master, as written: the loop
// over two radios that keep their own numbers, with its log, and the same
// set into every radio on a USB adapter at once, with the board. The loop
// names the adapters; the fake machine's /dev stands in for /dev.
TEST_F(depot_day, TheManualsLoopAndBoardRunAsWritten) {
  std::string manual = manual_text();
  manual = std::regex_replace(manual, std::regex(R"(\\e)"), "\\");
  const std::vector<std::string> loop = manual_block(manual, "One set into a row of radios");
  ASSERT_EQ(loop.size(), 5u) << "the manual's loop";
  const std::vector<std::string> board = manual_block(manual, "for every radio on a USB adapter at once");
  ASSERT_EQ(board.size(), 2u) << "the manual's board";

  // A radio to read the set from, and two with numbers of their own.
  fake_serial_tree tree;
  auto start = [&](const char *own, const char *second) -> radio & {
    auto r = std::make_unique<radio>();
    std::filesystem::copy_file(std::string(QUOR_SOURCE_DIR) + "tools/demo.radio", r->dir / "state.txt");
    start_radio(*r, {"--state", r->dir / "state.txt", "--mem", own, "--mem", second});
    radios.push_back(std::move(r));
    return *radios.back();
  };
  radio &model = start("20=0c000111", "24=0c000222");
  radio *usb[2] = {&start("20=0c000159", "24=0c000801"), &start("20=0c000160", "24=0c000802")};
  for (int i = 0; i < 2; ++i) {
    const std::string at = "pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(i + 1);
    tree.add_usb({at, "0403", "6001", "FTDI", "FT232R USB UART", "A10K000" + std::to_string(i)});
    const std::string name = "ttyUSB" + std::to_string(i);
    tree.add_tty(name, at + "/1-" + std::to_string(i + 1) + ":1.0/" + name, "usb-serial", "ftdi_sio", false);
    std::filesystem::create_symlink(usb[i]->link(), tree.dev() + "/" + name);
  }
  std::filesystem::create_directories(work / "fleet");
  ASSERT_EQ(quor({"--read", "fleet/van", "--files", "1,6", "--port", model.link()}).code, 0);

  std::string script = "set -u\n";
  for (const std::string &l : loop)
    script += (l.rfind("for radio in ", 0) == 0 ? std::regex_replace(l, std::regex(" /dev/"), " " + tree.dev() + "/") : l) +
              "\n";
  work.put("loop.sh", script);
  std::string out;
  EXPECT_EQ(run_shell("bash loop.sh 2>" + (work / "err.txt"), out), 0) << out << work.get("err.txt");
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(has(out, "ttyUSB" + std::to_string(i) + ": ")) << out;
  EXPECT_EQ(call_ident(*usb[0], 20), 0x159);
  EXPECT_EQ(call_ident(*usb[0], 24), 0x801);
  EXPECT_EQ(call_ident(*usb[1], 20), 0x160);
  EXPECT_EQ(call_ident(*usb[1], 24), 0x802);
  // The backups' names, then `quor --log 2`: its header and the two writes.
  const auto lines = lines_in(out);
  ASSERT_EQ(lines.size(), 7u) << out;
  const std::vector<std::string> log(lines.end() - 3, lines.end());
  EXPECT_EQ(log[0].rfind("time\t", 0), 0u) << out;
  for (int i = 0; i < 2; ++i) {
    const auto f = tab_fields(log[1 + i]);
    EXPECT_EQ(f[1], "write") << log[1 + i];
    EXPECT_EQ(f[6], "done") << log[1 + i];
    EXPECT_EQ(f[8], tree.dev() + "/ttyUSB" + std::to_string(i)) << log[1 + i];
  }

  // The board: both radios at once, each keeping its network 1 identity.
  int before[2][2];
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) before[i][k] = sim_memory(usb[i]->dir.get("state.txt"), k ? 720 : 716, 1);
  work.put("board.sh", "set -u\n" + board[0] + "\n" + board[1] + "\n");
  EXPECT_EQ(run_shell("bash board.sh 2>" + (work / "err.txt"), out), 0) << out << work.get("err.txt");
  const auto summary = lines_in(out);
  ASSERT_GE(summary.size(), 3u) << out;
  for (int i = 0; i < 2; ++i) {
    const auto f = tab_fields(summary[summary.size() - 3 + i]);
    ASSERT_EQ(f.size(), 9u) << out;
    EXPECT_EQ(f[0], tree.dev() + "/ttyUSB" + std::to_string(i));
    EXPECT_EQ(f[1], "done");
    EXPECT_EQ(f[3], "0") << "compared after the write";
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(sim_memory(usb[i]->dir.get("state.txt"), k ? 720 : 716, 1), before[i][k]) << "kept";
  }
  // A backup of each radio before each of the four writes.
  std::size_t backups = 0;
  for (const auto &e : std::filesystem::directory_iterator(work / "backups"))
    backups += e.path().extension() == ".AP1" ? 1 : 0;
  EXPECT_EQ(backups, 4u);
}

}  // namespace
