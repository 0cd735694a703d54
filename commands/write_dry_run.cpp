// The lines of a dry run: the identity read at the start, the reads of the
// backup and of the kept values, per file the word at radio address 600
// (a file written within an access) and the file's parameters, the reads
// of --verify; then the kept parameters and the row of the identity table
// with its values. For several ports the rows the next radios would take,
// for rows go to the radios as they answer.
#include "commands/write_dry_run.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/tran_eng.h"
#include "platform/files.h"
#include "platform/serial_ports.h"
#include "texts/text_numbers.h"

namespace {

using take_fn = std::function<bool(const parameter &)>;

// The parameters of file `f` that `take` accepts and that go over the
// line: a security code is never sent to a radio nor read back from it.
std::vector<int> sent_numbers(int f, const take_fn &take) {
  std::vector<int> out;
  each_parameter([&](parameter &p) {
    if (p.sg() == f && p.t() != t_secur && take(p)) out.push_back(p.num());
  });
  return out;
}

// The ports a dry run is given: each pattern counts as the ports it
// matches now.
std::size_t dry_run_ports(const batch_args &a, const platform::environment &env) {
  std::size_t n = 0;
  for (const std::string &p : a.ports)
    n += platform::files::is_pattern(p) ? platform::expand_port_pattern(p, env).size() : 1;
  return n;
}

}  // namespace

int write_dry_run(command_context &c, identity_claim &claim, const std::vector<int> &files) {
  const batch_args &a = c.a;
  dry_run_result got;
  got.set = a.set;
  auto step = [&](const std::string &what, int f, const std::vector<int> &numbers) {
    if (!numbers.empty()) got.steps.push_back({what, f, the_db.file_name(f), numbers});
  };
  const take_fn all = [](const parameter &) { return true; };
  const take_fn kept = [&a](const parameter &p) { return contains(a.keep, static_cast<int>(p.num())); };
  const take_fn identity = [&a](const parameter &p) { return contains(a.identity, static_cast<int>(p.num())); };
  std::vector<int> identity_files;
  each_parameter([&](parameter &p) {
    if (identity(p)) identity_files.push_back(p.sg());
  });
  std::sort(identity_files.begin(), identity_files.end());
  identity_files.erase(std::unique(identity_files.begin(), identity_files.end()), identity_files.end());
  for (int f : identity_files) step("identity", f, sent_numbers(f, identity));
  const bool backup = !a.backup.empty();
  if (backup) got.steps.push_back({"read", 0, "", {}});
  for (int f : files) step("read", f, sent_numbers(f, backup ? all : kept));
  if (a.only_changed)
    for (int f : files) step("compare", f, sent_numbers(f, all));
  for (int f : files) {
    if (file_in_access(f, true)) got.steps.push_back({"word", 0, "", {}, the_db.outgoing_word()});
    // With --only-changed, at most these: those in which the radio differs.
    step("write", f, sent_numbers(f, all));
  }
  if (a.verify)
    for (int f : files) step("verify", f, sent_numbers(f, all));
  for (int n : a.keep) {
    std::vector<int> in;
    each_parameter([&](parameter &p) {
      if (p.num() == n && contains(files, static_cast<int>(p.sg()))) in.push_back(p.sg());
    });
    got.keep.emplace_back(n, in);
  }
  int r = out_done;
  if (claim.row()) {
    const std::vector<const identity_table::row *> next = claim.next_rows(dry_run_ports(a, c.env));
    if (next.empty()) r = out_failed;
    const identity_table &t = claim.table();
    for (const identity_table::row *row : next) {
      dry_row d{t.path, row->number, row->label, {}};
      for (std::size_t k = 0; k < t.numbers.size(); ++k) d.values.emplace_back(t.numbers[k], row->cells[k]);
      got.rows.push_back(std::move(d));
    }
  }
  c.print->dry_run(got);
  return r;
}
