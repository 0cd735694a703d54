// The manual's JSON schema (its JSON OUTPUT section, between the schema
// marks) read into a table, and a checker of a document against it: each
// key in its order, each with one of its types, no key the schema lacks.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/integration/fleet_run.h"

namespace json_schema_check {

using json = nlohmann::ordered_json;

struct key_type {
  std::string key;
  std::vector<std::string> types;
  bool optional = false;
};
using schema_map = std::map<std::string, std::vector<key_type>>;

inline std::string trim(const std::string &s) {
  const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The manual's schema: its lines between the marks, a line that begins with
// blanks continuing the one before, roff's \- read as -.
inline schema_map manual_schema() {
  std::string man;
  EXPECT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "man/quor.1", man));
  std::vector<std::string> entries;
  bool in = false;
  for (const std::string &raw : lines_of(man)) {
    std::string l;
    for (std::size_t i = 0; i < raw.size(); ++i) l += raw.compare(i, 2, "\\-") == 0 ? (++i, '-') : raw[i];
    if (l == ".\\\" schema begin") in = true;
    else if (l == ".\\\" schema end") in = false;
    else if (in && !l.empty() && l[0] == ' ' && !entries.empty()) entries.back() += " " + trim(l);
    else if (in) entries.push_back(l);
  }
  schema_map out;
  for (const std::string &e : entries) {
    const auto colon = e.find(": ");
    EXPECT_NE(colon, std::string::npos) << e;
    if (colon == std::string::npos) continue;
    std::stringstream keys(e.substr(colon + 2));
    for (std::string item; std::getline(keys, item, ',');) {
      std::stringstream words(trim(item));
      key_type k;
      std::string types;
      words >> k.key >> types;
      if (!k.key.empty() && k.key.back() == '?') {
        k.optional = true;
        k.key.pop_back();
      }
      std::stringstream alts(types);
      for (std::string t; std::getline(alts, t, '|');) k.types.push_back(t);
      EXPECT_FALSE(k.types.empty()) << e;
      out[e.substr(0, colon)].push_back(k);
    }
  }
  return out;
}

inline bool has_type(const json &v, const std::string &t) {
  if (t == "string") return v.is_string();
  if (t == "number") return v.is_number();
  if (t == "boolean") return v.is_boolean();
  if (t == "array") return v.is_array();
  if (t == "object") return v.is_object();
  if (t == "null") return v.is_null();
  if (t == "identity") {
    if (v.is_null()) return true;
    if (!v.is_object()) return false;
    for (const auto &[number, value] : v.items())
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
          !(value.is_string() || value.is_null()))
        return false;
    return true;
  }
  ADD_FAILURE() << "a type the schema does not know: " << t;
  return false;
}

// The mismatches of `doc` with the schema's entry `name`, and of the
// objects and array elements under it with theirs.
inline void check(const schema_map &schema, const std::string &name, const json &doc, std::vector<std::string> &wrong) {
  const auto it = schema.find(name);
  if (it == schema.end()) return wrong.push_back(name + ": not in the schema");
  if (!doc.is_object()) return wrong.push_back(name + ": not an object");
  std::vector<std::string> order;
  for (const key_type &k : it->second) {
    if (!doc.contains(k.key)) {
      if (!k.optional) wrong.push_back(name + "." + k.key + ": missing");
      continue;
    }
    order.push_back(k.key);
    const json &v = doc[k.key];
    bool any = false;
    for (const std::string &t : k.types) any = any || has_type(v, t);
    if (!any) wrong.push_back(name + "." + k.key + ": " + v.dump() + " is not " + k.types[0]);
    if (v.is_object() && schema.count(name + "." + k.key)) check(schema, name + "." + k.key, v, wrong);
    if (v.is_array() && schema.count(name + "." + k.key + "[]"))
      for (const json &e : v) check(schema, name + "." + k.key + "[]", e, wrong);
  }
  std::vector<std::string> given;
  for (const auto &[key, value] : doc.items()) given.push_back(key);
  if (given != order) wrong.push_back(name + ": keys " + json(given).dump() + ", the schema's " + json(order).dump());
}

// The document a command printed, which ended with `code`: one line that
// parses and fits the schema's entry `name`.
inline json checked_document(const schema_map &schema, const std::string &name, const quor_result &q, int code) {
  EXPECT_EQ(q.code, code) << name << "\n" << q.out << q.err;
  const json doc = json::parse(q.out, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << name << ": " << q.out;
  EXPECT_EQ(lines_of(q.out).size(), 1u) << name << ": one line";
  std::vector<std::string> wrong;
  check(schema, name, doc, wrong);
  EXPECT_EQ(wrong, std::vector<std::string>()) << q.out;
  return doc;
}

}  // namespace json_schema_check
