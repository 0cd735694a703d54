// The commands that run without the screen, for fleet work from the shell:
// read a radio into a set, write a set (keeping each radio's own identity),
// compare, show the service ID and the history, and show the service log;
// and without a radio, list the serial ports and the sets of a directory
// and compare two sets.
// Nothing is drawn and the terminal is left alone: progress and messages go
// to the standard error, results to the standard output, and the exit code
// is the outcome (see tran_outcome).
#pragma once

#include "commands/batch_args.h"
#include "platform/environment.h"

// Runs the command of the words with the program's environment `env` and
// returns the exit code. A stop signal that stopped it is left for the
// caller to end by (platform::stop_signal_caught).
int batch_main(int argc, char **argv, const platform::environment &env);

// The exit code `code` once the standard output is written out: a write
// that failed (a full disk, a closed pipe) is said on the standard error
// and makes a command that would have succeeded end with out_failed.
int stdout_outcome(int code);
