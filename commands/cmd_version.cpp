// --version --json: the program's name and the version it was built as,
// as a document; plain, the two as fields (the screen program's --version
// says them in words).
#include "commands/command_context.h"

int cmd_version(command_context &c) {
  c.print->fields({"version", {{"program", "quor"}, {"version", QUOR_VERSION}}});
  return out_done;
}
