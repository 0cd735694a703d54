// The shared pieces of the commands' JSON documents.
#include "shell/commands/json_out.h"

#include "params/par_db.h"
#include "params/parameter.h"
#include "shell/commands/batch_progress.h"
#include "shell/commands/difference_line.h"

namespace json_out {

json document(std::string_view command) {
  json doc = json::object();
  doc["command"] = std::string(command);
  return doc;
}

std::string text(const json &doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

json files(const std::vector<int> &files) {
  json out = json::array();
  for (int f : files) out.push_back(par_db::extension(f));
  return out;
}

json difference(const parameter &mine, const parameter &other, const char *first, const char *second) {
  const std::vector<std::string> f = difference_fields(mine, other);
  json d = json::object();
  d["file"] = f[0];
  d["number"] = mine.num();
  d["index"] = mine.i();
  d["title"] = console_text(f[2], true);
  d[first] = console_text(f[3], true);
  d[second] = console_text(f[4], true);
  return d;
}

namespace {

std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const auto tab = line.find('\t', at);
    out.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

}  // namespace

json records(const std::string &header, const std::vector<std::string> &lines) {
  const std::vector<std::string> names = split_tabs(header);
  json out = json::array();
  for (const std::string &l : lines) {
    const std::vector<std::string> fields = split_tabs(l);
    json r = json::object();
    for (std::size_t i = 0; i < fields.size(); ++i)
      r[i < names.size() && !names[i].empty() ? names[i] : std::to_string(i + 1)] = fields[i];
    out.push_back(r);
  }
  return out;
}

}  // namespace json_out
