// The shared pieces of the commands' JSON documents.
#include "shell/json_out.h"

#include "params/par_db.h"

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

}  // namespace json_out
