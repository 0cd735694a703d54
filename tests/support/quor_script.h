// Scripted runs of the whole program on the scripted headless screen: a
// program directory of its own, every global built afresh, and the
// program's arguments.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "app/quor_main.h"
#include "platform/environment.h"
#include "tests/support/fresh_program.h"
#include "tests/support/screen_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_test_clock.h"

class quor_script : public screen_script {
 public:
  // A program directory with the shipped files.
  quor_script() {
    for (const char *name :
         {"QUOR.CFG", "QV_TXT.ENG", "QV_TXT.FIN", "QV_TXT.SWE", "QV_TXT.GER", "QUOR_PAR.AP0"}) {
      std::error_code ec;
      std::filesystem::copy_file(std::string(QUOR_DATA_DIR) + name, home / name, ec);
      if (ec) ADD_FAILURE() << name << ": " << ec.message();
    }
  }

  // Runs quor with `args`. False when the program ended before the last
  // stage, or was still waiting for keys after it (it is then ended with
  // Esc and Alt-X).
  bool run(std::vector<std::string> args = {}) {
    // The test's environment as it is now, as a started program finds it.
    platform::environment env = platform::environment::of_process();
    env.home = home.path();
    if (with_env) with_env(env);
    backend = &install();
    end_with({K_ESC, K_ESC, K_ESC, K_ESC, K_ALT_X, K_TAB, K_ENTER});
    args.insert(args.begin(), "quor");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    reset_globals();
    exit_code = -1;  // stays so when the program does not end
    return screen_script::run([&] {
      quor_given given;
      given.env = env;
      given.pause_clock = &pause_clock;
      exit_code = quor_run(static_cast<int>(args.size()), argv.data(), given, hold_console ? &console : nullptr);
    });
  }

  temp_dir home;
  // With hold_console, what the run has for the standard output comes here.
  bool hold_console = false;
  std::string console;
  frame_backend *backend = nullptr;
  int exit_code = -2;
  // The clock the program's own pauses run on.
  ui_test_clock pause_clock;
  // The program is handed the test's environment as a run finds it, with
  // the program directory as QUOR_HOME, and then changed by this.
  std::function<void(platform::environment &)> with_env;
};
