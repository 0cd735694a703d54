// The command line of quor, the installation word and the small helpers of
// the start-up and the about box.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "boxes/about_box.h"
#include "app/argument.h"
#include "app/cmd_line.h"
#include "boxes/opti_box.h"

namespace {

cmd_line parse(std::vector<std::string> words) {
  words.insert(words.begin(), "quor");
  std::vector<const char *> argv;
  for (const std::string &w : words) argv.push_back(w.c_str());
  return parse_cmd_line(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CmdLine, TextModeLetters) {
  struct {
    std::vector<std::string> words;
    int mode;
  } cases[] = {
      {{}, 0},       {{"b"}, 2}, {{"Bw"}, 2},   {{"bw80"}, 2},   {{"C"}, 3},
      {{"co80"}, 3}, {{"m"}, 7}, {{"MONO"}, 7}, {{"b", "c"}, 3}, {{"c", "m"}, 7},
  };
  for (const auto &c : cases) {
    const cmd_line l = parse(c.words);
    EXPECT_EQ(l.text_mode, c.mode) << (c.words.empty() ? "" : c.words[0]);
    EXPECT_TRUE(l.invalid.empty());
  }
}

TEST(CmdLine, DebugWordOnlyWhole) {
  EXPECT_TRUE(parse({"debug"}).debug);
  EXPECT_TRUE(parse({"DeBuG"}).debug);
  const cmd_line dx = parse({"Dx"});
  EXPECT_FALSE(dx.debug);
  EXPECT_TRUE(dx.invalid.empty());  // ignored without a message
  EXPECT_FALSE(parse({"debugger"}).debug);
}

TEST(CmdLine, SetNamedByTheFirstLOrT) {
  cmd_line l = parse({"-Lsets/radio1"});
  EXPECT_TRUE(l.set_named);
  EXPECT_FALSE(l.test_start);
  EXPECT_EQ(l.set_base, "sets/radio1");

  l = parse({"-tfleet"});
  EXPECT_TRUE(l.set_named);
  EXPECT_TRUE(l.test_start);
  EXPECT_EQ(l.set_base, "fleet");

  // Two -L words: only the first counts.
  l = parse({"-La", "-Lb"});
  EXPECT_EQ(l.set_base, "a");
  // -T after -L is ignored completely: no start key.
  l = parse({"-La", "-Tb"});
  EXPECT_EQ(l.set_base, "a");
  EXPECT_FALSE(l.test_start);
  // -L with nothing after the letter names nothing and says nothing; the
  // next one then counts.
  l = parse({"-L"});
  EXPECT_FALSE(l.set_named);
  EXPECT_TRUE(l.invalid.empty());
  l = parse({"-L", "-Tlater"});
  EXPECT_EQ(l.set_base, "later");
  EXPECT_TRUE(l.test_start);
}

TEST(CmdLine, InvalidWordsInOrder) {
  const cmd_line l = parse({"-x", "hello", "c", "-", "9"});
  EXPECT_EQ(l.invalid, (std::vector<std::string>{"-x", "hello", "-", "9"}));
  EXPECT_EQ(l.text_mode, 3);
  EXPECT_EQ(invalid_switch_text("-x"), "Invalid switch  -x  \n ");
}

TEST(CmdLine, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"c", "--version"}).version);
  EXPECT_TRUE(parse({"--help"}).invalid.empty());
  EXPECT_NE(usage_text().find("-LNAME"), std::string::npos);
  // QUOR_HOME's fallback as the manual gives it: an installed quor without
  // QUOR.CFG beside it looks in share/quor/.
  EXPECT_NE(usage_text().find("the executable's directory when unset, or for an\n"
                              "                   installed quor without QUOR.CFG there, share/quor/"),
            std::string::npos)
      << usage_text();
  EXPECT_EQ(version_text().rfind("quor ", 0), 0u);
}

TEST(StartUp, ScreenOptionToTextMode) {
  EXPECT_EQ(mode_of_screen_opt(0), 2);
  EXPECT_EQ(mode_of_screen_opt(1), 3);
  EXPECT_EQ(mode_of_screen_opt(2), 7);
  EXPECT_EQ(mode_of_screen_opt(3), 0);  // no option: the mode stays as found
}

TEST(OptionsBox, PageFieldsClampToTheirLimits) {
  EXPECT_EQ(clamp_field("300", 20, 250), 250);
  EXPECT_EQ(clamp_field("5", 20, 250), 20);
  EXPECT_EQ(clamp_field("", 20, 250), 20);
  EXPECT_EQ(clamp_field("45", 50, 250), 50);
  EXPECT_EQ(clamp_field("72x", 50, 250), 72);
  EXPECT_EQ(clamp_field("x72", 50, 250), 50);
  EXPECT_EQ(clamp_field("99999999999999999999", 20, 250), 250);
}

TEST(AboutBox, CalendarForm) {
  std::tm tm{};
  tm.tm_year = 93;
  tm.tm_mon = 5;
  tm.tm_mday = 3;
  tm.tm_hour = 21;
  tm.tm_min = 49;
  tm.tm_sec = 8;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const std::string s = calendar_time(t);
  EXPECT_EQ(s, "Thu Jun  3 21:49:08 1993");
  EXPECT_EQ(s.size(), 24u);
  EXPECT_GT(platform::available_memory(), 0u);
}
