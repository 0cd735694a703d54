// The start of the program, the same for the screen and for the commands
// without it: the configuration, the language texts, the installation
// word, the master file, the transfer engine and a set named on the command
// line, in that order. Each face runs the steps and says a failure its own
// way; what it draws or checks of its own goes between them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/start_files.h"
#include "platform/environment.h"
#include "texts/run_flags.h"

// The steps of a start, in the order they run.
enum class start_step {
  none,           // nothing run yet, or nothing failed
  configuration,  // QUOR.CFG of the program directory
  texts,          // the language file
  install_word,   // QUOR_INSTALL_ID
  master,         // QUOR_PAR.AP0 of the program directory, checked
  engine,         // the transfer engine wired to the database and the port
  set,            // a set named on the command line
};

// The name of a step, for messages and tests.
const char *start_step_name(start_step s);

// What a start found of a set named on the command line.
enum class set_state {
  loaded,      // at least one file, none failed
  failed,      // a file could not be loaded (those before it stay loaded)
  none_found,  // the set has no file
};

class start_up {
 public:
  // A start with the environment it is handed: QUOR_HOME for the program
  // directory, QUOR_INSTALL_ID for the word, QUOR_COM1/QUOR_COM2 for the
  // engine's ports.
  explicit start_up(platform::environment env) : env_(std::move(env)) {}

  // Each step returns false when it failed; failed() names the step and
  // detail() says what went wrong: the name of the file or set that could
  // not be read, otherwise what is wrong, in words. A step runs only after the
  // one before it in start_step (install_word, engine and set excepted as
  // noted) and never after a failure; a step called otherwise does nothing
  // and returns false, the start left as it was.

  // The program directory taken, its QUOR.CFG read into the_cfg.
  bool configuration();
  // The language file of `language` (below 0: the configuration's) loaded
  // into the_txt, with the texts every screen needs.
  bool texts(int language = -1);
  // The outgoing word from `given`, the value of QUOR_INSTALL_ID (that of
  // the start's environment without it). A bad value fails the step and leaves the
  // default as word(); a face that goes on with it calls use_default_word().
  bool install_word(const std::string &given);
  bool install_word();
  // False, changing nothing, when the word did not fail.
  bool use_default_word();
  // The master file loaded into the_db and checked; master_found() tells
  // what was found.
  bool master();
  // The engine given the database, the port (a configured index, or below
  // 0 the configuration's) or a device named outright, and the word.
  bool engine(int port = -1, const std::string &device = {});
  // The set of base name `base` loaded as load_set_files loads it, with the
  // selection `flags`; set_found() and loaded() tell what was found. May
  // run more than once after the engine, one set after the other.
  bool set(const std::string &base, std::int16_t (&flags)[file_kinds + 1]);

  start_step done() const { return done_; }
  start_step failed() const { return failed_; }
  const std::string &detail() const { return detail_; }
  std::uint16_t word() const { return word_; }
  master_state master_found() const { return master_; }
  set_state set_found() const { return set_; }
  const std::vector<int> &loaded() const { return loaded_; }

 private:
  // Checks that `s` may run now; the step is then the current one.
  bool begin(start_step s);
  bool fail(std::string detail);

  start_step done_ = start_step::none, running_ = start_step::none, failed_ = start_step::none;
  std::string detail_;
  std::uint16_t word_ = 0;
  master_state master_ = master_state::missing;
  set_state set_ = set_state::none_found;
  std::vector<int> loaded_;
  platform::environment env_;
};
