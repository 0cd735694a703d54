// The start's steps on a program directory of their own: which step fails
// and what it says, the order the steps keep, and a start that goes on
// with the default word.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "commands/start_up.h"
#include "platform/environment.h"
#include "tests/support/fresh_program.h"
#include "tests/support/temp_dir.h"

namespace {

// A byte in file 3 and one in file 5.
const char *const small_master =
    "> 1  0  2  3 300 301  1   0   1   0 255\n"
    "> 1  0  2  5 500 302  1   0   1   0 255\n";

// A program directory with the shipped files, and the environment a start
// is handed, QUOR_HOME naming the directory.
struct program_dir {
  program_dir() {
    for (const char *name : {"QUOR.CFG", "QV_TXT.ENG", "QUOR_PAR.AP0"}) {
      std::error_code ec;
      std::filesystem::copy_file(std::string(QUOR_DATA_DIR) + name, home / name, ec);
      if (ec) ADD_FAILURE() << name << ": " << ec.message();
    }
    env.home = home.path();
    reset_globals();
  }
  temp_dir home, sets;
  platform::environment env;
};

// Runs every step in order, as a face does, until one fails; a set is
// loaded when `set` names one.
void run_steps(start_up &s, const std::string &set = {}) {
  std::int16_t flags[file_kinds + 1] = {};
  if (s.configuration() && s.texts() && s.install_word() && s.master()) {
    s.engine();
    if (!set.empty()) s.set(set, flags);
  }
}

}  // namespace

TEST(StartUpRoutine, NamesTheStepThatFailedAndWhy) {
  struct start_case {
    const char *name;
    std::function<void(program_dir &)> prepare;
    start_step failed;
    std::function<std::string(program_dir &)> detail;
    std::string set;  // a set base under `sets`, or none
  };
  const start_case cases[] = {
      {"missing configuration", [](program_dir &d) { std::filesystem::remove(d.home / "QUOR.CFG"); },
       start_step::configuration, [](program_dir &d) { return d.home / "QUOR.CFG"; }, ""},
      {"missing language file", [](program_dir &d) { std::filesystem::remove(d.home / "QV_TXT.ENG"); },
       start_step::texts, [](program_dir &d) { return d.home / "QV_TXT.ENG"; }, ""},
      {"language file without the program's texts", [](program_dir &d) { d.home.put("QV_TXT.ENG", "1 Hello\n"); },
       start_step::texts, [](program_dir &d) { return d.home / "QV_TXT.ENG"; }, ""},
      {"bad install word", [](program_dir &d) { d.env.install_id = "70000"; }, start_step::install_word,
       [](program_dir &) {
         return std::string("QUOR_INSTALL_ID must be a number from 0 to 65535 (decimal, or hexadecimal after "
                            "0x), not \"70000\"; using 0.");
       },
       ""},
      {"missing master", [](program_dir &d) { std::filesystem::remove(d.home / "QUOR_PAR.AP0"); },
       start_step::master, [](program_dir &d) { return d.home / "QUOR_PAR.AP0"; }, ""},
      {"master naming file 12",
       [](program_dir &d) {
         d.home.put("QUOR_PAR.AP0", std::string(small_master) + "> 1  0  2 12 600 300  1   0   1   0 255\n");
       },
       start_step::master,
       [](program_dir &) { return std::string("Parameter 600 names file 12; a parameter file index goes from 0 to 11."); },
       ""},
      {"set without files", [](program_dir &d) { d.home.put("QUOR_PAR.AP0", small_master); }, start_step::set,
       [](program_dir &d) { return d.sets / "radio"; }, "radio"},
      {"good start with a set",
       [](program_dir &d) {
         d.home.put("QUOR_PAR.AP0", small_master);
         d.env.install_id = "0x1234";
         d.sets.put("radio.AP5", "> 1 500  1  55\n");
       },
       start_step::none, [](program_dir &) { return std::string(); }, "radio"},
  };
  for (const start_case &c : cases) {
    SCOPED_TRACE(c.name);
    program_dir d;
    c.prepare(d);
    start_up s(d.env);
    testing::internal::CaptureStderr();  // the texts name a missing file there too
    run_steps(s, c.set.empty() ? std::string() : d.sets / c.set);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(start_step_name(s.failed()), std::string(start_step_name(c.failed)));
    EXPECT_EQ(s.detail(), c.detail(d));
  }
}

TEST(StartUpRoutine, AGoodStartWiresTheEngineWithTheWordAndLoadsTheSet) {
  program_dir d;
  d.home.put("QUOR_PAR.AP0", small_master);
  d.env.install_id = "0x1234";
  d.sets.put("radio.AP5", "> 1 500  1  55\n");
  start_up s(d.env);
  run_steps(s, d.sets / "radio");
  EXPECT_EQ(s.done(), start_step::set);
  EXPECT_EQ(s.master_found(), master_state::whole);
  EXPECT_EQ(s.set_found(), set_state::loaded);
  EXPECT_EQ(s.loaded(), std::vector<int>{5});
  EXPECT_EQ(the_db.outgoing_word(), 0x1234);
  EXPECT_TRUE(the_db.file_loaded(5));
}

TEST(StartUpRoutine, AFileThatFailsIsToldApartFromASetWithoutFiles) {
  program_dir d;
  d.home.put("QUOR_PAR.AP0", small_master);
  std::filesystem::create_directory(d.sets / "radio.AP3");  // there, but cannot be read
  start_up s(d.env);
  run_steps(s, d.sets / "radio");
  EXPECT_EQ(s.failed(), start_step::set);
  EXPECT_EQ(s.set_found(), set_state::failed);
  EXPECT_TRUE(s.loaded().empty());
}

TEST(StartUpRoutine, GoesOnWithTheDefaultWordOnlyWhenAsked) {
  program_dir d;
  d.env.install_id = "word";
  start_up s(d.env);
  ASSERT_TRUE(s.configuration());
  ASSERT_TRUE(s.texts());
  EXPECT_FALSE(s.install_word());
  // A failed step stops the start until the face decides to go on.
  EXPECT_FALSE(s.master());
  EXPECT_EQ(s.failed(), start_step::install_word) << "the master did not run";
  EXPECT_TRUE(s.use_default_word());
  EXPECT_TRUE(s.master());
  s.engine();
  EXPECT_EQ(the_db.outgoing_word(), default_install_id);
}

// The word is taken from the value handed over, not from the start's
// environment, which here holds another.
TEST(StartUpRoutine, TheWordIsTheValueHandedOver) {
  const struct {
    const char *given;
    bool good;
    std::uint16_t word;
  } cases[] = {{"", true, default_install_id}, {"4660", true, 4660}, {"0x1234", true, 0x1234},
               {"70000", false, default_install_id}, {"word\x1b", false, default_install_id}};
  for (const auto &c : cases) {
    program_dir d;
    d.env.install_id = "77";
    start_up s(d.env);
    ASSERT_TRUE(s.configuration());
    ASSERT_TRUE(s.texts());
    EXPECT_EQ(s.install_word(c.given), c.good) << c.given;
    EXPECT_EQ(s.word(), c.word) << c.given;
    EXPECT_EQ(s.detail().find('\x1b'), std::string::npos) << "no control character reaches the screen";
    EXPECT_EQ(s.detail().empty(), c.good) << c.given;
  }
}

TEST(StartUpRoutine, StepsRunInTheirOrderOnly) {
  program_dir d;
  start_up s(d.env);
  std::int16_t flags[file_kinds + 1] = {};
  EXPECT_FALSE(s.texts());
  EXPECT_FALSE(s.set("x", flags));
  EXPECT_EQ(s.failed(), start_step::none) << "a step out of order changes nothing";
  ASSERT_TRUE(s.configuration());
  EXPECT_FALSE(s.configuration());
  EXPECT_FALSE(s.master());  // the texts and the word come first
  EXPECT_FALSE(s.use_default_word());  // no bad word to stand in for
  EXPECT_EQ(s.failed(), start_step::none);
  EXPECT_TRUE(s.texts());
}
