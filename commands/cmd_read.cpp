// --read: the radio's files saved as the set, as F5 and then F2 would:
// all of them or, when one cannot be saved, none. On one of several ports
// the set is named by the radio's identity, or by its port where the
// identity names none or another radio's set has that name.
#include <algorithm>
#include <string>
#include <vector>

#include "params/set_dir.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "screen/qv_str.h"
#include "commands/command_context.h"
#include "commands/identity_table.h"
#include "commands/port_children.h"
#include "commands/radio_session.h"
#include "texts/text_numbers.h"

namespace {

// A set is saved under its base name and an extension: the name must have
// a base, hold no pattern, and be one that the file system takes.
bool usable_set_name(command_context &c) {
  const std::string &set = c.a.set;
  const auto slash = set.rfind('/');
  const std::string base = slash == std::string::npos ? set : set.substr(slash + 1);
  const bool ok = !base.empty() && base != "." && base != ".." && base.find_first_of("*?") == std::string::npos &&
                  platform::files::name_fits(set + ".AP1");
  if (!ok) c.out.say(txt_bad_set_name, set);
  return ok;
}

// The names a read may save the radio as, in order: on one of several
// ports the set named by the radio's identity first, then the one named by
// the port. Names of which a file exists are left out.
std::vector<std::string> read_names(const command_context &c, const radio_session &s, const std::vector<int> &files) {
  std::vector<std::string> names;
  const std::string base = c.a.board_port && !c.a.ports.empty() ? set_of_port_set(c.a.set, c.a.ports[0]) : "";
  std::string by_identity;
  for (const std::string &v : s.identity_values())
    if (const std::string w = plain_word(v); !w.empty()) by_identity += "-" + w;
  if (!base.empty() && !by_identity.empty() && platform::files::name_fits(base + by_identity + ".AP1"))
    names.push_back(base + by_identity);
  names.push_back(c.a.set);
  std::vector<std::string> free;
  for (const std::string &n : names) {
    the_db.set_set_base(n);
    if (std::none_of(files.begin(), files.end(),
                     [&](int f) { return platform::files::file_exists(the_db.file_name(f)); }))
      free.push_back(n);
  }
  the_db.set_set_base(c.a.set);
  return free;
}

// The description of a set saved from a radio with values out of bounds
// says which they were (a write refuses the set as it stands): its first
// line the heading, the rest "AP1 10=255, AP1 12=65535, ..." as they fit.
// A description that exists is left alone; one that cannot be made is
// said, and the set stays saved.
void describe_out_of_bounds(command_context &c, const std::vector<std::string> &values) {
  des_lines = {};
  des_lines[0] = text_of(txt_read_out_of_bounds);
  int row = 1;
  for (std::size_t k = 0; k < values.size() && row < des_line_count; ++k) {
    std::string &line = des_lines[static_cast<std::size_t>(row)];
    const std::string item = (line.empty() ? "" : ", ") + values[k];
    const bool last_row = row == des_line_count - 1;
    // The last row keeps room for the mark of what did not fit.
    const std::size_t room = des_line_max - (last_row && k + 1 < values.size() ? 5 : 0);
    if (line.size() + item.size() <= room) {
      line += item;
    } else if (!last_row) {
      ++row;
      --k;
    } else {
      line += ", ...";
      break;
    }
  }
  const std::string file = the_db.set_base() + ".DES";
  if (create_des(file) == -1) c.out.say(txt_set_unsaved, file);
}

// The files read, made as new files under the first of `names` that no
// other program takes meanwhile; any made before one that fails are
// removed again.
int save_read(command_context &c, const std::vector<int> &files, const std::vector<std::string> &names,
              std::vector<std::string> &saved) {
  for (std::size_t n = 0; n < names.size(); ++n) {
    the_db.set_set_base(names[n]);
    std::vector<std::string> made;
    int result = 0;
    for (int f : files) {
      if ((result = the_db.create(f)) != 0) break;
      made.push_back(the_db.file_name(f));
    }
    if (result == 0) {
      c.report.set = names[n];
      c.progress.saved_as(names[n]);
      saved = made;
      return out_done;
    }
    std::string removed;
    for (const std::string &m : made) {
      platform::files::remove_file(m);
      removed += (removed.empty() ? "" : " ") + m;
    }
    // Taken by another radio's read at the same moment: the next name.
    if (result == 2 && n + 1 < names.size()) continue;
    std::string failed;
    for (int f : files)
      if (std::find(made.begin(), made.end(), the_db.file_name(f)) == made.end()) {
        failed = the_db.file_name(f);
        break;
      }
    c.out.say(result == 2 ? txt_set_exists : txt_set_unsaved, failed);
    if (!removed.empty()) c.out.say(txt_files_removed, removed);
    return out_failed;
  }
  return out_failed;
}

// The set's first file that exists, said; false when there is one.
bool none_exists(command_context &c, const std::vector<int> &files) {
  for (int f : files)
    if (platform::files::file_exists(the_db.file_name(f))) {
      c.out.say(txt_set_exists, the_db.file_name(f));
      return false;
    }
  return true;
}

int read_into(command_context &c, radio_session &s, transfer_result &got) {
  const std::vector<int> files = c.chosen_files();
  if (!usable_set_name(c)) return out_failed;
  the_db.set_set_base(c.a.set);
  // The file box asks before it overwrites a set, and No is its answer on
  // Enter; without questions the set stays as it is.
  if (!c.a.board_port && !none_exists(c, files)) return out_failed;
  // A set that could not be saved would make the whole read for nothing.
  std::string why;
  if (!platform::files::dir_writable(platform::paths::split_path(c.a.set).dir, why)) {
    c.out.say(txt_set_unsaved, c.a.set + " (" + why + ")");
    return out_failed;
  }
  if (!s.log_ready()) return out_failed;
  c.report.kind = tran_kind::read;
  c.report.set = c.a.set;
  c.report.files = files;
  int r = s.read_identity();
  std::vector<std::string> names;
  if (r == out_done) {
    names = read_names(c, s, files);
    if (names.empty()) {
      none_exists(c, files);
      r = out_failed;
    }
  }
  if (r == out_done) r = s.run_files(tran_kind::read, files);
  if (r == out_done && c.a.verify) {
    r = s.count_differences(files);
    if (r == out_differences) c.out.say(txt_not_saved);
  }
  // Values that a set file would give back otherwise are named: a write of
  // the set would not restore the radio as it was read.
  int unkept = 0;
  std::vector<std::string> out_of_bounds;  // "AP1 10=255" for the description
  if (r == out_done)
    each_parameter([&](parameter &p) {
      if (!contains(files, static_cast<int>(p.sg())) || par_db::set_file_keeps(p)) return;
      ++unkept;
      out_of_bounds.push_back(std::string(par_db::extension(p.sg())) + " " + std::to_string(p.num()) + "=" +
                              value_text(p));
      qv_str title(200);
      p.title_line(title, true);
      c.out.say(txt_unkept, console_text(title.text(), c.out.utf8()) + " (" + value_text(p) + ")");
    });
  if (r == out_done) r = save_read(c, files, names, got.saved);
  if (r == out_done && unkept > 0) describe_out_of_bounds(c, out_of_bounds);
  if (r == out_done && unkept > 0) {
    c.out.say(txt_unkept_count, std::to_string(unkept));
    r = out_differences;
  }
  return s.finish(r);
}

}  // namespace

int cmd_read(command_context &c) {
  radio_session s(c);
  transfer_result got;
  const int r = read_into(c, s, got);
  got.differences = std::move(s.differences);
  c.print->transfer(got);
  return r;
}
