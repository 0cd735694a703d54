// The examples of the README and the manual for the commands without a
// radio, run as written by the shell with the installed layout's program
// directory (the shipped master), on the fake depot machine: each line
// must stand in the documents word for word, and do what they say.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_serial_tree.h"
#include "tests/support/tab_fields.h"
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
  return std::regex_replace(raw, std::regex(R"(\\-)"), "-");
}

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
    work.put("backups/257-20261230-101500.AP1", "> 1  10  1   3\n> 1  50  1  12\n");
    work.put("backups/257-20261230-101500.AP6", "> 1   1  1   1\n");
  }
  void TearDown() override {
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd;
  }

  temp_dir work;
  env_guard env;
  fake_serial_tree tree;
  std::string old_cwd;
};

TEST_F(doc_examples, WithoutARadio) {
  std::string readme, out;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "README.md", readme));
  const std::string manual = manual_text();
  struct example {
    const char *line;
    bool in_manual;
    int code;
  };
  const example examples[] = {
      {"quor --ports", false, 0},
      {"quor --ports --probe", true, 0},
      {"quor --sets fleet", true, 0},
      {"quor --diff fleet/van backups/257-20261230-101500", true, 4},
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

}  // namespace
