// --history: the radio's five service records, as their box shows them.
#include "commands/command_context.h"
#include "commands/radio_session.h"

int cmd_history(command_context &c) {
  radio_session s(c);
  if (int r = s.radio_only(tran_kind::history); r != out_done) return r;
  radio_record rec[radio_history_count];
  const int r = s.engine_outcome(c.driver.read_history(rec), 1);
  if (r == out_done) c.print->history({std::vector<radio_record>(std::begin(rec), std::end(rec))});
  return s.finish(r);
}
