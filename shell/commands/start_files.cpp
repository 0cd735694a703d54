// The master check and the load of a set named at the start.
#include "shell/commands/start_files.h"

#include "params/par_db.h"
#include "params/par_lst.h"
#include "platform/files.h"
#include "shell/texts/run_flags.h"

const parameter *bad_file_index() {
  for (const parameter &p : the_db.master())
    if (p.sg() > 11) return &p;
  return nullptr;
}

std::string bad_master_text(const parameter &bad) {
  return "Parameter " + std::to_string(bad.num()) + " names file " + std::to_string(bad.sg()) +
         "; a parameter file index goes from 0 to 11.";
}

bool no_parameters() {
  par_lst &all = the_db.master();
  all.first();
  return all.at_end();
}

int load_set_files(std::vector<int> &loaded) {
  loaded.clear();
  int result = 0;
  for (int kind = 1; kind <= file_kinds && result == 0; ++kind) {
    const bool found = platform::files::file_exists(the_db.file_name(kind));
    if (found) {
      result = the_db.load(kind);
      if (result == 0) loaded.push_back(kind);
    }
    if (file_flags[kind] != file_not_offered) file_flags[kind] = found ? file_selected : file_not_selected;
  }
  return result;
}
