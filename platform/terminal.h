// The terminal backend on ncursesw: shows the 80 x 25 screen at the top
// left of a terminal, sends only changed cells, turns code page 437 into
// Unicode (or ASCII look-alikes outside a UTF-8 locale) and the PC colours
// into the terminal's, decodes keys, and gives the terminal back as it was
// on every way out: normal end, SIGTERM, SIGHUP, SIGINT, SIGQUIT, a crash.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/environment.h"
#include "platform/key_decoder.h"
#include "platform/video.h"

namespace platform {

struct terminal_options {
  int in_fd = 0;
  int out_fd = 1;
  std::string term;             // terminal type (TERM's value); empty: none
  bool signal_handlers = true;  // restore the terminal from signals and at exit
  int esc_delay_ms = 25;        // how long a lone Esc waits for a sequence
};

// How many colours the terminal offers the PC colours.
enum class colour_depth { none, eight, sixteen };

class terminal_backend : public backend {
 public:
  // Takes the terminal over. Returns null (and says why in `error`) when
  // it is not a terminal or curses cannot drive it.
  static std::unique_ptr<terminal_backend> open(const terminal_options &opt, std::string &error);
  ~terminal_backend() override;  // gives the terminal back

  void write(int row, int col, const cell *cells, int n) override;
  void caret(int row, int col, bool visible, cursor_shape shape) override;
  void set_palette_mode(palette_mode mode) override;
  void flush() override;
  std::uint16_t read_key() override;
  bool key_waiting() override;
  void drain_keys() override;
  bool key_pending() override;

  // Gives the terminal back now; later output is dropped.
  void end();
  // Looks at the terminal's size again (SIGWINCH does it when the
  // handlers are installed).
  void notice_resize();

  colour_depth depth() const;
  bool utf8() const;
  bool too_small() const;  // the terminal is under 80 x 25

  struct state;

 private:
  terminal_backend();
  // q, Esc or Ctrl-C while the terminal is too small: the terminal given
  // back, the program ended with 0.
  [[noreturn]] void quit_small();
  std::unique_ptr<state> s_;
};

// Puts a terminal backend on stdin/stdout under the program's compositor,
// of the terminal type and with the Esc delay the environment gives.
// False, with the reason in `error`, when that is not possible.
bool use_terminal(const environment &env, std::string &error);
// Gives the terminal back (when the terminal backend is in use) and puts a
// headless backend in its place.
void end_terminal();

}  // namespace platform
