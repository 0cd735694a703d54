// The commands on sets that need no radio: --sets lists the sets of a
// directory as the file box's list finds them, --diff compares two sets
// value by value, each loaded as -L loads it.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "params/filen_lst.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "params/set_dir.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "commands/batch_job.h"
#include "commands/difference_line.h"
#include "commands/json_out.h"
#include "commands/service_log.h"
#include "commands/set_values.h"
#include "texts/text_numbers.h"

using namespace batch;

namespace {

// One set of a directory listing.
struct set_entry {
  std::string name;
  std::vector<int> files;  // 0 (a master file) .. 11
  std::string description;  // its first line, code page 437
  std::time_t modified = 0;  // the newest of its files
};

}  // namespace

// --sets DIR: every set of the directory, in the file list's order.
int batch_job::list_sets() {
  const std::string dir = platform::paths::with_slash(a_.set);
  std::vector<platform::files::dir_entry> probe;
  if (!platform::files::is_directory(a_.set) || !platform::files::dir_search(dir, "*", false, probe)) {
    say(txt_dir_unreadable, a_.set);
    return out_failed;
  }
  scan_dir(dir + "*");
  std::vector<set_entry> sets;
  filen_lst &lst = the_filen_lst;
  lst.rewind();
  while (!lst.at_end()) {
    lst.next();
    if (lst.is_dir()) continue;
    set_entry s;
    s.name = lst.current().name;
    for (int k = 0; k < filen_lst::file_kinds; ++k) {
      if (!lst.has_file(k)) continue;
      s.files.push_back(k);
      std::time_t t = 0;
      if (platform::files::file_mtime(dir + s.name + "." + par_db::extension(k), t)) s.modified = std::max(s.modified, t);
    }
    read_des(dir + s.name + ".DES");
    s.description = des_lines[0];
    sets.push_back(std::move(s));
  }
  lst.clear_list();
  if (sets.empty()) say(txt_no_sets, a_.set);

  if (a_.json) {
    json_out::json doc = json_out::document("sets");
    doc["directory"] = a_.set;
    doc["sets"] = json_out::json::array();
    for (const set_entry &s : sets)
      doc["sets"].push_back({{"name", s.name},
                             {"files", json_out::files(s.files)},
                             {"description", console_text(s.description, true)},
                             {"modified", service_log::iso_time(s.modified)}});
    result(json_out::text(doc));
    return out_done;
  }
  for (const set_entry &s : sets)
    result(printable(s.name) + "\t" + service_log::files_text(s.files) + "\t" +
           printable(console_text(s.description, utf8_)) + "\t" + service_log::iso_time(s.modified));
  return out_done;
}

// --diff A B: every parameter whose value differs between the two sets,
// in the columns of --compare (A's value where --compare has the
// computer's, B's where it has the radio's). A file only one of them has
// counts as a difference.
int batch_job::diff_sets() {
  const auto all = [](const parameter &) { return true; };
  set_values master_values(all);
  if (int r = load_set(a_.set); r != out_done) return r;
  const std::vector<int> files_a = set_files();
  const set_values a_values(all);
  master_values.put_back([](const parameter &) { return false; });
  if (int r = load_set(a_.set_b); r != out_done) return r;
  const std::vector<int> files_b = set_files();

  std::vector<int> candidates = a_.files_given ? a_.files : files_a;
  if (!a_.files_given)
    for (int f : files_b)
      if (!contains(candidates, f)) candidates.push_back(f);
  std::sort(candidates.begin(), candidates.end());
  std::vector<int> compared, only_a, only_b;
  for (int f : candidates) {
    const bool in_a = contains(files_a, f), in_b = contains(files_b, f);
    if (in_a && in_b) compared.push_back(f);
    else if (in_a) only_a.push_back(f);
    else if (in_b) only_b.push_back(f);
  }
  for (int f : only_a) say(txt_only_in_one_set, a_.set + "." + par_db::extension(f));
  for (int f : only_b) say(txt_only_in_one_set, a_.set_b + "." + par_db::extension(f));

  // Each differing parameter as B has it now and A's kept copy.
  std::vector<std::pair<const parameter *, const parameter *>> differing;
  a_values.each([&](const parameter &b, const parameter &a) {
    if (contains(compared, static_cast<int>(b.sg())) && parameters_differ(a, b)) differing.emplace_back(&a, &b);
  });
  const std::size_t lines = differing.size();
  const int found = static_cast<int>(lines + only_a.size() + only_b.size());
  if (found > 0) say(txt_differences, std::to_string(found));

  if (a_.json) {
    // Tens of thousands of differences: each becomes text as it comes.
    json_out::doc_text doc("diff");
    doc.add("set_a", a_.set);
    doc.add("set_b", a_.set_b);
    doc.add("files", json_out::files(compared));
    doc.add("only_in_a", json_out::files(only_a));
    doc.add("only_in_b", json_out::files(only_b));
    doc.begin_array("differences");
    for (const auto &[a, b] : differing) doc.element(json_out::difference(*a, *b, "a", "b"));
    doc.end_array();
    doc.add("count", found);
    result(doc.finish());
  } else {
    for (const auto &[a, b] : differing) result(difference_line(*a, *b, utf8_));
  }
  return found > 0 ? out_differences : out_done;
}
