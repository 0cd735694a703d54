// --log [N]: the header and the last lines of the service log; --log POOL
// [N]: the last transfers of every station, from the pool.
#include "commands/command_context.h"
#include "commands/identity_claim.h"
#include "commands/identity_pool.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

namespace {

int pool_log(command_context &c) {
  identity_claim pool(c);
  if (int r = pool.open_pool(c.a.log_pool); r != out_done) return r;
  std::vector<std::pair<std::string, std::string>> lines;
  std::string why;
  if (!identity_pool::log_tail(*pool.pool(), c.a.log_lines, lines, why)) {
    c.out.say(txt_pool_unreachable, why);
    return out_no_answer;
  }
  log_result got;
  got.path = c.a.log_pool;
  got.from_pool = true;
  got.header = std::string("station\t") + service_log::header;
  got.lines = std::move(lines);
  c.print->log(got);
  return out_done;
}

}  // namespace

int cmd_log(command_context &c) {
  if (!c.a.log_pool.empty()) return pool_log(c);
  std::vector<std::string> lines;
  std::string why;
  std::size_t torn = 0;
  if (!service_log::tail(c.log, c.a.log_lines, lines, why, {}, &torn)) {
    c.out.say(txt_log_unreadable, why);
    return out_failed;
  }
  if (torn > 0) c.out.say(txt_torn_lines, c.log.file + ": " + std::to_string(torn));
  if (lines.empty()) c.out.say(txt_no_log, c.log.file);
  log_result got;
  got.path = c.log.file;
  if (!lines.empty()) got.header = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) got.lines.emplace_back("", lines[i]);
  c.print->log(got);
  return out_done;
}
