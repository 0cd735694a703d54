// --compare: the radio compared with the set, every difference a result;
// with an identity table, with the set and the radio's own row.
#include "commands/command_context.h"
#include "commands/identity_claim.h"
#include "commands/radio_session.h"
#include "texts/text_numbers.h"

namespace {

int compare_set(command_context &c, radio_session &s, compare_result &got) {
  const std::vector<int> files = c.chosen_files();
  if (!c.files_in_set(files)) return out_failed;
  identity_claim claim(c);
  const bool table = !c.a.identities.empty();
  if (table) {
    if (int r = claim.check(files, false); r != out_done) return r;
  }
  if (!s.log_ready()) return out_failed;
  c.report.kind = tran_kind::compare;
  c.report.set = c.a.set;
  c.report.files = files;
  got.files = files;
  int r = s.read_identity();
  if (r == out_done && table) r = claim.own_row(files, s.identity_read());
  if (r == out_done) r = s.count_differences(files);
  got.count = c.report.differences;
  got.complete = r == out_done || r == out_differences;
  return s.finish(r);
}

}  // namespace

int cmd_compare(command_context &c) {
  radio_session s(c);
  compare_result got;
  got.set = c.a.set;
  const int r = compare_set(c, s, got);
  got.differences = std::move(s.differences);
  c.print->compare(got);
  return r;
}
