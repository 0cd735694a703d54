// The sets of a directory and their description files: see set_dir.h.
#include "params/set_dir.h"

#include <vector>

#include "params/filen_lst.h"
#include "platform/files.h"
#include "platform/paths.h"

std::array<std::string, des_line_count> des_lines;

namespace {

// The file kind an extension "AP?" stands for by its last character, or -1.
int kind_of(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == 'A' || c == 'a') return 10;
  if (c == 'B' || c == 'b') return 11;
  return -1;
}

}  // namespace

std::string normalise_dir(const std::string &dir) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= dir.size()) {
    std::size_t slash = dir.find('/', i);
    if (slash == std::string::npos) slash = dir.size();
    std::string c = dir.substr(i, slash - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = slash + 1;
  }
  std::string out = "/";
  for (const auto &c : parts) out += c + "/";
  return out;
}

void scan_dir(const std::string &w) {
  filen_lst &lst = the_filen_lst;
  lst.clear_list();
  auto [dir, name] = platform::paths::split_path(w);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  std::vector<platform::files::dir_entry> found;
  if (platform::files::dir_search(dir, name + ".AP?", true, found)) {
    std::vector<std::pair<std::string, int>> files;
    for (const auto &e : found) {
      if (e.is_dir || e.name.size() < 5) continue;
      int k = kind_of(e.name.back());
      std::string base = e.name.substr(0, e.name.size() - 4);
      if (k < 0 || base.empty()) continue;
      files.emplace_back(std::move(base), k);
    }
    lst.fill_sets(files);
  }
  lst.to_last();
  found.clear();
  // A directory that cannot be read offers nothing, not even its parent.
  if (!platform::files::dir_search(dir, "*", false, found)) return;
  if (normalise_dir(dir.empty() ? platform::paths::current_dir() : dir) != "/")
    lst.add_dir("../", filen_lst::attr_dir);
  for (const auto &e : found)
    if (e.is_dir) lst.add_dir(e.name + "/", filen_lst::attr_dir);
}

int read_des(const std::string &file) {
  for (auto &l : des_lines) l.clear();
  std::string raw;
  if (!platform::files::read_file(file, raw)) return -1;
  std::size_t line = 0;
  for (std::size_t i = 0; i < raw.size() && line < des_lines.size(); ++i) {
    char c = raw[i];
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    if (c == '\n') {
      ++line;
      continue;
    }
    if (des_lines[line].size() >= des_line_max) {
      if (++line >= des_lines.size()) break;
    }
    des_lines[line].push_back(c);
  }
  return 0;
}

namespace {

std::string des_text() {
  std::string data;
  for (const auto &l : des_lines) data += l.substr(0, des_line_max) + "\n";
  return data;
}

}  // namespace

int write_des(const std::string &file) {
  return platform::files::write_file(platform::files::name_on_disk(file), des_text()) ? 0 : -1;
}

int create_des(const std::string &file) {
  bool taken = false;
  if (platform::files::create_file(platform::files::name_on_disk(file), des_text(), taken)) return 0;
  return taken ? 2 : -1;
}
