// What a command's handler runs over: its arguments, the program's
// environment, the start-up, its output and the printer of its results,
// the progress, and the transfer driver with the listener of its
// transfers. The run sets it up as the command's row asks (command_table.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/tran_driver.h"
#include "engine/tran_report.h"
#include "platform/environment.h"
#include "commands/batch_args.h"
#include "commands/batch_progress.h"
#include "commands/command_output.h"
#include "commands/master_walk.h"
#include "commands/result_printer.h"
#include "commands/start_up.h"
#include "commands/transfer_listener.h"
#include "texts/run_flags.h"

// The set file of the radio's alignment.
constexpr int alignment_file = 2;

struct command_context {
  command_context(batch_args args, const platform::environment &environment);
  command_context(const command_context &) = delete;
  command_context &operator=(const command_context &) = delete;

  // The start of the screen program, without the screen, as far as `needs`
  // (command_need bits) asks; each failure said. out_done to go on, else
  // the command's outcome.
  int setup(unsigned needs);
  // The set of base name `base`, loaded as -L loads it.
  int load_set(const std::string &base);
  // The files the set has, as the transfer box would offer them ticked.
  std::vector<int> set_files() const;
  // The files of --files, or else those of the set.
  std::vector<int> chosen_files() const { return a.files_given ? a.files : set_files(); }
  // Files named with --files that the set lacks would be transferred with
  // the master values: not what the technician meant.
  bool files_in_set(const std::vector<int> &files);
  // The parameter numbers a list names: a single number must name a
  // parameter, a range takes those in it and must take one at least.
  bool numbers_exist(const std::vector<std::pair<int, int>> &items, std::vector<int> &numbers);
  // A directory that files are to be made in, looked at before the radio is.
  bool dir_ready(const std::string &dir);
  // The port as a person names it: COM1, COM2, or the device's last part.
  std::string port_short_name() const;

  batch_args a;
  const platform::environment &env;
  batch_progress progress;
  command_output out;
  std::unique_ptr<result_printer> print;
  service_log::place log;  // where the service log is
  transfer_listener listener;
  tran_report report;
  tran_driver driver;
  start_up start;
  // The set's files as the transfer box would offer them ticked.
  std::int16_t files[file_kinds + 1] = {};
};

// Only the letters and digits of `w`, its other characters as single
// dots, none at either end: a part of a file name.
std::string plain_word(const std::string &w);
