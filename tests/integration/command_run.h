// Scaffolding for scripted runs of the whole program against the simulated
// radio: a program directory with the shipped files, a working directory of
// its own, the radio (on virtual time, or radiosim on a pseudo-terminal as
// COM1), and the scripted headless screen.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "radio/qv_rlink.h"
#include "params/parameter.h"
#include "platform/paths.h"
#include "texts/text_numbers.h"
#include "tests/support/sim_child.h"
#include "tests/support/virtual_radio.h"
#include "tests/support/quor_script.h"
#include "tests/support/box_setup.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

class command_run : public ::testing::Test {
 protected:
  void SetUp() override {
    keep_env("QUOR_HOME", script.home.path());
    keep_env("QUOR_LOG", work / "service.log");
    old_cwd = platform::paths::current_dir();
    ASSERT_EQ(chdir(work.path().c_str()), 0);
  }

  void TearDown() override {
    the_rlink.close_port();
    sim.reset();
    pty_sim.reset();
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd;
  }

  // Sets an environment variable for the test; the end of the test puts
  // it back.
  void keep_env(const std::string &name, const std::string &value) { env.set(name, value); }

  // The simulated radio on virtual time, its memory from `state` and kept
  // there.
  void start_sim(std::vector<std::string> args = {}) {
    sim = std::make_unique<virtual_radio>(radio, with_state(std::move(args)));
  }
  // radiosim on a pseudo-terminal as COM1, the same way.
  void start_sim_on_pty(std::vector<std::string> args = {}) {
    pty_sim = std::make_unique<sim_child>(radio, with_state(std::move(args)));
    keep_env("QUOR_COM1", pty_sim->link());
  }
  std::vector<std::string> with_state(std::vector<std::string> args) {
    radio.put("state.txt", state);
    args.push_back("--state");
    args.push_back(radio / "state.txt");
    return args;
  }

  // Runs quor with `args` through the stages of the script.
  bool run_quor(std::vector<std::string> args = {}) { return script.run(std::move(args)); }

  // Stages: a key that opens something, then what it shows.
  void key(std::uint16_t k) { script.keys({k}); }
  // The closing message `first` of a command is on the screen; a key takes
  // it away and Esc closes the pull-down the command came from.
  void message(int first) {
    script.message(first);
    script.keys({K_ESC});
  }
  // Alt-X; with unsaved changes the question is answered yes.
  void quit(bool with_changes) {
    key(K_ALT_X);
    if (with_changes)
      script.then([](frame_backend &b) {
        EXPECT_TRUE(b.showing(T(txt_quit_question))) << b.dump();
        b.push_keys({K_TAB, K_ENTER});
      });
  }
  // Opens view group 1 with Alt-F1 and sets parameter 10 (its first line)
  // to `digit`, then leaves the view and its pull-down.
  void edit_first(char digit) {
    key(K_ALT_F1);
    script.keys({K_ENTER});
    script.keys({static_cast<std::uint16_t>(digit), K_ENTER});
    script.keys({K_ESC, K_ESC});
  }

  // F7 on the ticked files with one parameter differing: the difference is
  // shown and passed with Enter, then the closing message.
  void compare_showing_difference() {
    key(K_F7);
    script.keys({K_ENTER});
    script.then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(txt_continue))) << b.dump();
      b.push_key(K_ENTER);
    });
    message(txt_radio_differs);
  }

  // A fake print spooler `lp` first on PATH, running `body`.
  void dir_lp(const std::string &body) {
    std::filesystem::create_directories(work / "bin");
    work.put("bin/lp", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(work / "bin/lp", std::filesystem::perms::owner_all);
    const char *path = std::getenv("PATH");
    keep_env("PATH", work / "bin" + (path ? std::string(":") + path : std::string()));
  }

  // The value byte of the parameter with number `num` and file `sg`.
  static int value(int num, int sg = 1) {
    for (parameter &p : the_db.master())
      if (p.num() == num && p.sg() == sg && p.value_ptr()) return *p.value_ptr();
    return -1;
  }

  // The simulator's memory byte at `addr`, from its kept state.
  int sim_mem(int addr) { return sim_memory(radio.get("state.txt"), addr); }

  static std::string blanks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " 20";
    return s;
  }

  env_guard env;       // first, so that it puts the variables back last
  temp_dir work;       // the working directory
  temp_dir radio;      // radiosim's files
  quor_script script;  // with the program directory
  std::unique_ptr<virtual_radio> sim;
  std::unique_ptr<sim_child> pty_sim;
  std::string old_cwd;
  // The radio's memory: parameter 10 (file 1) holds 3, the three quick codes
  // at 400..462 are empty (blanks), the word at 600 is 7, and the first
  // history record is the example of the manual.
  std::string state =
      "version 2\n"
      "mem 0000 ff ff ff ff ff ff ff ff ff ff 03 ff ff ff ff ff\n"
      "mem 0190" +
      blanks(63) +
      "\n"
      "mem 0250 ff ff ff ff ff ff ff ff 00 07 ff ff ff ff ff ff\n"
      "history 0 00 1a 05 0b 61\n"
      "history 1 00 02 01 01 62\n"
      "history 2 00 03 02 02 63\n"
      "history 3 00 04 03 03 64\n"
      "history 4 00 05 04 04 65\n";
};
