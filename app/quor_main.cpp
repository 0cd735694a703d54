// Start-up, main flow and shutdown: the command line and the configuration,
// the window layer, the language texts, the help line and the information
// box, the master parameters, the transfer engine, the set named on the
// command line, then the menu loop until the technician quits.
#include "app/quor_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/compositor.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "screen/help_bar.h"
#include "screen/qv_win.h"
#include "texts/text_numbers.h"
#include "boxes/about_box.h"
#include "app/argument.h"
#include "commands/batch.h"
#include "app/cmd_line.h"
#include "boxes/crit_error.h"
#include "boxes/msg_box.h"
#include "texts/qv_cfg.h"
#include "app/qv_menu.h"
#include "texts/run_flags.h"
#include "commands/service_log.h"
#include "commands/start_files.h"
#include "commands/start_up.h"
#include "texts/txt.h"
#include "views/load_report.h"

namespace {

const char *const press_enter = "\n\nPress enter to continue !!";

// Writes `text` at the console cursor straight onto the screen, as console
// output beside the text windows; a line feed starts the next line. Text
// that would run off the bottom starts higher up instead, as a console
// would have scrolled it.
void console_write(const std::string &text) {
  platform::compositor &c = platform::the_compositor();
  int lines = 1, col = c.caret_col();
  for (const char ch : text) {
    if (ch == '\n' || col >= platform::screen_cols) {
      ++lines;
      col = 0;
    }
    if (ch != '\n') ++col;
  }
  int row = c.caret_row();
  if (row + lines > platform::screen_rows) row = std::max(0, platform::screen_rows - lines);
  col = c.caret_col();
  for (const char ch : text) {
    if (ch == '\n' || col >= platform::screen_cols) {
      ++row;
      col = 0;
      if (ch == '\n') continue;
    }
    if (row < platform::screen_rows) c.put_char(row, col, static_cast<std::uint8_t>(ch));
    ++col;
  }
  c.set_caret(std::min(row, platform::screen_rows - 1), std::min(col, platform::screen_cols - 1));
}

// A start-up failure: the lines on the console, one key, and the same lines
// on the standard output once the screen is given back, so that they stay
// in the terminal after the program has ended.
struct failure {
  std::string text;
};

failure report(const std::vector<std::string> &parts) {
  failure f;
  for (const std::string &p : parts) f.text += p;
  console_write(f.text);
  platform::drain_keys();
  platform::read_key();
  return f;
}

// A bad QUOR_INSTALL_ID, `why` in whole words, shown once (the start goes
// on with the default word); waits for a key.
void show_bad_install_word(const std::string &why) {
  constexpr int cols = 60;
  std::vector<std::string> lines;
  // Lines break between words; only a word longer than a line is cut.
  std::size_t at = 0;
  while (at < why.size()) {
    std::size_t n = std::min<std::size_t>(cols, why.size() - at);
    if (at + n < why.size()) {
      const std::size_t space = why.rfind(' ', at + n);
      if (space != std::string::npos && space > at) n = space - at;
    }
    lines.push_back(why.substr(at, n));
    at += n;
    while (at < why.size() && why[at] == ' ') ++at;
  }
  lines.push_back("");
  lines.push_back("Press any key to continue.");
  qv_error w;
  w.set_pos(10, 40 - cols / 2);
  w.set_size(static_cast<int>(lines.size()), cols);
  w.colour_set(7);
  w.framed();
  w.open();
  w.clear();
  w.set_title(the_txt.get(txt_message_title));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    w.set_cursor(static_cast<int>(i), 0);
    w.print_text(lines[i].c_str());
  }
  platform::drain_keys();
  platform::read_key();
  w.close();
}

// Loads the set named with -L or -T: every set file that exists, until one
// fails; file_flags tells which were found. A file that fails is reported:
// the technician must not take the half-loaded set for the one on the disk.
// -T writes only a set that loaded clean: after any report the menu comes
// instead, and F6 then writes knowingly.
void load_cmdline_set(start_up &start) {
  qv_info note;
  note_box(note, txt_loading_set, 0, 4, 60);
  start.set(the_db.set_base(), file_flags);
  note_close(note);
  qv_error damaged;
  if (report_unused_lines(damaged, start.loaded())) start_key = 0;
  if (start.set_found() == set_state::failed) {
    qv_error e;
    ask_key(e, txt_failed, txt_failed_hint, 4, 40);
    start_key = 0;
  }
  if (start.loaded().empty()) {
    if (start.set_found() == set_state::none_found) {
      qv_error q;
      ask_key(q, txt_no_set_files, txt_no_set_files_hint, 4, 40);
    }
    cmdline_set = 0;
    start_key = 0;
  }
}

// Everything from the window layer up to the end of the menu loop. Returns
// the failure to print once the screen is given back (empty: none).
std::string run_windows(start_up &start, const quor_given &given) {
  service_log::record_keeper records(service_log::place::of(given.env));
  qv_menu menu(*given.pause_clock, records);
  // At the end every window goes first, then the menu bar object (which
  // puts the cursor shape back).
  struct window_layer_end {
    ~window_layer_end() { platform::the_compositor().shutdown(); }
  } end_windows;
  // Ctrl-C reaches the program as an ordinary key (the terminal backend
  // keeps the keyboard raw): there is no break checking to switch off.
  crit_install();
  // The configuration was read with the command line.
  if (start.failed() == start_step::configuration) {
    return report({"\n\nError: Configuration file not found\n", "Please copy the configuration file ( ",
                   "QUOR.CFG", " ) to the program directory!\n", press_enter})
        .text;
  }
  screen_setup();
  if (!start.texts()) {
    // A file that is there but damaged says what is wrong with it.
    const std::string why = the_txt.damage().empty() ? std::string() : the_txt.damage() + "\n";
    return report({"\n\nError: Textfile not found\n", why, "Please reinstall the program!\n", press_enter}).text;
  }

  the_help.fill_lines(text_of(txt_help_main), text_of(txt_help_main_more), text_of(txt_help_dialog),
                      text_of(txt_help_file_list), text_of(txt_help_editor));
  info_box();
  the_help.open_bar();

  if (!cmdline_set) the_db.set_set_base(platform::paths::current_dir() + "*");
  // A bad word is shown once the master is in, and the default used.
  const bool word_good = start.install_word();
  const std::string word_fault = start.detail();
  if (!word_good) start.use_default_word();
  if (!start.master()) {
    switch (start.master_found()) {
      case master_state::invalid:
        return report({"\n\nError: Masterfile not valid\n", start.detail() + "\n", press_enter}).text;
      case master_state::not_whole:
        return report({"\n\nError: Masterfile not found\n", start.detail() + "\n", press_enter}).text;
      default: return report({"\n\nError: Masterfile not found\n", press_enter}).text;
    }
  }
  if (!word_good) show_bad_install_word(word_fault);
  start.engine();

  if (cmdline_set) load_cmdline_set(start);
  menu.menu_loop();
  return {};
}

}  // namespace

int quor_run(int argc, char **argv, const quor_given &given, std::string *console) {
  const cmd_line words = parse_cmd_line(argc, argv);
  if (words.help || words.version) {
    std::fputs(words.help ? usage_text().c_str() : version_text().c_str(), stdout);
    return stdout_outcome(0);
  }
  std::string held, failed;
  {
    start_up start(given.env);
    argument arg(argc, argv, start, console ? &held : nullptr);
    failed = run_windows(start, given);
    platform::flush_screen();
  }
  if (console) {
    *console = held + failed;
  } else if (!failed.empty()) {
    std::fputs(failed.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  return 0;
}

int quor_main(int argc, char **argv) {
  const cmd_line words = parse_cmd_line(argc, argv);
  quor_given given;
  given.env = platform::environment::of_process();
  // --version with a command's option (--version --json) is the command.
  if (words.help || (words.version && !batch_requested(argc, argv))) return quor_run(argc, argv, given);
  // The commands without the screen leave the terminal alone; a stop
  // signal that stopped one ends it, once it is done, so that a loop of
  // commands in the shell stops too.
  if (batch_requested(argc, argv)) {
    const int code = batch_main(argc, argv, given.env);
    if (const int sig = platform::stop_signal_caught()) platform::end_by_signal(sig);
    return code;
  }
  std::string why;
  if (!platform::use_terminal(given.env, why)) {
    // Not a start-up of the program at all: nothing was shown or changed.
    std::fprintf(stderr, "quor: cannot use this terminal: %s\n", why.c_str());
    return 1;
  }
  std::string console;
  const int rc = quor_run(argc, argv, given, &console);
  // Gives the terminal back as it was, then leaves the messages in it.
  platform::end_terminal();
  if (!console.empty()) {
    std::fputs(console.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  return rc;
}
