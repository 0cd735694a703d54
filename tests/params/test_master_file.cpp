// The master file that ships with the program: it loads, it saves back byte
// for byte, a whole set of it survives a save and a load, and it describes a
// radio every part of the program has something to show for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/par_db.h"
#include "platform/files.h"
#include "tests/params/par_test_util.h"

namespace {

const std::string shipped = std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0";

// Bytes each memory class takes at its address (the text classes use their
// own commands and take none).
int image_size(int t) {
  switch (t) {
    case t_byte: case t_bit: case t_trim: return 1;
    case t_word: case t_nor_channel: return 2;
    case t_call_nbr: case t_channel: case t_aad: case t_dword: return 4;
    case t_secur: return 7;
    case t_ccir: return 6;
    case t_sel_table: return 8;
    case t_quick_code: return 21;
    case t_oper_name: return 24;
    default: return 0;
  }
}

class MasterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    ASSERT_TRUE(files::read_file(shipped, text));
    dir.put("QUOR_PAR.AP0", text);
    original = text;
    db.set_master_base(dir / "QUOR_PAR");
    db.set_set_base(dir / "SET");
    ASSERT_EQ(db.load(0), 0);
    par_lst &m = db.master();
    m.first();
    do {
      m.next();
      if (m.item()) all.push_back(m.item());
    } while (!m.at_end());
  }

  temp_dir dir;
  par_db db;
  std::string original;
  std::vector<parameter *> all;
};

TEST_F(MasterFile, LoadsAndSavesBackByteForByte) {
  EXPECT_EQ(original.substr(0, original.find('\n')), par_db::master_header);
  EXPECT_GT(all.size(), 100u);
  ASSERT_EQ(db.save(0, false), 0);
  EXPECT_EQ(dir.get("QUOR_PAR.AP0"), original);
}

TEST_F(MasterFile, AWholeSetSurvivesASaveAndALoad) {
  for (int j = 1; j <= 11; ++j) ASSERT_EQ(db.save(j, false), 0) << j;
  par_db other;
  other.set_master_base(dir / "QUOR_PAR");
  other.set_set_base(dir / "SET");
  ASSERT_EQ(other.load(0), 0);
  for (int j = 1; j <= 11; ++j) ASSERT_EQ(other.load(j), 0) << j;
  par_lst &m = other.master();
  m.first();
  std::size_t k = 0;
  do {
    m.next();
    parameter *p = m.item();
    if (!p) continue;
    ASSERT_LT(k, all.size());
    EXPECT_EQ(p->state(), st_set) << p->num();
    EXPECT_EQ(line_of(*p, true), line_of(*all[k], true)) << p->num();
    ++k;
  } while (!m.at_end());
  EXPECT_EQ(k, all.size());
}

TEST_F(MasterFile, HoldsEveryClassAndEverySetFile) {
  std::set<int> types, files;
  for (parameter *p : all) {
    types.insert(p->t());
    files.insert(p->sg());
  }
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}));
  EXPECT_EQ(files, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(MasterFile, EveryGroupOfTheMenuHasParameters) {
  std::vector<int> groups = {1, 2, 4, 5, 6, 7, 18, 19, 20};
  for (int g = 8; g <= 17; ++g) groups.push_back(g);
  for (int n = 30; n <= 80; n += 10)
    for (int k = 0; k < 8; ++k) groups.push_back(n + k);
  for (int g : groups) {
    db.select_list(g);
    db.list_first();
    db.list_next();
    int pos = 0, count = 0;
    db.list_position(pos, count);
    EXPECT_GT(count, 0) << "group " << g;
  }
}

TEST_F(MasterFile, KeyParametersAndTheirAddress950) {
  for (int j = 6; j <= 11; ++j) {
    int keys = 0, at950 = 0;
    for (parameter *p : all) {
      if (p->sg() != j) continue;
      if (p->fg() == j + 2) {
        ++keys;
        EXPECT_EQ(p->t(), t_byte) << "file " << j;
      }
      if (p->num() == 950) ++at950;
    }
    EXPECT_EQ(keys, 1) << "file " << j;
    EXPECT_EQ(at950, 1) << "file " << j;
    EXPECT_NE(db.key_value(j), 0) << "file " << j;
  }
  for (parameter *p : all)
    if (p->fg() >= 8 && p->fg() <= 13) {
      EXPECT_EQ(p->sg(), p->fg() - 2) << p->num();
    }
}

TEST_F(MasterFile, TwinsOfTheByteDialog) {
  for (int a = 743; a <= 747; ++a) {
    parameter *first = nullptr, *twin = nullptr;
    for (parameter *p : all) {
      if (p->num() == a && !first) first = p;
      if (p->num() == a + 5 && !twin) twin = p;
    }
    ASSERT_NE(first, nullptr) << a;
    ASSERT_NE(twin, nullptr) << a + 5;
    EXPECT_EQ(first->sg(), twin->sg()) << a;
    EXPECT_EQ(first->t(), t_byte) << a;
    EXPECT_EQ(twin->t(), t_byte) << a + 5;
    EXPECT_EQ(static_cast<par_byte *>(first)->value(), static_cast<par_byte *>(twin)->value()) << a;
  }
}

TEST_F(MasterFile, TextEntriesAndFlagBits) {
  std::set<int> entries;
  int status = 0, data = 0;
  bool ones_unset = false, chan_flag = false, no_name = false;
  for (parameter *p : all) {
    if (p->t() == t_status_txt || p->t() == t_data_txt) {
      (p->t() == t_status_txt ? status : data)++;
      EXPECT_TRUE(entries.insert(p->i()).second) << "entry " << int(p->i()) << " twice";
      EXPECT_NE(p->i(), 0);
    }
    if ((p->t() == t_word || p->t() == t_dword) && p->ones_unset()) ones_unset = true;
    if (p->t() == t_nor_channel && p->chan_flag()) chan_flag = true;
    if (p->t() == t_short_code && (p->e() & e_no_name)) no_name = true;
  }
  EXPECT_GE(status, 2);
  EXPECT_GE(data, 2);
  EXPECT_TRUE(ones_unset);
  EXPECT_TRUE(chan_flag);
  EXPECT_TRUE(no_name);
}

TEST_F(MasterFile, ValuesAreValidAndImagesDoNotOverlap) {
  std::map<std::pair<int, int>, int> owner;  // (file, address) -> parameter number
  for (parameter *p : all) {
    if (p->is_present() || p->t() == t_secur) {
      EXPECT_FALSE(p->out_of_range()) << p->num();
    }
    EXPECT_LE(p->sg(), 11);
    for (int a = p->num(); a < p->num() + image_size(p->t()); ++a) {
      auto [it, fresh] = owner.emplace(std::make_pair(int(p->sg()), a), p->num());
      EXPECT_TRUE(fresh) << "parameter " << p->num() << " of file " << p->sg()
                         << " overlaps parameter " << it->second;
    }
  }
}

TEST_F(MasterFile, TitlesAndBitTextsExistInEveryLanguage) {
  for (int lang = 0; lang < 4; ++lang) {
    txt t;
    t.set_dir(QUOR_DATA_DIR);
    ASSERT_EQ(t.load(lang), 0);
    for (parameter *p : all) {
      ASSERT_NE(t.get(p->txt()), nullptr) << txt::file_name(lang) << " title " << p->txt();
      EXPECT_NE(*t.get(p->txt()), 0) << txt::file_name(lang) << " title " << p->txt();
      if (p->t() != t_bit) continue;
      for (int k = 0; k < 8; ++k) {
        int b = p->bit_text(k);
        ASSERT_NE(b, 0) << "parameter " << p->num() << " bit " << k;
        ASSERT_NE(t.get(b), nullptr) << txt::file_name(lang) << " bit text " << b;
        EXPECT_NE(*t.get(b), 0) << txt::file_name(lang) << " bit text " << b;
      }
    }
  }
}

}  // namespace
