// The program as a function: main calls quor_main; scripted tests call
// quor_run with a headless backend installed and keys queued.
#pragma once
#include <string>

// Handles --help and --version on the standard output without touching the
// screen; otherwise shows the program on the terminal and runs it. 0 always.
int quor_main(int argc, char **argv);

// Runs the program on the backend installed in the compositor: start-up,
// menu loop, shutdown. 0 on every path. A start-up failure is printed on
// the standard output after the windows are gone, or handed to the caller
// in `failure` when it is given (to print once the terminal is back).
int quor_run(int argc, char **argv, std::string *failure = nullptr);
