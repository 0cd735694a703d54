// The findings of a loaded set's files.
#include "commands/set_check.h"

#include "commands/master_walk.h"

check_result check_set_files(const std::string &set, const std::vector<int> &files) {
  check_result r;
  r.set = set;
  for (int f : files) {
    file_check c;
    c.file = f;
    c.name = the_db.file_name(f);
    c.empty = the_db.file_was_empty(f);
    c.unusable = the_db.unused_lines(f);
    c.first_unusable = c.unusable > 0 ? the_db.first_unused_line(f) : 0;
    c.missing = the_db.missing_parameters(f);
    c.findings = the_db.findings(f);
    each_parameter([&](parameter &p) { c.parameters += p.sg() == f; });
    r.files.push_back(std::move(c));
  }
  return r;
}
