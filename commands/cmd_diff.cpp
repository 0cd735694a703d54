// --diff A B: every parameter whose value differs between the two sets,
// in the columns of --compare (A's value where --compare has the
// computer's, B's where it has the radio's), each set loaded as -L loads
// it. A file only one of them has counts as a difference.
#include <algorithm>

#include "commands/command_context.h"
#include "commands/difference_line.h"
#include "params/par_types.h"
#include "commands/set_values.h"
#include "texts/text_numbers.h"

int cmd_diff(command_context &c) {
  const batch_args &a = c.a;
  const auto all = [](const parameter &) { return true; };
  set_values master_values(all);
  if (int r = c.load_set(a.set); r != out_done) return r;
  const std::vector<int> files_a = c.set_files();
  const set_values a_values(all);
  master_values.put_back([](const parameter &) { return false; });
  if (int r = c.load_set(a.set_b); r != out_done) return r;
  const std::vector<int> files_b = c.set_files();

  diff_result got;
  got.set_a = a.set;
  got.set_b = a.set_b;
  std::vector<int> candidates = a.files_given ? a.files : files_a;
  if (!a.files_given)
    for (int f : files_b)
      if (!contains(candidates, f)) candidates.push_back(f);
  std::sort(candidates.begin(), candidates.end());
  for (int f : candidates) {
    const bool in_a = contains(files_a, f), in_b = contains(files_b, f);
    if (in_a && in_b) got.compared.push_back(f);
    else if (in_a) got.only_a.push_back(f);
    else if (in_b) got.only_b.push_back(f);
  }
  for (int f : got.only_a) c.out.say(txt_only_in_one_set, a.set + "." + par_db::extension(f));
  for (int f : got.only_b) c.out.say(txt_only_in_one_set, a.set_b + "." + par_db::extension(f));

  // Each differing parameter as B has it now and A's kept copy.
  a_values.each([&](const parameter &b, const parameter &a_side) {
    if (contains(got.compared, static_cast<int>(b.sg())) && parameters_differ(a_side, b))
      got.differences.push_back({difference_fields(a_side, b), a_side.num(), a_side.i()});
  });
  got.count = static_cast<int>(got.differences.size() + got.only_a.size() + got.only_b.size());
  if (got.count > 0) c.out.say(txt_differences, std::to_string(got.count));
  c.print->diff(got);
  return got.count > 0 ? out_differences : out_done;
}
