// Test scaffolding: a command without the screen run in the test's own
// process as the program runs it -- every global afresh, the words after
// the program name -- with its exit code and what it wrote on the standard
// output and error. What the run changes in the process beyond the
// program's globals (the signals' handlers, the stop request, the
// locale, QUOR_COM1) is put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "commands/batch.h"
#include "tests/support/env_guard.h"
#include "tests/support/fresh_program.h"

// What a command did: its exit code, standard output and error, and the
// stop signal it ends by (0 for none).
struct quor_result {
  int code = -1;
  std::string out, err;
  int signal = 0;
};

// `after_reset`, when given, runs once the globals are afresh, just before
// the command: what a test changes of the program there, the command finds.
inline quor_result run_batch(std::vector<std::string> args, const std::function<void()> &after_reset = {}) {
  args.insert(args.begin(), "quor");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The stop signals and those that end the program (their handlers remove
  // a cut save's temporary file), each given back as the test had it.
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ,
                         SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
  constexpr int n_signals = sizeof signals / sizeof signals[0];
  struct sigaction old_action[n_signals];
  for (int i = 0; i < n_signals; ++i) sigaction(signals[i], nullptr, &old_action[i]);
  const std::string old_locale = std::setlocale(LC_CTYPE, nullptr);
  env_guard com1;
  com1.keep("QUOR_COM1");

  reset_globals();
  platform::clear_stop_request();
  if (after_reset) after_reset();
  quor_result r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.code = batch_main(static_cast<int>(args.size()), argv.data(), platform::environment::of_process());
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.signal = platform::stop_signal_caught();

  platform::clear_stop_request();
  for (int i = 0; i < n_signals; ++i) sigaction(signals[i], &old_action[i], nullptr);
  std::setlocale(LC_CTYPE, old_locale.c_str());
  return r;
}
