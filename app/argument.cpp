// The command line and the text mode of the start.
#include "app/argument.h"

#include <cstdio>

#include "radio/qv_rlink.h"
#include "params/par_db.h"
#include "platform/compositor.h"
#include "texts/qv_cfg.h"
#include "screen/key_codes.h"
#include "texts/run_flags.h"

// Applies the command line and the configuration to one run: an argument notes the text mode in
// force, has the configuration read, parses the words, reports the bad ones, sets the trace and
// set globals and only then chooses the text mode. Its destructor sets the noted mode again, so it
// must outlive the screen work.
int mode_of_screen_opt(int opt) {
  switch (opt) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 7;
    default: return 0;
  }
}

namespace {
void set_mode_if_other(int mode) {
  platform::compositor &c = platform::the_compositor();
  if (mode != 0 && c.text_mode() != mode) c.set_text_mode(mode);
}
}  // namespace

argument::argument(int argc, const char *const *argv, start_up &start, std::string *held)
    : start_mode_(static_cast<std::int16_t>(platform::the_compositor().text_mode())) {
  start.configuration();
  cmdline_set = 0;
  start_key = 0;
  words_ = parse_cmd_line(argc, argv);
  for (const std::string &w : words_.invalid) {
    if (held)
      *held += invalid_switch_text(w);
    else
      std::fputs(invalid_switch_text(w).c_str(), stdout);
  }
  std::fflush(stdout);
  the_rlink.port().state.trace_on = words_.debug;
  if (words_.set_named) {
    the_db.set_set_base(words_.set_base);
    cmdline_set = 1;
    // next_key in the menu takes this as its first key, as if F6 had been pressed.
    if (words_.test_start) start_key = K_F6;
  }
  // A B, C or M word overrides the configuration's screen option.
  set_mode_if_other(words_.text_mode != 0 ? words_.text_mode : mode_of_screen_opt(the_cfg.screen_opt()));
}

argument::~argument() { set_mode_if_other(start_mode_); }
