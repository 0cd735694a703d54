// Every --json document the commands print, parsed and held against the
// schema the manual gives. And a read or a write on one port gives the
// document it gives through a pattern matching that port.
#include "tests/integration/json_schema.h"

namespace {

using namespace json_schema_check;

class json_schema : public fleet_run {
 protected:
  // The document of `args`, which ends with `code`, checked as `name`.
  json checked(const std::string &name, std::vector<std::string> args, int code = 0) {
    args.push_back("--json");
    seen.push_back(name);
    return checked_document(schema, name, quor(args), code);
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
  // A dry run's document holds what its lines say, in their order.
  const std::vector<std::string> dry = {"--write", set, "--identities", ids, "--keep", "761", "--dry-run"};
  const json plan = checked("dry-run", dry);
  const std::vector<std::string> lines = lines_of(quor(dry).out);
  ASSERT_EQ(lines.size(), plan["steps"].size() + plan["keep"].size() + plan["rows"].size() +
                              plan["rows"][0]["values"].size());
  for (std::size_t i = 0; i < plan["steps"].size(); ++i)
    EXPECT_EQ(tab_fields(lines[i])[0], plan["steps"][i]["step"]) << lines[i];
  EXPECT_EQ(plan["keep"][0]["parameter"], 761);
  ASSERT_EQ(plan["rows"].size(), 1u);
  EXPECT_EQ(lines[plan["steps"].size() + 1], "row\t" + ids + "\t" + std::to_string(plan["rows"][0]["row"].get<int>()) +
                                                "\t" + plan["rows"][0]["label"].get<std::string>());
  // The version the program gives in words, as a document.
  const json version = checked("version", {"--version"});
  EXPECT_EQ(quor({"--version"}).out, "quor " + version["version"].get<std::string>() + " Service\n");
  EXPECT_EQ(version["program"], "quor");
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

  // Every document of the schema but that of the pool's load (held
  // against it with the pool's tests) was printed.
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

// Without --port, a read or a write gives the document of the configured
// port as --port names it.
TEST_F(json_schema, AWriteWithoutAPortGivesTheDocumentOfTheConfiguredPort) {
  radio &r = add_radio(2001, 21, 7);
  keep_env("QUOR_COM1", r.link());
  const std::string set = put_set();
  ASSERT_EQ(quor({"--write", set, "--port", r.link()}).code, 0);
  json given = checked("summary", {"--write", set, "--port", "COM1"});
  json configured = checked("summary", {"--write", set});
  ASSERT_EQ(configured["ports"].size(), 1u);
  EXPECT_EQ(configured["ports"][0]["port"], "COM1");
  EXPECT_EQ(configured["ports"][0]["result"], "done");
  given["ports"][0].erase("ms");
  configured["ports"][0].erase("ms");
  EXPECT_EQ(given, configured);
  const json read = checked("summary", {"--read", work / "read"});
  EXPECT_EQ(read["ports"][0]["port"], "COM1");
  EXPECT_EQ(read["ports"][0]["result"], "done");
  EXPECT_EQ(read["ports"][0]["set"], work / "read-12.346") << "named by the radio's identity, as on a port named";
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
