// alive: writes its spinning character straight to the console, outside
// any window, and puts the console cursor back.
#include "screen/alive.h"

#include "platform/compositor.h"

alive the_alive;

alive::~alive() { stop(); }

void alive::start() {
  platform::compositor &c = platform::the_compositor();
  phase_ = 0;
  active_ = true;
  col_ = c.caret_col() + 1;
  row_ = c.caret_row() + 1;
}

void alive::put(char ch) {
  platform::compositor &c = platform::the_compositor();
  saved_col_ = c.caret_col() + 1;
  saved_row_ = c.caret_row() + 1;
  c.put_char(row_ - 1, col_ - 1, static_cast<unsigned char>(ch));
  c.set_caret(saved_row_ - 1, saved_col_ - 1);
  // The indicator must move even when nobody reads keys meanwhile.
  c.flush();
}

void alive::step() {
  if (!active_) return;
  static const char turns[] = "/-\\|";
  put(turns[phase_]);
  phase_ = (phase_ + 1) % 4;
}

void alive::stop() {
  if (!active_) return;
  put(' ');
  active_ = false;
}
