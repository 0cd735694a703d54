// --identities-load TABLE --into POOL: a CSV table's rows put into the
// identity pool that several stations share.
#include "commands/command_context.h"
#include "commands/identity_claim.h"
#include "commands/identity_pool.h"
#include "texts/text_numbers.h"

int cmd_identities_load(command_context &c) {
  identity_table table;
  table_problem p;
  std::vector<int> files;
  for (int f = 1; f < par_db::file_count; ++f) files.push_back(f);
  if (!read_identity_table(c.a.set, table, p) || !check_identity_table(table, {}, files, c.a.identity, p)) {
    c.out.say(p.text, p.detail);
    return out_failed;
  }
  identity_claim claim(c);
  if (int r = claim.open_pool(c.a.into); r != out_done) return r;
  identities_load_result got;
  got.table = c.a.set;
  std::string why;
  if (!identity_pool::load(*claim.pool(), table, c.a.identity, got.first, got.last, p, why)) {
    if (!why.empty()) {
      c.out.say(txt_pool_unreachable, why);
      return out_no_answer;
    }
    c.out.say(p.text, p.detail);
    return out_failed;
  }
  c.out.say(txt_pool_loaded, got.last >= got.first ? std::to_string(got.first) + "-" + std::to_string(got.last) : "0");
  c.print->identities_load(got);
  return out_done;
}
