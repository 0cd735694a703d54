// --check: the set's files looked at as --write looks at them, without a
// radio; each file's findings (or that it is whole) are the results.
#include "commands/command_context.h"
#include "commands/set_check.h"
#include "texts/text_numbers.h"

int cmd_check(command_context &c) {
  const check_result found = check_set_files(c.a.set, c.set_files());
  c.print->check(found);
  if (found.whole()) return out_done;
  c.out.say(txt_set_not_whole, c.a.set);
  return out_failed;
}
