// --service-id: the word at radio address 600, as its box shows it.
#include "commands/command_context.h"
#include "commands/radio_session.h"

int cmd_service_id(command_context &c) {
  radio_session s(c);
  if (int r = s.radio_only(tran_kind::word); r != out_done) return r;
  service_id_result got;
  const int r = s.engine_outcome(c.driver.read_word(got.id), 1);
  if (r == out_done) c.print->service_id(got);
  return s.finish(r);
}
