// The program as a function: main calls quor_main; scripted tests call
// quor_run with a headless backend installed and keys queued.
#pragma once
#include <string>

#include "platform/environment.h"
#include "radio/link_clock.h"

// What the program is handed besides its words: the environment read once
// at its start, and the clock its own pauses run on (the about box's).
struct quor_given {
  platform::environment env;
  link_clock *pause_clock = &monotonic_link_clock();
};

// Handles --help and --version on the standard output without touching the
// screen; otherwise shows the program on the terminal and runs it. 0 always.
// The environment is read here, once.
int quor_main(int argc, char **argv);

// Runs the program on the backend installed in the compositor: start-up,
// menu loop, shutdown. 0 on every path. What the start has for the standard
// output (invalid switches, a start-up failure) is printed there, or, when
// `console` is given, handed to the caller in it, to print once the
// terminal is back: written while the terminal shows the screen, it would
// land among the windows and be gone at the end.
int quor_run(int argc, char **argv, const quor_given &given, std::string *console = nullptr);

