// The messages and result lines of a command.
#include "commands/command_output.h"

#include "platform/console.h"

void command_output::message(const std::string &line) {
  if (first_message_.empty()) first_message_ = line;
  progress_.message("quor: " + line);
}

void command_output::result(const std::string &line) {
  printed_ = true;
  progress_.message_to(stdout, line);
  if (std::ferror(stdout)) platform::request_stop();
}
