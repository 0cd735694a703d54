// The master file that ships with the program: it loads, it saves back byte
// for byte, a whole set of it survives a save and a load, it describes a
// radio every part of the program has something to show for, and it keeps
// the rules of the radio's memories: each file holds only what its
// transfers can carry, one byte belongs to one parameter, the addresses the
// radio keeps for itself stay free and every default lies in its bounds.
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
    case t_byte:
    case t_bit:
    case t_trim: return 1;
    case t_word:
    case t_nor_channel: return 2;
    case t_call_nbr:
    case t_channel:
    case t_aad:
    case t_dword: return 4;
    case t_secur: return 7;
    case t_ccir: return 6;
    case t_sel_table: return 8;
    case t_quick_code: return 21;
    case t_oper_name: return 24;
    default: return 0;
  }
}

bool text_command_type(int t) { return t == t_short_code || t == t_status_txt || t == t_data_txt; }

// The memory a parameter's bytes lie in: the common memory (0) for files 1
// and 2, network bank 1..6 for files 6..11.
int memory_of(const parameter &p) { return p.sg() >= 6 ? p.sg() - 5 : 0; }

bool touches(const parameter &p, int lo, int hi) {
  return p.num() <= hi && p.num() + image_size(p.t()) - 1 >= lo;
}

class MasterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    ASSERT_TRUE(platform::files::read_file(shipped, text));
    dir.put("QUOR_PAR.AP0", text);
    original = text;
    db.set_master_base(dir / "QUOR_PAR");
    db.set_set_base(dir / "SET");
    ASSERT_EQ(db.load(0), 0);
    for (parameter &p : db.master()) all.push_back(&p);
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

// The menu names each group after what it shows: a network's groups show
// that network's file, the alignment group file 2, the short codes, status
// texts and data texts files 3, 4 and 5; the other groups the radio
// settings of file 1.
TEST_F(MasterFile, EachViewGroupShowsTheFileItsMenuNames) {
  for (parameter *p : all) {
    const int g = p->vg();
    if (g == 0 || g > 87) continue;  // in no group
    int want = 1;
    if (g >= 30)
      want = 6 + (g - 30) / 10;
    else if (g == 20)
      want = 2;
    else if (g >= 8 && g <= 10)
      want = g - 5;
    EXPECT_EQ(p->sg(), want) << "parameter " << p->num() << " in group " << g;
  }
}

// Each network's key parameter is the byte its selector is written from, at
// the bank's own selector address; it is read back from the first byte of
// the address entry at 950 of the same bank.
TEST_F(MasterFile, KeyParametersAndTheirAddress950) {
  for (int j = 6; j <= 11; ++j) {
    int keys = 0, at950 = 0;
    for (parameter *p : all) {
      if (p->sg() != j) continue;
      if (p->fg() == j + 2) {
        ++keys;
        EXPECT_EQ(p->t(), t_byte) << "file " << j;
        EXPECT_EQ(p->num(), j - 5) << "file " << j;
      }
      if (p->num() == 950) {
        ++at950;
        EXPECT_EQ(p->t(), t_aad) << "file " << j;
      }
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

// What the transfers of each file can carry: files 1 and 2 and the networks
// are sent inside an access (memory commands), file 3 after the access end,
// files 4 and 5 with no access at all (text commands only). The alignment
// question guards file 2, so every trim is there and nothing else is; the
// address entry needs a network's selector byte.
TEST_F(MasterFile, EachFileHoldsOnlyWhatItsTransfersCarry) {
  const struct {
    int first, last;
    const char *holds;
    bool (*allowed)(const parameter &);
  } rules[] = {
      {1, 1, "radio settings in memory, no trim, no address entry",
       [](const parameter &p) { return !text_command_type(p.t()) && p.t() != t_trim && p.t() != t_aad; }},
      {2, 2, "trims alone", [](const parameter &p) { return p.t() == t_trim; }},
      {3, 3, "short codes alone", [](const parameter &p) { return p.t() == t_short_code; }},
      {4, 4, "status texts alone", [](const parameter &p) { return p.t() == t_status_txt; }},
      {5, 5, "data texts alone", [](const parameter &p) { return p.t() == t_data_txt; }},
      {6, 11, "network settings in memory, no trim",
       [](const parameter &p) { return !text_command_type(p.t()) && p.t() != t_trim; }},
  };
  for (const auto &r : rules) {
    int count = 0;
    for (parameter *p : all) {
      if (p->sg() < r.first || p->sg() > r.last) continue;
      ++count;
      EXPECT_TRUE(r.allowed(*p)) << "file " << p->sg() << " holds " << r.holds << ", not parameter "
                                 << p->num() << " of type " << int(p->t());
    }
    EXPECT_GT(count, 0) << "files " << r.first << ".." << r.last;
  }
}

// One byte of a memory belongs to one parameter: the common memory that
// files 1 and 2 share, each network's bank, and the text tables and digit
// strings by their index.
TEST_F(MasterFile, EveryByteOfEachMemoryBelongsToOneParameter) {
  std::map<std::pair<int, int>, parameter *> owner;  // (memory, address)
  std::map<std::pair<int, int>, parameter *> entry;  // (table, index)
  for (parameter *p : all) {
    if (text_command_type(p->t())) {
      // Short codes by their number (code text and digit string), the
      // status and data texts by their entry in one numbering.
      const bool by_num = p->t() == t_short_code;
      const int index = by_num ? p->num() : p->i();
      EXPECT_TRUE(index >= 1 && index <= 255) << "parameter " << p->num() << " has index " << index;
      auto [it, fresh] = entry.emplace(std::make_pair(by_num ? 0 : 1, index), p);
      EXPECT_TRUE(fresh) << "parameter " << p->num() << " of file " << p->sg()
                         << " has the text index of parameter " << it->second->num();
      continue;
    }
    for (int a = p->num(); a < p->num() + image_size(p->t()); ++a) {
      auto [it, fresh] = owner.emplace(std::make_pair(memory_of(*p), a), p);
      EXPECT_TRUE(fresh) << "parameter " << p->num() << " of file " << p->sg() << " shares address " << a
                         << " with parameter " << it->second->num() << " of file " << it->second->sg();
    }
  }
}

// The radio keeps addresses 1..6 for the bank selector and 600..624 for the
// word of the programming installation and the history records.
TEST_F(MasterFile, TheRadiosOwnAddressesAreFree) {
  for (parameter *p : all) {
    if (text_command_type(p->t())) continue;
    EXPECT_FALSE(touches(*p, 600, 624)) << "parameter " << p->num() << " of file " << p->sg();
    if (!touches(*p, 1, 6)) continue;
    // Only a network's own selector, one byte at its bank's address.
    EXPECT_TRUE(memory_of(*p) != 0 && p->num() == memory_of(*p) && image_size(p->t()) == 1 &&
                p->fg() == p->sg() + 2)
        << "parameter " << p->num() << " of file " << p->sg() << " lies on the selector addresses";
  }
}

// The six networks lie at the same addresses in their own banks, and none
// holds the same value as another in any parameter, so a read or write of
// the wrong bank shows.
TEST_F(MasterFile, NetworksShareTheirLayoutButNotTheirValues) {
  std::vector<std::vector<parameter *>> nets(6);
  for (parameter *p : all)
    if (p->sg() >= 6) nets[p->sg() - 6].push_back(p);
  ASSERT_FALSE(nets[0].empty());
  for (int k = 1; k < 6; ++k) {
    ASSERT_EQ(nets[k].size(), nets[0].size()) << "network " << k + 1;
    for (std::size_t n = 0; n < nets[0].size(); ++n) {
      const parameter &a = *nets[0][n], &b = *nets[k][n];
      if (a.fg() >= 8 && a.fg() <= 13) {
        EXPECT_EQ(b.fg(), a.fg() + k) << "network " << k + 1;
        continue;  // the key parameters lie at their bank's selector address
      }
      EXPECT_TRUE(a.t() == b.t() && a.num() == b.num() && a.i() == b.i() && a.txt() == b.txt() &&
                  a.vg() + 10 * k == b.vg())
          << "network " << k + 1 << " parameter " << b.num();
    }
  }
  for (std::size_t n = 0; n < nets[0].size(); ++n)
    for (int k = 0; k < 6; ++k)
      for (int m = k + 1; m < 6; ++m)
        EXPECT_NE(line_of(*nets[k][n], false), line_of(*nets[m][n], false))
            << "networks " << k + 1 << " and " << m + 1 << " agree in parameter " << nets[k][n]->num();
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

// A default is a value the edit dialog would accept, present or not, so
// ticking "present" never shows an invalid value.
TEST_F(MasterFile, EveryDefaultLiesInItsBounds) {
  for (parameter *p : all) {
    EXPECT_FALSE(p->out_of_range()) << "parameter " << p->num() << " of file " << p->sg();
    EXPECT_LE(p->sg(), 11);
    if (p->t() == t_byte || p->t() == t_bit) {
      auto *b = static_cast<par_byte *>(p);
      EXPECT_LE(b->min(), b->max()) << p->num();
    }
    if (p->t() == t_word) {
      auto *w = static_cast<par_word *>(p);
      EXPECT_LE(w->min(), w->max()) << p->num();
      // All ones would come back from the radio as "unset".
      if (p->ones_unset()) {
        EXPECT_LT(w->max(), 0xFFFF) << p->num();
      }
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
