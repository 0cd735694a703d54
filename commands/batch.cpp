// The commands without the screen. They start as the screen program does
// (configuration, language texts, master file, a set loaded as -L loads
// it, as far as the command's row asks) and then run the command's
// handler, which drives the transfer engine file by file as the transfer
// box would, answering the database's questions itself.
#include "commands/batch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "commands/command_context.h"
#include "commands/port_children.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

// The start every command makes, then what its row asks for, then its
// handler; the command's outcome.
int run_command(command_context &c) {
  if (!c.start.configuration()) {
    c.out.plain("Configuration file not found: " + c.start.detail());
    return out_failed;
  }
  // The texts report a missing or damaged language file themselves, before
  // any text could say it: the document of a failure names it too.
  if (!c.start.texts(c.a.lang)) {
    const std::string &damage = the_txt.damage();
    c.out.printed_elsewhere("Text file not found: " + c.start.detail() + (damage.empty() ? "" : ": " + damage));
    return out_failed;
  }
  const batch_args &a = c.a;
  if (a.error != 0) {
    // A bad value is named with its option.
    if (!a.error_option.empty())
      c.out.plain(a.error_option + ": " + c.out.text(a.error) + " " + a.error_word);
    else
      c.out.say(a.error, a.error_word);
    if (!a.error_hint.empty()) c.out.say(txt_did_you_mean, a.error_hint + "?");
    c.out.say(txt_see_help);
    return out_failed;
  }
  if (!a.cmd) {
    c.out.say(txt_see_help);
    return out_failed;
  }
  if (int r = c.setup(a.cmd->needs); r != out_done) return r;
  return a.cmd->run(c);
}

}  // namespace

int stdout_outcome(int code) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const char *why = std::strerror(errno);
  // Before the texts are loaded (--help), in English.
  const std::string text = console_text(text_of(txt_stdout_unwritable), platform::utf8_locale());
  std::fprintf(stderr, "quor: %s %s\n", text.empty() ? "The standard output cannot be written:" : text.c_str(),
               why);
  std::fflush(stderr);
  return code == out_done || code == out_differences ? out_failed : code;
}

int batch_main(int argc, char **argv, const platform::environment &env) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  batch_args a = parse_batch(words);
  std::FILE *events = join_board();
  a.board_port = events != nullptr;
  // A dry run opens no port: on several it says once what each radio
  // would be sent, and the rows the radios would take.
  if (!a.board_port && several_ports(a) && !a.dry_run)
    return stdout_outcome(run_ports(argv[0] ? argv[0] : "quor", words, a, env));
  int outcome = out_failed;
  {
    command_context c(std::move(a), env);
    c.progress.report_to(events);
    outcome = run_command(c);
    c.print->failure(c.a.command(), outcome);
  }
  if (events) std::fclose(events);
  const int code = stdout_outcome(outcome);
  std::fflush(stderr);
  return code;
}
