// Every --json document the commands print, parsed and held against the
// schema the manual gives (its JSON OUTPUT section, between the schema
// marks): each document's keys in their order, each with one of its types.
// And a read or a write on one port gives the document it gives through a
// pattern matching that port.
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/integration/fleet_run.h"

namespace {

using json = nlohmann::ordered_json;

struct key_type {
  std::string key;
  std::vector<std::string> types;
  bool optional = false;
};
using schema_map = std::map<std::string, std::vector<key_type>>;

std::string trim(const std::string &s) {
  const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The manual's schema: its lines between the marks, a line that begins with
// blanks continuing the one before, roff's \- read as -.
schema_map manual_schema() {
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

bool has_type(const json &v, const std::string &t) {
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
void check(const schema_map &schema, const std::string &name, const json &doc, std::vector<std::string> &wrong) {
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

class json_schema : public fleet_run {
 protected:
  // The document of `args`, which ends with `code`, checked as `name`.
  json checked(const std::string &name, std::vector<std::string> args, int code = 0) {
    args.push_back("--json");
    const quor_result q = quor(args);
    EXPECT_EQ(q.code, code) << name << "\n" << q.out << q.err;
    const json doc = json::parse(q.out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << name << ": " << q.out;
    EXPECT_EQ(lines_of(q.out).size(), 1u) << name << ": one line";
    std::vector<std::string> wrong;
    check(schema, name, doc, wrong);
    EXPECT_EQ(wrong, std::vector<std::string>()) << q.out;
    seen.push_back(name);
    return doc;
  }
  const schema_map schema = manual_schema();
  std::vector<std::string> seen;
};

// The checker itself: a document the schema does not describe is found
// out, key by key.
TEST_F(json_schema, TheCheckerFindsWhatDoesNotFit) {
  ASSERT_FALSE(schema.empty());
  const struct {
    const char *doc;
    std::size_t wrong;
  } cases[] = {
      {R"({"command":"service-id","service_id":7})", 0},
      {R"({"command":"service-id","service_id":"7"})", 1},
      {R"({"command":"service-id"})", 1},
      {R"({"service_id":7,"command":"service-id"})", 1},
      {R"({"command":"service-id","service_id":7,"more":1})", 1},
      {R"({"command":"history","records":[{"word":1,"day":2,"month":3,"year":"x"}]})", 1},
      {R"({"command":null,"error":"x","code":5})", 0},
  };
  for (const auto &c : cases) {
    const json doc = json::parse(c.doc);
    std::vector<std::string> wrong;
    check(schema, doc.contains("error") ? "failure" : doc["command"].get<std::string>(), doc, wrong);
    EXPECT_EQ(wrong.size(), c.wrong) << c.doc << "\n" << json(wrong).dump();
  }
  std::vector<std::string> wrong;
  check(schema, "summary.ports[]", json::parse(R"({"port":"p","result":"done","code":0,"differences":null,
      "ms":1,"set":null,"identity":{"20":"12 1"},"row":null,"label":null,"output":null,"lines":[],"error":null})"),
        wrong);
  EXPECT_EQ(wrong, std::vector<std::string>());
  check(schema, "summary.ports[]", json::parse(R"({"port":"p","result":"done","code":0,"differences":null,
      "ms":1,"set":null,"identity":"20=12 1","row":null,"label":null,"output":null,"lines":[],"error":null})"),
        wrong);
  EXPECT_EQ(wrong.size(), 1u) << "an identity as a string";
}

TEST_F(json_schema, EveryCommandsDocumentFitsTheManualsSchema) {
  radio &r = add_radio(2001, 21, 7, {"--mem", "620=001a050b61"});
  work.put("radios.csv", four_identity_rows);
  const std::string set = put_set(), ids = work / "radios.csv";
  checked("ports", {"--ports"});
  checked("sets", {"--sets", work / "fleet"});
  checked("check", {"--check", set});
  checked("summary", {"--write", set, "--identities", ids, "--port", r.link()});
  checked("service-id", {"--service-id", "--port", r.link()});
  checked("history", {"--history", "--port", r.link()});
  const json cmp = checked("compare", {"--compare", put_set("other", fleet_ap1, ""), "--port", r.link()}, 4);
  EXPECT_GT(cmp["count"], 0);
  checked("diff", {"--diff", set, work / "fleet/other"}, 4);
  checked("summary", {"--read", work / "read", "--port", r.link()});
  const json log = checked("log", {"--log"});
  EXPECT_GE(log["lines"].size(), 5u);
  const json led = checked("ledger", {"--ledger", ids});
  EXPECT_EQ(led["rows"][0]["state"], "done");
  EXPECT_EQ(led["rows"][3]["result"], nullptr) << "a free row";
  checked("ledger-history", {"--ledger", ids, "--history"});
  // Failures: a refused option, a radio that does not answer, on one port
  // and on a pattern, a set that is not whole on one port.
  const json bad = checked("failure", {"--log", "--wirte"}, 5);
  EXPECT_EQ(bad["code"], 5);
  checked("failure", {"--compare", set, "--port", work / "no-radio"}, 1);
  checked("failure", {"--service-id", "--port", work / "none*"}, 5);
  std::string ap1 = fleet_ap1;
  ap1.insert(ap1.find("> 4 716"), "garbage\n");
  const json torn = checked("summary", {"--write", put_set("torn", ap1), "--port", r.link()}, 5);
  EXPECT_EQ(torn["ports"][0]["code"], 5);
  EXPECT_TRUE(has(torn["ports"][0]["error"].get<std::string>(), work / "fleet/torn")) << torn.dump();

  // Every document of the schema but that of the pool's load was printed.
  std::vector<std::string> documents;
  for (const auto &[name, keys] : schema)
    if (name.find('.') == std::string::npos) documents.push_back(name);
  for (const std::string &d : documents)
    if (d != "identities-load") {
      EXPECT_NE(std::find(seen.begin(), seen.end(), d), seen.end()) << d << " was not printed";
    }
}

// The ports' document on one port and through a pattern that matches just
// that port are the same document, but for the time each took.
TEST_F(json_schema, AWriteOnOnePortGivesTheDocumentOfAOnePortPattern) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set();
  std::string pattern = r.link();
  pattern.back() = '?';
  // The set's identity written first, so that both writes read the same.
  ASSERT_EQ(quor({"--write", set, "--port", r.link()}).code, 0);
  json one = checked("summary", {"--write", set, "--port", r.link()});
  json through = checked("summary", {"--write", set, "--port", pattern});
  ASSERT_EQ(one["ports"].size(), 1u);
  ASSERT_EQ(through["ports"].size(), 1u);
  EXPECT_EQ(one["ports"][0]["port"], r.link());
  EXPECT_EQ(one["ports"][0]["identity"], (json{{"20", "12 346"}})) << "as the first write left it";
  one["ports"][0].erase("ms");
  through["ports"][0].erase("ms");
  EXPECT_EQ(one, through);
}

// On several ports, a port that failed carries its reason.
TEST_F(json_schema, AFailedPortOfSeveralSaysWhy) {
  radio &a = add_radio(2001, 21, 7);
  const std::string missing = work / "no-such-port";
  const json doc = checked("summary", {"--write", put_set(), "--files", "1", "--port", a.link(), "--port", missing},
                           1);
  ASSERT_EQ(doc["ports"].size(), 2u);
  EXPECT_EQ(doc["ports"][0]["error"], nullptr);
  EXPECT_EQ(doc["ports"][1]["code"], 1);
  ASSERT_TRUE(doc["ports"][1]["error"].is_string()) << doc.dump();
  EXPECT_EQ(doc["ports"][1]["error"], missing + ": no such device") << "the port's first message";
}

}  // namespace
