// par_db and the parameter files: loading and merging, saving (and a save
// that fails), the marks, the lists, the key values and the twin helpers,
// and files that are not what they should be.
#include "params/par_db.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "params/par_twins.h"
#include "tests/params/par_test_util.h"

namespace {

const char *const header = "!  t fg vg  sg  num txt e  i  { def [min max ] }\n";

// A small master file: two groups, a parameter in no group (vg 0 and 95),
// a key parameter of file 6, parameters in files 1, 3 and 6.
const std::string small_master = std::string(header) +
                                 "> 1  0  4  1 100 300  1   0   5   0  15\n"
                                 "> 3  0  4  1 120 302  3   2  1200   100  5000\n"
                                 "! a comment line\n"
                                 "\n"
                                 "> 1  0  0  3 101 300  1   0   7   0 255\n"
                                 "> 9  0 95  3 170 308  1   0  77\n"
                                 "> 1  8  5  6  10 300  1   0  42   0 255\n"
                                 ">11  0  5  3 200 310  1   3 \"AT BASE\"\n"
                                 "> 4  0  4  6 130 303  1   1  12  345\n";

class ParDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_test_titles(); }
  void SetUp() override {
    db.set_master_base(dir / "QUOR_PAR");
    db.set_set_base(dir / "SET");
  }
  void put_master(const std::string &text) { dir.put("QUOR_PAR.AP0", text); }
  std::vector<parameter *> all() {
    std::vector<parameter *> v;
    for (parameter &p : db.master()) v.push_back(&p);
    return v;
  }
  std::vector<int> group_nums(int g) {
    std::vector<int> v;
    db.select_list(g);
    db.list_first();
    do {
      db.list_next();
      if (db.list_item()) v.push_back(db.list_item()->num());
    } while (!db.list_at_end());
    return v;
  }
  parameter *at(int sg, int num) {
    for (parameter *p : all())
      if (p->sg() == sg && p->num() == num) return p;
    return nullptr;
  }

  temp_dir dir;
  par_db db;
};

TEST_F(ParDb, FileNames) {
  EXPECT_EQ(db.file_name(0), dir / "QUOR_PAR.AP0");
  EXPECT_EQ(db.file_name(1), dir / "SET.AP1");
  EXPECT_EQ(db.file_name(10), dir / "SET.APA");
  EXPECT_EQ(db.file_name(11), dir / "SET.APB");
  EXPECT_STREQ(par_db::extension(9), "AP9");
  db.use_master_as_set();
  EXPECT_EQ(db.file_name(3), dir / "QUOR_PAR.AP3");
}

TEST_F(ParDb, LoadFillsTheMasterAndTheGroupLists) {
  put_master(small_master);
  ASSERT_EQ(db.load(0), 0);
  std::vector<int> nums;
  for (parameter *p : all()) nums.push_back(p->num());
  EXPECT_EQ(nums, (std::vector<int>{100, 120, 101, 170, 10, 200, 130}));
  EXPECT_EQ(group_nums(4), (std::vector<int>{100, 120, 130}));
  EXPECT_EQ(group_nums(5), (std::vector<int>{10, 200}));
  // vg 0 and 95: in the master list only.
  for (int g = 1; g < par_db::list_count; ++g) {
    if (g == 4 || g == 5) continue;
    EXPECT_TRUE(group_nums(g).empty()) << g;
  }
  for (parameter *p : all()) EXPECT_EQ(p->state(), st_master);
  EXPECT_FALSE(db.file_loaded(0));
  EXPECT_FALSE(db.any_set_file_loaded());
}

TEST_F(ParDb, ListPositionCountsTheParameters) {
  put_master(small_master);
  db.load(0);
  db.select_list(4);
  EXPECT_EQ(db.selected_list(), 4);
  db.list_first();
  db.list_next();
  int pos = 0, count = 0;
  db.list_position(pos, count);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(db.list_at_first());
  db.list_next();
  db.list_next();
  EXPECT_TRUE(db.list_at_end());
  db.list_position(pos, count);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(count, 3);
  db.list_prev();
  EXPECT_EQ(db.list_item()->num(), 120);
  db.select_list(88);  // no such list: the selection stays
  EXPECT_EQ(db.selected_list(), 4);
}

TEST_F(ParDb, MissingMasterLeavesEmptyLists) {
  EXPECT_EQ(db.load(0), 1);
  EXPECT_TRUE(all().empty());
  EXPECT_EQ(db.load(3), 1);
  EXPECT_FALSE(db.file_loaded(3));
}

TEST_F(ParDb, SavingTheMasterUnchangedWritesTheSameBytes) {
  put_master(small_master);
  ASSERT_EQ(db.load(0), 0);
  ASSERT_EQ(db.save(0, false), 0);
  // Comments and empty lines are not parameters and are not kept.
  std::string expect = small_master;
  const std::string comment = "! a comment line\n";
  expect.erase(expect.find(comment), comment.size());
  expect.erase(expect.find("\n\n") + 1, 1);
  EXPECT_EQ(dir.get("QUOR_PAR.AP0"), expect);
  // Saved again after loading what was saved: byte for byte.
  par_db again;
  again.set_master_base(dir / "QUOR_PAR");
  ASSERT_EQ(again.load(0), 0);
  ASSERT_EQ(again.save(0, false), 0);
  EXPECT_EQ(dir.get("QUOR_PAR.AP0"), expect);
}

TEST_F(ParDb, SavingTheMasterMakesTheValuesTheDefaults) {
  put_master(small_master);
  db.load(0);
  auto &b = static_cast<par_byte &>(*at(1, 100));
  b.set_value(9);
  b.mark_changed();
  ASSERT_EQ(db.save(0, false), 0);
  EXPECT_EQ(b.state(), st_master);
  EXPECT_EQ(b.ref_value(), 9);
  b.set_value(3);
  b.revert();
  EXPECT_EQ(b.value(), 9);
}

TEST_F(ParDb, SetFileRoundTrip) {
  put_master(small_master);
  db.load(0);
  // Change every parameter of file 3, save the set file, load it into a
  // fresh database: each parameter gets its value and state 3.
  static_cast<par_byte &>(*at(3, 101)).set_value(99);
  static_cast<par_trim &>(*at(3, 170)).set_value(200);
  static_cast<status_txt &>(*at(3, 200)).set_value("IN TRANSIT");
  for (parameter *p : all())
    if (p->sg() == 3) p->mark_changed();
  ASSERT_EQ(db.save(3, true), 0);
  EXPECT_EQ(dir.get("SET.AP3"),
            "> 1 101  1  99 \n"
            "> 9 170  1 200\n"
            ">11 200  1 \"IN TRANSIT\"\n");
  EXPECT_TRUE(db.file_loaded(3));
  EXPECT_FALSE(db.file_changed(3));
  for (parameter *p : all())
    if (p->sg() == 3) {
      EXPECT_EQ(p->state(), st_set);
    }

  par_db other;
  other.set_master_base(dir / "QUOR_PAR");
  other.set_set_base(dir / "SET");
  ASSERT_EQ(other.load(0), 0);
  ASSERT_EQ(other.load(3), 0);
  EXPECT_TRUE(other.file_loaded(3));
  EXPECT_TRUE(other.any_set_file_loaded());
  other.select_list(0);
  other.list_first();
  int seen = 0;
  do {
    other.list_next();
    parameter *p = other.list_item();
    if (!p) continue;
    if (p->sg() == 3) {
      ++seen;
      EXPECT_EQ(p->state(), st_set) << p->num();
      parameter *mine = at(3, p->num());
      ASSERT_NE(mine, nullptr);
      EXPECT_EQ(line_of(*p, false), line_of(*mine, false));
    } else {
      EXPECT_EQ(p->state(), st_master);
    }
  } while (!other.list_at_end());
  EXPECT_EQ(seen, 3);
  // Nothing changed since: a save of changed files skips file 3.
  other.recompute_changed();
  EXPECT_FALSE(other.file_changed(3));
  EXPECT_FALSE(other.file_changed(par_db::any_set_file));
}

TEST_F(ParDb, SaveOfChangedFilesOnly) {
  put_master(small_master);
  db.load(0);
  EXPECT_EQ(db.save(3, true), 0);
  EXPECT_FALSE(dir.has("SET.AP3"));  // nothing changed: nothing written
  EXPECT_EQ(db.save(3, false), 0);
  EXPECT_TRUE(dir.has("SET.AP3"));
  at(1, 120)->mark_changed();
  db.recompute_changed();
  EXPECT_TRUE(db.file_changed(1));
  EXPECT_TRUE(db.file_changed(par_db::any_set_file));
  EXPECT_FALSE(db.file_changed(6));
  EXPECT_EQ(db.selected_list(), 0);
  EXPECT_EQ(db.save(1, true), 0);
  EXPECT_EQ(dir.get("SET.AP1"), "> 1 100  1   5 \n> 3 120  3  1200 \n");
  EXPECT_FALSE(db.file_changed(1));
}

// A set copied from DOS media stands on disk in another case than the
// program spells it: a save writes over the file under its name on disk,
// and only a file that is not there yet takes the program's spelling.
TEST_F(ParDb, SaveWritesOverTheFileUnderItsNameOnDisk) {
  put_master(small_master);
  db.load(0);
  struct {
    const char *base;     // the set's base name as typed
    const char *on_disk;  // the file of set file 1 found there, "" for none
    const char *written;  // the name the save must write
  } cases[] = {
      {"dos", "dos.ap1", "dos.ap1"},
      {"fleet", "FLEET.AP1", "FLEET.AP1"},
      {"Mixed", "mIXED.Ap1", "mIXED.Ap1"},
      {"fresh", "", "fresh.AP1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.base);
    if (*c.on_disk) dir.put(c.on_disk, "> 1 100  1   9 \n");
    const int before = dir.count();
    db.set_set_base(dir / c.base);
    ASSERT_EQ(db.save(1, false), 0);
    EXPECT_EQ(dir.get(c.written), "> 1 100  1   5 \n> 3 120  3  1200 \n");
    EXPECT_EQ(dir.count(), before + (*c.on_disk ? 0 : 1)) << "a second spelling beside the old file";
  }
}

TEST_F(ParDb, MergeRules) {
  put_master(std::string(header) +
             "> 1  0  4  3   7 300  1   0   5   0  15\n"
             "> 1  0  4  3   7 300  1   0   6   0  15\n"  // same t, num and sg: a twin
             "> 3  0  4  3   8 302  1   0    10     0   100\n"
             "> 1  0  4  4   9 300  1   0   1   0  15\n");
  db.load(0);
  dir.put("SET.AP3",
          "> 1   7  1  11 \n"    // updates the first of the two only
          "> 1   8  1  12 \n"    // wrong type for 8: ignored
          "> 1 500  1  13 \n"    // no such number: ignored
          "> 1   9  1  14 \n");  // parameter 9 is in file 4: ignored
  ASSERT_EQ(db.load(3), 0);
  auto v = all();
  EXPECT_EQ(static_cast<par_byte &>(*v[0]).value(), 11);
  EXPECT_EQ(v[0]->state(), st_set);
  EXPECT_EQ(static_cast<par_byte &>(*v[1]).value(), 6);
  EXPECT_EQ(v[1]->state(), st_master);
  EXPECT_EQ(static_cast<par_word &>(*v[2]).value(), 10);
  EXPECT_EQ(v[2]->state(), st_master);
  EXPECT_EQ(static_cast<par_byte &>(*v[3]).value(), 1);
}

TEST_F(ParDb, SetFileFindsParametersOfAMasterLoadedLater) {
  put_master(std::string(header) + "> 1  0  4  3   7 300  1   0   5   0  15\n");
  db.load(0);
  dir.put("SET.AP3", "> 1   7  1  11 \n> 1   8  1  12 \n");
  ASSERT_EQ(db.load(3), 0);
  // A second master file adds parameter 8 behind the first one's.
  put_master(std::string(header) + "> 1  0  4  3   8 300  1   0   6   0  15\n");
  db.load(0);
  ASSERT_EQ(db.load(3), 0);
  auto v = all();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(static_cast<par_byte &>(*v[0]).value(), 11);
  EXPECT_EQ(static_cast<par_byte &>(*v[1]).value(), 12);
  EXPECT_EQ(v[1]->state(), st_set);
}

TEST_F(ParDb, MalformedFilesLoadWithTheDefaults) {
  std::string garbage;
  for (int k = 0; k < 4096; ++k) garbage += static_cast<char>((k * 131 + 7) % 256);
  std::string overlong = "> 1  0  4  1  50 300  1   0   5   0  15" + std::string(400, ' ') + "9\n";
  put_master(std::string(header) +
             "no mark here\n"
             "> 1  0  4  1  51 300  1   0   x   y   z\n"    // bad numbers: defaults
             ">15  0  4  1  52 300  1   0   5\n"            // makes no object
             ">77  0  4  1  53 300  1   0   5\n"            // unknown type
             "> 1  0  4  1  54 300  1   0   5   0  15\r\n"  // CR LF
             ">11  0  4  1  55 310  1   9 \"NO END QUOTE\n"
             ">11  0  4  1  56 310  1   8 \"" +
             std::string(300, 'A') +
             "\"\n"
             ">12  0  4  1  57 311  1   7 " +
             std::string(150, '"') + "\n" + overlong + garbage +
             "\n"
             "> 3  0  4  1  58 302  1   0    10     0   100");  // no final newline
  ASSERT_EQ(db.load(0), 0);
  parameter *p51 = at(1, 51);
  ASSERT_NE(p51, nullptr);
  EXPECT_EQ(static_cast<par_byte &>(*p51).value(), 0);
  EXPECT_EQ(at(1, 52), nullptr);
  EXPECT_EQ(at(1, 53), nullptr);
  ASSERT_NE(at(1, 54), nullptr);
  EXPECT_EQ(static_cast<par_byte &>(*at(1, 54)).max(), 15);
  EXPECT_STREQ(static_cast<status_txt &>(*at(1, 55)).text(), "NO END QUOTE");
  EXPECT_STREQ(static_cast<status_txt &>(*at(1, 56)).text(), std::string(17, 'A').c_str());
  EXPECT_STREQ(static_cast<data_txt &>(*at(1, 57)).text(), "");
  // Only 199 characters of the long line count: the 9 at its end is lost.
  ASSERT_NE(at(1, 50), nullptr);
  EXPECT_EQ(static_cast<par_byte &>(*at(1, 50)).max(), 15);
  ASSERT_NE(at(1, 58), nullptr);
  EXPECT_EQ(static_cast<par_word &>(*at(1, 58)).max(), 100);
  // Whatever was read saves and loads again.
  ASSERT_EQ(db.save(0, false), 0);
  par_db again;
  again.set_master_base(dir / "QUOR_PAR");
  EXPECT_EQ(again.load(0), 0);
  dir.put("SET.AP1", garbage);
  EXPECT_EQ(db.load(1), 0);
}

TEST_F(ParDb, DamagedSetFileLinesAreCountedAndChangeNothing) {
  // File 3 of the small master: 101 a byte (7), 170 a trim value (77),
  // 200 a status text ("AT BASE").
  const char with_nul[] = "> 9 170  1  6\0 0\n>11 200  1 \"OUT\"\n";
  struct {
    const char *name;
    std::string file;
    int unused;
    int v101, v170;
    const char *t200;
  } cases[] = {
      {"whole lines", "> 1 101  1   9 \n> 9 170  1  60\n>11 200  1 \"OUT\"\n", 0, 9, 60, "OUT"},
      {"line ends of CR alone", "> 1 101  1   9 \r> 9 170  1  60\r>11 200  1 \"OUT\"\r", 0, 9, 60, "OUT"},
      {"comments and blank lines", "! by hand\n\n \t \n> 1 101  1   9 \n", 0, 9, 77, "AT BASE"},
      {"a line for no parameter of the master", "> 1 500  1  13 \n> 1 101  1   9 \n", 0, 9, 77, "AT BASE"},
      {"a line cut short", "> 1 101  1   9 \n> 9 170  1\n>11 200  1 \"OUT\"\n", 1, 9, 77, "OUT"},
      {"a NUL byte", std::string(with_nul, sizeof with_nul - 1), 1, 7, 77, "OUT"},
      {"a text without its end", ">11 200  1 \"OUT\n> 1 101  1   9 \n", 1, 9, 77, "AT BASE"},
      {"a type that makes nothing", ">15 101  1   9 \n>77 101  1   9 \n", 2, 7, 77, "AT BASE"},
      {"text that is no line of a set", "value 9\n> 1 101  1   9 \n", 1, 9, 77, "AT BASE"},
      {"binary bytes", "\x01\x02\xff\xfe\n\x80>\x7f\n>\xff\xfe\n", 3, 7, 77, "AT BASE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    par_db fresh;
    fresh.set_master_base(dir / "QUOR_PAR");
    fresh.set_set_base(dir / "SET");
    put_master(small_master);
    ASSERT_EQ(fresh.load(0), 0);
    dir.put("SET.AP3", c.file);
    ASSERT_EQ(fresh.load(3), 0) << "the set stays loaded";
    EXPECT_TRUE(fresh.file_loaded(3));
    EXPECT_EQ(fresh.unused_lines(3), c.unused);
    EXPECT_EQ(fresh.unused_lines(1), 0);
    auto in_file3 = [&fresh](int num) -> parameter & {
      par_lst &m = fresh.master();
      m.first();
      do {
        m.next();
        if (m.item() && m.item()->sg() == 3 && m.item()->num() == num) return *m.item();
      } while (!m.at_end());
      throw std::logic_error("no such parameter");
    };
    EXPECT_EQ(static_cast<par_byte &>(in_file3(101)).value(), c.v101);
    EXPECT_EQ(static_cast<par_trim &>(in_file3(170)).value(), c.v170);
    EXPECT_STREQ(static_cast<status_txt &>(in_file3(200)).text(), c.t200);
  }
}

TEST_F(ParDb, ParametersBeyondTheSetFilesKeepOutOfTheMarks) {
  // A file index above 11 is outside the data model; it must not touch
  // memory beyond the marks.
  put_master(std::string(header) + "> 1  0  4 50 100 300  1   0   5   0  15\n");
  ASSERT_EQ(db.load(0), 0);
  at(50, 100)->mark_changed();
  db.recompute_changed();
  EXPECT_FALSE(db.file_changed(par_db::any_set_file));
  EXPECT_EQ(db.save(0, false), 0);
}

TEST_F(ParDb, FailedSaveKeepsTheOldFileAndTheChanges) {
  put_master(small_master);
  db.load(0);
  ASSERT_EQ(db.save(1, false), 0);
  const std::string old = dir.get("SET.AP1");
  static_cast<par_byte &>(*at(1, 100)).set_value(8);
  at(1, 100)->mark_changed();
  // A set base in a directory that does not exist cannot be written.
  db.set_set_base(dir / "missing/SET");
  EXPECT_EQ(db.save(1, true), 1);
  EXPECT_EQ(at(1, 100)->state(), st_set_changed);
  db.recompute_changed();
  EXPECT_TRUE(db.file_changed(1));
  // A write that fails part-way (the file-size limit) leaves the old file.
  db.set_set_base(dir / "SET");
  int r = run_with_file_limit(8, [&] {
    int res = db.save(1, true);
    return res == 1 && at(1, 100)->is_changed() ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(dir.get("SET.AP1"), old);
  EXPECT_EQ(dir.count(), 2);  // QUOR_PAR.AP0 and SET.AP1: no stray temporary file
}

TEST_F(ParDb, RevertFileBringsTheMasterValuesBack) {
  put_master(small_master);
  db.load(0);
  static_cast<par_byte &>(*at(3, 101)).set_value(1);
  static_cast<par_byte &>(*at(1, 100)).set_value(1);
  db.revert_file(3);
  EXPECT_EQ(static_cast<par_byte &>(*at(3, 101)).value(), 7);
  EXPECT_TRUE(at(3, 101)->is_changed());
  EXPECT_EQ(static_cast<par_byte &>(*at(1, 100)).value(), 1);
  EXPECT_EQ(db.selected_list(), 0);
}

TEST_F(ParDb, KeyValues) {
  put_master(std::string(header) +
             "> 1  8  4  6  10 300  1   0  42   0 255\n"
             "> 2 13  4 11  11 301  1   0 129   0 255 0 0 0 0 0 0 0 0\n"
             "> 3  9  4  7  12 302  1   0   511     0 65535\n"
             "> 3 10  4  8  13 302  1   0   513     0 65535\n");
  db.load(0);
  EXPECT_EQ(db.key_value(6), 42);
  EXPECT_EQ(db.key_value(11), 129);
  EXPECT_EQ(db.key_value(7), 255);
  EXPECT_EQ(db.key_value(8), 1);  // a word gives its low byte
  EXPECT_EQ(db.key_value(5), 0);
  EXPECT_EQ(db.key_value(12), 0);
  par_byte edit;
  edit.assign(static_cast<par_byte &>(*at(6, 10)), false);
  edit.set_value(77);
  db.store_key_value(edit);
  EXPECT_EQ(db.key_value(6), 77);
  db.refresh_key_values();
  EXPECT_EQ(db.key_value(6), 42);
}

TEST_F(ParDb, TwinHelpersKeepTheListAndCursor) {
  put_master(std::string(header) +
             "> 1  9  4  3 745 300  1   0   5   0 255\n"
             "> 1  0  4  3 750 300  1   0   5   0 255\n"
             "> 1  0  4  3 950 300  1   0   0   0 255\n"
             "> 3  0  4  3 746 302  1   0     5     0   100\n"
             "> 1  0  5  3 751 300  1   0   5   0 255\n");
  db.load(0);
  db.select_list(4);
  db.list_first();
  db.list_next();
  db.list_next();  // on 750
  par_byte src;
  src.set_value(20);
  EXPECT_FALSE(db.copy_value_at(3, 750, src));
  EXPECT_FALSE(db.mark_changed_at(3, 950));
  EXPECT_TRUE(db.mark_changed_at(3, 949));
  EXPECT_TRUE(db.copy_value_at(3, 746, src));  // a word is no byte twin
  EXPECT_TRUE(db.copy_value_at(4, 750, src));  // not in that file
  EXPECT_EQ(db.selected_list(), 4);
  EXPECT_EQ(db.list_item()->num(), 750);
  EXPECT_EQ(static_cast<par_byte &>(*at(3, 750)).value(), 20);
  EXPECT_TRUE(at(3, 750)->is_changed());
  EXPECT_TRUE(at(3, 950)->is_changed());
  EXPECT_EQ(static_cast<par_word &>(*at(3, 746)).value(), 5);
}

// The rule of the twins on a master of file 3 (and one twin in file 4):
// which parameters an edit of each one reaches.
TEST_F(ParDb, TwinsOfAnEdit) {
  put_master(std::string(header) +
             "> 1  9  4  3 743 300  1   0   1   0 255\n"
             "> 9  0  4  3 748 308  1   0   2\n"
             "> 1  0  4  3 747 300  1   0   3   0 255\n"
             "> 1  0  4  3 752 300  1   0   4   0 255\n"
             "> 3  0  4  3 745 302  1   0     5     0   100\n"
             "> 1  0  4  3 750 300  1   0   6   0 255\n"
             "> 2  0  4  3 751 300  1   0   7   0 255\n"
             "> 1  0  4  3 746 300  1   0   8   0 255\n"
             "> 1 13  4  3 753 300  1   0   9   0 255\n"
             "> 1  0  4  4 749 300  1   0  10   0 255\n"
             "> 1  0  4  3 744 300  1   0  11   0 255\n"
             "> 1  0  4  3 950 300  1   0   0   0 255\n"
             "> 1  0  4  4 950 300  1   0   0   0 255\n");
  const struct {
    int edited;
    int twin;  // 0: none takes the value
    bool key;  // 950 of file 3 changed
  } cases[] = {
      {743, 748, true},   // a byte with a key code, its twin a trim
      {748, 743, false},  // the trim gives back
      {747, 752, false}, {752, 747, false},
      {745, 0, false},    // a word has no twin
      {750, 0, false},    // its twin 745 is a word: left alone
      {751, 0, false},    // a bit is no twin
      {753, 0, true},     // past the twins, a key code all the same
      {744, 0, false},    // twin 749 is in another file
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.edited);
    par_db fresh;
    fresh.set_master_base(db.master_base());
    ASSERT_EQ(fresh.load(0), 0);
    parameter *edited = nullptr;
    for (parameter &p : fresh.master())
      if (p.sg() == 3 && p.num() == c.edited) edited = &p;
    ASSERT_NE(edited, nullptr);
    const std::uint8_t value = c.twin ? static_cast<par_byte &>(*edited).value() : 0;
    fresh.select_list(4);
    fresh.list_first();
    fresh.list_next();
    parameter *viewed = fresh.list_item();
    link_twins(fresh, *edited);
    EXPECT_EQ(fresh.list_item(), viewed);  // the view's place stays
    for (parameter &p : fresh.master()) {
      if (&p == edited) continue;
      const bool twin = p.sg() == 3 && p.num() == c.twin;
      EXPECT_EQ(p.is_changed(), twin || (c.key && p.sg() == 3 && p.num() == 950)) << p.sg() << "/" << p.num();
      if (twin) {
        EXPECT_EQ(static_cast<par_byte &>(p).value(), value);
      }
    }
  }
}

TEST_F(ParDb, ScratchObjectsOnePerClass) {
  for (int t = 0; t < 19; ++t) {
    parameter *s = db.scratch(t);
    if (t == 0 || t == 15) {
      EXPECT_EQ(s, nullptr) << t;
    } else {
      ASSERT_NE(s, nullptr) << t;
      EXPECT_EQ(s->t(), t);
    }
  }
  EXPECT_EQ(db.scratch(19), nullptr);
  EXPECT_EQ(db.scratch(-1), nullptr);
}


// A master with a parameter of every type family in file 1.
const std::string every_type_master = std::string(header) +
                                      "> 1  0  1  1  10 300  1   0   2   0   3\n"
                                      "> 2  0  1  1  11 301  1   0  23   0 127 100 101 102 103 104 105 106 107\n"
                                      "> 3  0  1  1  12 302  3   0   120    10   600\n"
                                      "> 4  0  2  1  20 306  1   0  12  345\n"
                                      "> 6  0  4  1 100 310  1   0   200   479\n"
                                      "> 7  0  4  1 104 311  5   0   101     1\n"
                                      "> 8  0  1  1 950 348  1   0   0  1001\n"
                                      ">10  0  8  1   1 331  1   1 \"DEPOT\" \"2001\"\n"
                                      ">11  0  9  1 200 332  1   1 \"AT BASE\"\n"
                                      ">13  0  2  1  28 308  1   0 012345\n"
                                      ">14  0 17  1 500 341  1   1   100    12  2001   200\n"
                                      ">16  0  1  1 910 303  1   0     5208364\n"
                                      ">17  0 13  1 400 337  1   1 \"0800123456\"\n"
                                      ">18  0 15  1 300 339  1   1  16 \"DISPATCH NORTH\"\n";

// Each set line that must not go into a radio as it stands is named by the
// load with its line, number, value and bounds: values beyond the master's
// bounds or the type's range in every family, and lines for parameters the
// master does not have. Lines in bounds are not named.
TEST_F(ParDb, ValuesOutOfBoundsAndUnknownParametersAreNamed) {
  using kind = par_db::load_finding::kind_t;
  const struct {
    const char *what;
    std::string line;
    bool found;
    kind k;
    const char *num, *value, *bounds;
  } cases[] = {
      {"a byte in bounds", "> 1  10  1   3", false, kind::out_of_bounds, "", "", ""},
      {"a byte beyond the master's bounds", "> 1  10  1  99", true, kind::out_of_bounds, "10", "99", "0..3"},
      {"a byte beyond its type", "> 1  10  1 300", true, kind::out_of_bounds, "10", "300", "0..3"},
      {"a bit mask beyond the master's bounds", "> 2  11  1 200", true, kind::out_of_bounds, "11", "200", "0..127"},
      {"a word below the master's bounds", "> 3  12  3   5", true, kind::out_of_bounds, "12", "5", "10..600"},
      {"a word beyond its type", "> 3  12  3 70000", true, kind::out_of_bounds, "12", "70000", "10..600"},
      {"a call number's prefix", "> 4  20  1 200  345", true, kind::out_of_bounds, "20", "200  345",
       "prefix 0..127, ident 1..8100"},
      {"a call number's ident", "> 4  20  1  12 9000", true, kind::out_of_bounds, "20", "12 9000",
       "prefix 0..127, ident 1..8100"},
      {"a channel beyond its type", "> 6 100  1 70000 479", true, kind::out_of_bounds, "100", "70000 479",
       "0..65535, 0..65535"},
      {"a channel number beyond 1023", "> 7 104  5 1024  1", true, kind::out_of_bounds, "104", "1024  1",
       "channel 0..1023, flag 0..1"},
      {"an address type", "> 8 950  1   4 1001", true, kind::out_of_bounds, "950", "4 1001", "0..3, 0..32768"},
      {"a short code with a letter among its digits", ">10   1  1 \"DEPOT\" \"20A1\"", true,
       kind::out_of_bounds, "1", "\"DEPOT\" \"20A1\"", "name up to 20 characters, digits 0-9 # * _, up to 21"},
      {"a short code's name too long", ">10   1  1 \"TWENTY ONE CHARACTERS\" \"2001\"", true, kind::out_of_bounds,
       "1", "\"TWENTY ONE CHARACTERS\" \"2001\"", "name up to 20 characters, digits 0-9 # * _, up to 21"},
      {"a status text too long", ">11 200  1 \"EIGHTEEN CHARACTER\"", true, kind::out_of_bounds, "200",
       "\"EIGHTEEN CHARACTER\"", "up to 17 characters"},
      {"a selcall number of seven digits", ">13  28  1 1234567", true, kind::out_of_bounds, "28", "1234567",
       "0..999999"},
      {"a selection table entry", ">14 500  1  1000  12  2001  200", true, kind::out_of_bounds, "500",
       "1000  12  2001  200", "0..999, prefix 0..127, ident 0..8100, 0..999"},
      {"a double word beyond its type", ">16 910  1 99999999999", true, kind::out_of_bounds, "910", "99999999999",
       "0..4294967295"},
      {"a dialling string with a letter", ">17 400  1 \"08A\"", true, kind::out_of_bounds, "400", "\"08A\"",
       "digits 0-9 # * _, up to 21"},
      {"a dialling string too long", ">17 400  1 \"0123456789012345678901\"", true, kind::out_of_bounds, "400",
       "\"0123456789012345678901\"", "digits 0-9 # * _, up to 21"},
      {"a name longer than the master allows", ">18 300  1 \"SEVENTEEN CHARS!!\"", true, kind::out_of_bounds,
       "300", "\"SEVENTEEN CHARS!!\"", "up to 16 characters"},
      {"a number no parameter can have", "> 1 9999  1   2", true, kind::unknown_parameter, "9999", "2", ""},
      {"a number the master lacks", "> 1 555  1   2", true, kind::unknown_parameter, "555", "2", ""},
      {"a number of another type", "> 3  10  3  300", true, kind::unknown_parameter, "10", "300", ""},
  };
  put_master(every_type_master);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    par_db fresh;
    fresh.set_master_base(dir / "QUOR_PAR");
    fresh.set_set_base(dir / "SET");
    ASSERT_EQ(fresh.load(0), 0);
    ASSERT_EQ(fresh.unused_lines(0), 0);
    dir.put("SET.AP1", "! by hand\n" + c.line + "\n");
    ASSERT_EQ(fresh.load(1), 0);
    EXPECT_EQ(fresh.unused_lines(1), 0) << "a whole line";
    const auto &found = fresh.findings(1);
    ASSERT_EQ(found.size(), c.found ? 1u : 0u);
    if (!c.found) continue;
    EXPECT_EQ(found[0].kind, c.k);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].num, c.num);
    EXPECT_EQ(found[0].value, c.value);
    EXPECT_EQ(found[0].bounds, c.bounds);
    EXPECT_EQ(fresh.count_findings(1, c.k), 1);
  }
  // A load of the file again starts afresh.
  par_db again;
  again.set_master_base(dir / "QUOR_PAR");
  again.set_set_base(dir / "SET");
  ASSERT_EQ(again.load(0), 0);
  dir.put("SET.AP1", "> 1  10  1  99\n");
  ASSERT_EQ(again.load(1), 0);
  dir.put("SET.AP1", "> 1  10  1   1\n");
  ASSERT_EQ(again.load(1), 0);
  EXPECT_TRUE(again.findings(1).empty());
}

}  // namespace
