// Test scaffolding for programs in a real terminal: a tmux server on a
// private socket running one script in an 80 x 25 pane (or fewer rows), its screen read
// back as text, keys sent to it, and waits for what it shows.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

inline bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class tmux_session {
 public:
  tmux_session(const temp_dir &dir, const std::string &script, int rows = 25) : sock_(dir / "tmux.sock") {
    command_output("tmux -S " + sock_ + " -f /dev/null new-session -d -x 80 -y " + std::to_string(rows) + " 'sh " +
                   script + "' 2>&1");
  }
  // The pane becomes `rows` rows high (the program gets SIGWINCH).
  void resize(int rows) const { command_output("tmux -S " + sock_ + " resize-window -y " + std::to_string(rows)); }
  ~tmux_session() { close(); }

  std::string screen() const { return command_output("tmux -S " + sock_ + " capture-pane -p 2>/dev/null"); }
  void keys(const std::string &k) const { command_output("tmux -S " + sock_ + " send-keys " + k); }
  // "flag x y" of the pane's cursor: flag 1 when it is shown.
  std::string cursor() const {
    std::string c = command_output("tmux -S " + sock_ +
                                   " display -p '#{cursor_flag} #{cursor_x} #{cursor_y}' 2>/dev/null");
    while (!c.empty() && c.back() == '\n') c.pop_back();
    return c;
  }
  // Waits until the pane's cursor is shown on screen row `row`, bounded as
  // wait_for.
  bool wait_for_cursor_on_row(int row) const {
    return poll_until([&] {
      int flag = -1, x = -1, y = -1;
      return std::sscanf(cursor().c_str(), "%d %d %d", &flag, &x, &y) == 3 && flag == 1 && y == row;
    });
  }
  // Ends the server: the terminal the script runs in is gone.
  void close() const { command_output("tmux -S " + sock_ + " kill-server >/dev/null 2>&1"); }

  // Waits until the pane shows (or no longer shows) `text`. The bound only
  // keeps a broken run from hanging the test suite.
  bool wait_for(const std::string &text, bool present = true) const {
    return poll_until([&] { return (screen().find(text) != std::string::npos) == present; });
  }

 private:
  std::string sock_;
};
