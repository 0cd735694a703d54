// --json of the commands that talk to the radio and of --log, each parsed
// back and held against the plain lines of the same command.
#include <nlohmann/json.hpp>

#include "commands/json_out.h"
#include "tests/integration/fleet_run.h"

namespace {

using json = nlohmann::json;

TEST_F(batch_run, ServiceIdAndHistoryAsDocuments) {
  radio &r = add_radio(2001, 21, 0x1A2B, {"--mem", "620=001a050b61", "--mem", "624=0005040465"});
  quor_result q = quor({"--service-id", "--port", r.link(), "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(json::parse(q.out), (json{{"command", "service-id"}, {"service_id", 6699}}));
  q = quor({"--history", "--port", r.link(), "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "history");
  ASSERT_EQ(doc["records"].size(), 5u);
  EXPECT_EQ(doc["records"][0], (json{{"word", 0x1a}, {"day", 5}, {"month", 11}, {"year", 1997}}));
  EXPECT_EQ(doc["records"][1], (json{{"word", 0}, {"day", 0}, {"month", 0}, {"year", 1900}}));
  EXPECT_EQ(doc["records"][4], (json{{"word", 5}, {"day", 4}, {"month", 4}, {"year", 2001}}));
  // A radio that does not answer: the failure's document, the code says
  // it, the message stays on the error output.
  q = quor({"--service-id", "--port", work / "no-radio", "--json"});
  EXPECT_EQ(q.code, 1);
  const json failed = json::parse(q.out);
  EXPECT_EQ(failed["command"], "service-id");
  EXPECT_EQ(failed["code"], 1);
  EXPECT_FALSE(failed["error"].get<std::string>().empty());
  EXPECT_TRUE(has(q.err, failed["error"].get<std::string>())) << q.err;
}

// A language file missing or damaged: no text of its can say so, and the
// failure's document names the file and what is wrong with it, as the
// error output does.
TEST_F(batch_run, AFailureBeforeTheTextsLoadSaysWhyInItsDocument) {
  const struct {
    const char *content;  // null: no file at all
    const char *why;
  } cases[] = {{nullptr, "QV_TXT.ENG"}, {"", "is missing"}};
  for (const auto &c : cases) {
    std::filesystem::remove(script.home / "QV_TXT.ENG");
    if (c.content) script.home.put("QV_TXT.ENG", c.content);
    const quor_result q = quor({"--sets", work.path(), "--json"});
    EXPECT_EQ(q.code, 5) << q.err;
    const json doc = json::parse(q.out);
    EXPECT_EQ(doc["command"], "sets");
    EXPECT_EQ(doc["code"], 5);
    const std::string error = doc["error"].get<std::string>();
    EXPECT_TRUE(has(error, "Text file not found")) << error;
    EXPECT_TRUE(has(error, c.why)) << error;
    EXPECT_TRUE(has(q.err, "Text file not found")) << q.err;
  }
}

TEST_F(batch_run, CompareAsADocument) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set();
  const quor_result plain = quor({"--compare", set, "--port", r.link()});
  ASSERT_EQ(plain.code, 4) << plain.err;
  const quor_result q = quor({"--compare", set, "--port", r.link(), "--json"});
  ASSERT_EQ(q.code, 4) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "compare");
  EXPECT_EQ(doc["set"], set);
  EXPECT_EQ(doc["files"], json::array({"AP1", "AP6"}));
  const std::vector<std::string> lines = lines_of(plain.out);
  ASSERT_EQ(doc["differences"].size(), lines.size());
  EXPECT_EQ(doc["count"], lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto f = tab_fields(lines[i]);
    const json &d = doc["differences"][i];
    EXPECT_EQ(d["file"], f[0]);
    EXPECT_EQ(std::to_string(d["number"].get<int>()), f[1]);
    EXPECT_EQ(d["title"], f[2]);
    EXPECT_EQ(d["computer"], f[3]);
    EXPECT_EQ(d["radio"], f[4]);
  }
  // Equal after a write: an empty list.
  ASSERT_EQ(quor({"--write", set, "--port", r.link()}).code, 0);
  const json same = json::parse(quor({"--compare", set, "--port", r.link(), "--json"}).out);
  EXPECT_EQ(same["differences"], json::array());
  EXPECT_EQ(same["count"], 0);
}

TEST_F(batch_run, TheLogAsADocument) {
  radio &r = add_radio(2001, 21, 7);
  quor_result q = quor({"--log", "--json"});
  ASSERT_EQ(q.code, 0);
  EXPECT_EQ(json::parse(q.out)["lines"], json::array()) << "no log yet";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(quor({"--service-id", "--port", r.link()}).code, 0);
  q = quor({"--log", "2", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "log");
  EXPECT_EQ(doc["path"], work / "service.log");
  const auto records = log_records();
  ASSERT_EQ(doc["lines"].size(), 2u);
  std::vector<std::string> header;
  platform::files::read_lines(work / "service.log", header);
  const auto names = tab_fields(header[0]);
  for (int i = 0; i < 2; ++i)
    for (std::size_t c = 0; c < names.size(); ++c)
      EXPECT_EQ(doc["lines"][i][names[c]], json_out::field(names[c], records[i + 1][c]))
          << names[c] << ": by the header's names";
  // Numbers as numbers, the identity as an object, an empty field null.
  const json &last = doc["lines"][1];
  EXPECT_EQ(last["service_id_read"], 7);
  EXPECT_EQ(last["set"], nullptr);
  EXPECT_EQ(last["identity"], (json{{"20", "12 345"}})) << records[2][9];
}

// --check: each file with its counts and the first line that could not be
// used.
TEST_F(batch_run, CheckAsADocument) {
  std::string ap1 = fleet_ap1;
  ap1.insert(ap1.find("> 4 716"), "garbage\n");
  const std::string set = put_set("van", ap1, "> 1   1  1   1\n");
  const quor_result q = quor({"--check", set, "--json"});
  EXPECT_EQ(q.code, 5) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "check");
  EXPECT_EQ(doc["set"], set);
  EXPECT_EQ(doc["whole"], false);
  ASSERT_EQ(doc["files"].size(), 2u);
  EXPECT_EQ(doc["files"][0], (json{{"file", "AP1"}, {"name", set + ".AP1"}, {"whole", false}, {"parameters", 12},
                                   {"empty", false}, {"unusable_lines", 1}, {"first_unusable_line", 6},
                                   {"missing", 0}, {"out_of_bounds", json::array()},
                                   {"unknown_parameters", json::array()}}));
  EXPECT_EQ(doc["files"][1]["whole"], false);
  EXPECT_EQ(doc["files"][1]["missing"], 3);
  EXPECT_EQ(doc["files"][1]["first_unusable_line"], nullptr);

  const quor_result good = quor({"--check", put_set("good"), "--json"});
  EXPECT_EQ(good.code, 0) << good.err;
  const json whole = json::parse(good.out);
  EXPECT_EQ(whole["whole"], true);
  EXPECT_EQ(whole["files"][1]["parameters"], 4);
}

}  // namespace
