// --sets DIR: every set of the directory, in the file list's order, as the
// file box's list finds them.
#include <algorithm>

#include "params/filen_lst.h"
#include "params/set_dir.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "commands/command_context.h"
#include "texts/text_numbers.h"

int cmd_sets(command_context &c) {
  const std::string dir = platform::paths::with_slash(c.a.set);
  std::vector<platform::files::dir_entry> probe;
  if (!platform::files::is_directory(c.a.set) || !platform::files::dir_search(dir, "*", false, probe)) {
    c.out.say(txt_dir_unreadable, c.a.set);
    return out_failed;
  }
  scan_dir(dir + "*");
  sets_result got;
  got.directory = c.a.set;
  filen_lst &lst = the_filen_lst;
  lst.rewind();
  while (!lst.at_end()) {
    lst.next();
    if (lst.is_dir()) continue;
    set_listing s;
    s.name = lst.current().name;
    for (int k = 0; k < filen_lst::file_kinds; ++k) {
      if (!lst.has_file(k)) continue;
      s.files.push_back(k);
      std::time_t t = 0;
      if (platform::files::file_mtime(dir + s.name + "." + par_db::extension(k), t)) s.modified = std::max(s.modified, t);
    }
    read_des(dir + s.name + ".DES");
    s.description = des_lines[0];
    got.sets.push_back(std::move(s));
  }
  lst.clear_list();
  if (got.sets.empty()) c.out.say(txt_no_sets, c.a.set);
  c.print->sets(got);
  return out_done;
}
