// The commands on sets without a radio, in the test's own process: --sets
// lists a directory as the file box's list does, --diff compares two sets
// value by value (a backup against the set written over it among them),
// and the JSON documents of both, parsed back.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include "commands/service_log.h"
#include "tests/integration/fleet_run.h"

namespace {

using json = nlohmann::json;

// Sets the modification time of a file of the work directory.
void stamp(const temp_dir &work, const std::string &name, std::time_t t) {
  std::filesystem::last_write_time(work / name,
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::seconds(std::time(nullptr) - t));
}

// The time a stamped file shows, as the listing prints it.
std::string shown_time(const temp_dir &work, const std::string &name) {
  std::time_t t = 0;
  platform::files::file_mtime(work / name, t);
  return service_log::iso_time(t);
}

TEST_F(batch_run, SetsListsADirectoryAsTheFileBoxDoes) {
  std::filesystem::create_directories(work / "fleet/old");
  work.put("fleet/van.AP1", fleet_ap1);
  work.put("fleet/van.AP6", fleet_ap6);
  // The description in code page 437 (0x84 is a-umlaut), its first line.
  work.put("fleet/van.DES", "Vans of the depot \x84\nsecond line\n");
  // One set in two spellings, as copied from DOS media: one entry.
  work.put("fleet/CAR.ap1", fleet_ap1);
  work.put("fleet/car.AP6", fleet_ap6);
  work.put("fleet/notes.txt", "not a set\n");
  work.put("fleet/old/bus.AP1", fleet_ap1);
  stamp(work, "fleet/van.AP1", 1700000000);
  stamp(work, "fleet/van.AP6", 1700003600);
  stamp(work, "fleet/CAR.ap1", 1600000000);
  stamp(work, "fleet/car.AP6", 1500000000);

  quor_result q = quor({"--sets", work / "fleet"});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, "CAR\tAP1,AP6\t\t" + shown_time(work, "fleet/CAR.ap1") + "\n" +
                       "van\tAP1,AP6\tVans of the depot ä\t" + shown_time(work, "fleet/van.AP6") + "\n")
      << "the newest file's time; no directory, no other file";
  EXPECT_EQ(q.err, "");

  q = quor({"--sets", work / "fleet", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "sets");
  EXPECT_EQ(doc["directory"], work / "fleet");
  ASSERT_EQ(doc["sets"].size(), 2u);
  EXPECT_EQ(doc["sets"][1]["name"], "van");
  EXPECT_EQ(doc["sets"][1]["files"], json::array({"AP1", "AP6"}));
  EXPECT_EQ(doc["sets"][1]["description"], "Vans of the depot ä");
  EXPECT_EQ(doc["sets"][1]["modified"], shown_time(work, "fleet/van.AP6"));
  EXPECT_EQ(doc["sets"][0]["description"], "");
  EXPECT_EQ(q.out.back(), '\n');
  EXPECT_EQ(q.out.find('\n'), q.out.size() - 1) << "one line";
}

TEST_F(batch_run, SetsOfAnEmptyOrMissingDirectory) {
  std::filesystem::create_directories(work / "empty");
  quor_result q = quor({"--sets", work / "empty"});
  EXPECT_EQ(q.code, 0);
  EXPECT_EQ(q.out, "");
  EXPECT_TRUE(has(q.err, said(txt_no_sets))) << q.err;
  q = quor({"--sets", work / "empty", "--json"});
  EXPECT_EQ(json::parse(q.out)["sets"], json::array());

  for (const std::string &dir : {work / "missing", work / "empty/../missing"}) {
    q = quor({"--sets", dir});
    EXPECT_EQ(q.code, 5);
    EXPECT_TRUE(has(q.err, said(txt_dir_unreadable) + " " + dir)) << q.err;
  }
  work.put("file", "");
  EXPECT_EQ(quor({"--sets", work / "file"}).code, 5) << "a file is no directory";
}

TEST_F(batch_run, DiffOfABackupAgainstTheSetWrittenOverIt) {
  radio &r = add_radio(2001, 21, 0x0101);
  const std::string set = put_set();
  // What the radio differs in before the write ...
  const quor_result before = quor({"--compare", set, "--port", r.link()});
  ASSERT_EQ(before.code, 4) << before.err;
  // ... is what the backup the write takes differs from the set in.
  const quor_result w = quor({"--write", set, "--backup", work / "backups", "--port", r.link()});
  ASSERT_EQ(w.code, 0) << w.err;
  const std::vector<std::string> names = lines_of(w.out);
  ASSERT_EQ(names.size(), 2u);
  const std::string backup = names[0].substr(0, names[0].size() - 4);
  const std::size_t frames = r.frames().size();

  quor_result q = quor({"--diff", set, backup});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_EQ(q.out, before.out) << "the columns of --compare: the set's value, then the backup's";
  const int lines = static_cast<int>(lines_of(q.out).size());
  EXPECT_TRUE(has(q.err, said(txt_differences) + " " + std::to_string(lines))) << q.err;

  q = quor({"--diff", set, backup, "--json"});
  EXPECT_EQ(q.code, 4);
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "diff");
  EXPECT_EQ(doc["set_a"], set);
  EXPECT_EQ(doc["set_b"], backup);
  EXPECT_EQ(doc["files"], json::array({"AP1", "AP6"}));
  EXPECT_EQ(doc["count"], lines);
  ASSERT_EQ(doc["differences"].size(), static_cast<std::size_t>(lines));
  const std::vector<std::string> first = tab_fields(lines_of(before.out)[0]);
  EXPECT_EQ(doc["differences"][0]["file"], first[0]);
  EXPECT_EQ(doc["differences"][0]["number"], std::stoi(first[1]));
  EXPECT_EQ(doc["differences"][0]["title"], first[2]);
  EXPECT_EQ(doc["differences"][0]["a"], first[3]);
  EXPECT_EQ(doc["differences"][0]["b"], first[4]);

  // A set against itself, and the radio never asked.
  q = quor({"--diff", backup, backup});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(r.frames().size(), frames);
  EXPECT_EQ(log_records().size(), 2u) << "no log line without a radio";
}

TEST_F(batch_run, DiffTakesEachSetAloneOnTheMasterValues) {
  // A value the second set leaves out is the master's, not the first set's.
  const std::string a = put_set("a", "> 1  31  1  12\n", "");
  const std::string b = put_set("b", "> 1  10  1   1\n", fleet_ap6);
  quor_result q = quor({"--diff", a, b});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_EQ(q.out, "AP1\t10\t" + said(300) + "\t2\t1\nAP1\t31\t" + said(336) + "\t12\t5\n");
  // The file only one of them has is named, and counts.
  EXPECT_TRUE(has(q.err, said(txt_only_in_one_set) + " " + b + ".AP6")) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_differences) + " 3")) << q.err;
  const json doc = json::parse(quor({"--diff", a, b, "--json"}).out);
  EXPECT_EQ(doc["only_in_a"], json::array());
  EXPECT_EQ(doc["only_in_b"], json::array({"AP6"}));
  EXPECT_EQ(doc["count"], 3);

  // --files chooses what is compared.
  q = quor({"--diff", a, b, "--files", "AP6"});
  EXPECT_EQ(q.code, 4);
  EXPECT_EQ(q.out, "");
  const std::string c = put_set("c", "> 1  31  1  12\n> 1  10  1   3\n", fleet_ap6);
  q = quor({"--diff", b, c, "--files", "6"});
  EXPECT_EQ(q.code, 0) << q.err;
  q = quor({"--diff", b, c, "--files", "all"});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_EQ(lines_of(q.out).size(), 2u) << q.out;
}

TEST_F(batch_run, DiffOfASetThatCannotBeRead) {
  const std::string a = put_set("a");
  struct refusal {
    std::vector<std::string> words;
    int text;
  };
  const refusal table[] = {
      {{"--diff", a, work / "fleet/none"}, txt_no_set_files_named},
      {{"--diff", work / "fleet/none", a}, txt_no_set_files_named},
      {{"--diff", a}, txt_needs_set},
      {{"--diff", a, "--json"}, txt_needs_set},
      {{"--diff", a, a, "--port", "COM1"}, txt_not_for_command},
      {{"--sets", work.path(), "--probe"}, txt_not_for_command},
  };
  for (const refusal &t : table) {
    const quor_result q = quor(t.words);
    EXPECT_EQ(q.code, 5) << t.words.back();
    EXPECT_TRUE(has(q.err, said(t.text))) << q.err;
    // Under --json the failure's document, the same message in it.
    if (t.words.back() == "--json") {
      const json doc = json::parse(q.out);
      EXPECT_EQ(doc["code"], 5);
      EXPECT_TRUE(has(doc["error"].get<std::string>(), said(t.text))) << q.out;
    } else {
      EXPECT_EQ(q.out, "");
    }
  }
  // A set file that exists but cannot be read.
  std::filesystem::create_directories(work / "fleet/b.AP1");
  const quor_result q = quor({"--diff", a, work / "fleet/b"});
  EXPECT_EQ(q.code, 5) << q.err;
}

}  // namespace
