// Scripted runs of the whole program on the headless backend: a program
// directory of its own, keys fed stage by stage whenever the program waits
// for one, and every flushed screen kept so that boxes which close by
// themselves can still be seen.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/headless.h"
#include "screen/key_codes.h"
#include "shell/quor_main.h"
#include "shell/txt.h"
#include "tests/support/fresh_program.h"
#include "tests/support/temp_dir.h"

class recording_backend : public platform::headless_backend {
 public:
  void flush() override {
    headless_backend::flush();
    std::string screen;
    for (int r = 0; r < platform::screen_rows; ++r) screen += row_text(r) + "\n";
    if (frames.empty() || frames.back() != screen) frames.push_back(screen);
  }
  std::vector<std::string> frames;
};

// Installs a fresh recording backend on the program's compositor.
inline recording_backend &use_recording(int text_mode = 3) {
  platform::compositor &c = platform::the_compositor();
  c.shutdown();
  c.set_caret(0, 0);
  c.set_caret_visible(true);
  c.set_cursor_shape(platform::cursor_shape::underline);
  c.set_text_mode(text_mode);
  auto b = std::make_unique<recording_backend>();
  recording_backend &ref = *b;
  c.set_backend(std::move(b));
  return ref;
}

// A text of the loaded language file ("" when it has none).
inline std::string T(int n) {
  return text_of(n);
}

// What the screen shows at (row, col), n characters.
inline std::string at(const platform::headless_backend &b, int row, int col, int n) {
  return b.text(row, col, n);
}
inline bool on_row(const platform::headless_backend &b, int row, const std::string &s) {
  return !s.empty() && b.row_text(row).find(s) != std::string::npos;
}
inline bool on_screen(const platform::headless_backend &b, const std::string &s) {
  for (int r = 0; r < platform::screen_rows; ++r)
    if (on_row(b, r, s)) return true;
  return false;
}
// The attribute of one screen cell.
inline int attr(const platform::headless_backend &b, int row, int col) {
  return b.at(row, col).attr;
}

class quor_script {
 public:
  using stage = std::function<void(recording_backend &)>;

  // A program directory with the shipped files (those that exist).
  quor_script() {
    for (const char *name : {"QUOR.CFG", "QV_TXT.ENG", "QV_TXT.FIN", "QV_TXT.SWE", "QV_TXT.GER", "QUOR_PAR.AP0"}) {
      std::error_code ec;
      std::filesystem::copy_file(std::string(QUOR_DATA_DIR) + name, home / name, ec);
    }
  }
  ~quor_script() {
    if (had_home)
      setenv("QUOR_HOME", old_home.c_str(), 1);
    else
      unsetenv("QUOR_HOME");
  }

  // Keys to push when the program first waits, then at each later wait.
  quor_script &then(stage s) {
    stages.push_back(std::move(s));
    return *this;
  }
  quor_script &keys(std::vector<std::uint16_t> ks) {
    return then([ks](recording_backend &b) {
      for (const std::uint16_t k : ks) b.push_key(k);
    });
  }

  // Runs quor with `args`. False when the program ended before the last
  // stage, or was still waiting for keys after it (it is then ended with
  // Esc and Alt-X).
  bool run(std::vector<std::string> args = {}) {
    const char *h = std::getenv("QUOR_HOME");
    had_home = h != nullptr;
    if (h) old_home = h;
    setenv("QUOR_HOME", home.path().c_str(), 1);
    recording_backend &b = use_recording();
    backend = &b;
    std::size_t next = 0;
    int rescue = 0;
    bool ran_out = false;
    b.on_empty([&](platform::headless_backend &) {
      while (next < stages.size()) {
        stages[next++](b);
        if (b.keys_left() > 0) return;
      }
      ran_out = true;
      if (rescue++ < 3) b.push_keys({K_ESC, K_ESC, K_ESC, K_ESC, K_ALT_X, K_TAB, K_ENTER});
    });
    args.insert(args.begin(), "quor");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    reset_globals();
    try {
      exit_code = quor_run(static_cast<int>(args.size()), argv.data(), hold_console ? &console : nullptr);
    } catch (const platform::out_of_keys &) {
      ADD_FAILURE() << "the program did not end:\n" << b.dump();
      exit_code = -1;
    }
    stages_run = next;
    // Every stage ran, and the program ended by itself after the last one.
    return !ran_out && next == stages.size();
  }

  temp_dir home;
  std::vector<stage> stages;
  // With hold_console, what the run has for the standard output comes here.
  bool hold_console = false;
  std::string console;
  recording_backend *backend = nullptr;
  int exit_code = -2;
  std::size_t stages_run = 0;

 private:
  bool had_home = false;
  std::string old_home;
};
