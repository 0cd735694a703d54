// The file name list: sorted insertion, directories after the cursor, file
// marks, cursor moves and positions.
#include "params/filen_lst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names(filen_lst &l) {
  std::vector<std::string> out;
  l.rewind();
  while (!l.at_end()) {
    l.next();
    out.push_back(l.current().name);
  }
  return out;
}

}  // namespace

TEST(FilenLst, EmptyListHasOnlyTheHead) {
  filen_lst l;
  int pos = -1, count = -1;
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(l.at_end());
  EXPECT_FALSE(l.at_first());
  EXPECT_EQ(l.current().name, "");
  l.mark_file(3);  // the head takes no marks
  EXPECT_FALSE(l.has_file(3));
  l.next();
  l.prev();
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 0);
}

TEST(FilenLst, SetsSortedWithoutRegardToCaseThenDirectoriesInOrder) {
  filen_lst l;
  for (const char *n : {"van12", "Bus", "alpha", "car", "Car2", "bus"}) l.insert_sorted(n, 0);
  l.to_last();
  l.add_dir("../", filen_lst::attr_dir);
  l.add_dir("old/", filen_lst::attr_dir);
  l.add_dir("new/", filen_lst::attr_dir);
  std::vector<std::string> want = {"alpha", "Bus", "bus", "car", "Car2", "van12", "../", "old/", "new/"};
  EXPECT_EQ(names(l), want);
  int pos, count;
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(count, 9);
  EXPECT_TRUE(l.at_end());
  EXPECT_TRUE(l.is_dir());
}

TEST(FilenLst, InsertedEntryBecomesCurrentAndTakesMarks) {
  filen_lst l;
  l.insert_sorted("zulu", 0);
  l.insert_sorted("alpha", 0);
  EXPECT_EQ(l.current().name, "alpha");
  EXPECT_TRUE(l.at_first());
  for (int k : {0, 3, 10, 11, 12, -1, 99}) l.mark_file(k);
  for (int k = -1; k < 13; ++k) EXPECT_EQ(l.has_file(k), k == 0 || k == 3 || k == 10 || k == 11) << k;
  ASSERT_TRUE(l.find("ZULU"));
  EXPECT_EQ(l.current().name, "zulu");
  EXPECT_FALSE(l.has_file(0));
  EXPECT_FALSE(l.find("zulu2"));
  EXPECT_EQ(l.current().name, "zulu");
}

TEST(FilenLst, CursorStopsAtBothEndsAndClearKeepsTheHead) {
  filen_lst l;
  for (const char *n : {"a", "b", "c"}) l.insert_sorted(n, 0);
  l.rewind();
  l.prev();
  int pos, count;
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 0);
  l.next();
  EXPECT_TRUE(l.at_first());
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 1);
  l.to_last();
  l.next();
  EXPECT_EQ(l.current().name, "c");
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(count, 3);
  l.clear_list();
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(count, 0);
  l.add_dir("x/", filen_lst::attr_dir);
  EXPECT_EQ(names(l), std::vector<std::string>{"x/"});
}

// The sets of a directory's files, all at once, come as they would one at
// a time: one entry per name without regard to case (spelt as the first
// file of it), sorted, each with the kinds of its files.
TEST(FilenLst, SetsFilledAtOnceComeAsInsertedOneAtATime) {
  const std::vector<std::pair<std::string, int>> files = {
      {"van12", 1}, {"Bus", 6}, {"alpha", 0}, {"VAN12", 6}, {"car", 11}, {"Car2", 1}, {"bus", 1},
      {"Bus", 3},   {"a_b", 1}, {"aB", 2},    {"a\xc3\xa4", 1}, {"car", 99}, {"alpha", 10}};
  filen_lst at_once, one_by_one;
  at_once.fill_sets(files);
  for (const auto &[name, kind] : files) {
    if (!one_by_one.find(name)) one_by_one.insert_sorted(name, 0);
    one_by_one.mark_file(kind);
  }
  EXPECT_EQ(names(at_once), names(one_by_one));
  EXPECT_EQ(names(at_once),
            (std::vector<std::string>{"a_b", "aB", "alpha", "a\xc3\xa4", "Bus", "car", "Car2", "van12"}));
  at_once.rewind();
  one_by_one.rewind();
  while (!at_once.at_end()) {
    at_once.next();
    one_by_one.next();
    EXPECT_EQ(at_once.current().present, one_by_one.current().present) << at_once.current().name;
    EXPECT_FALSE(at_once.is_dir());
  }
  ASSERT_TRUE(at_once.find("VAN12"));
  for (int k = 0; k < filen_lst::file_kinds; ++k) EXPECT_EQ(at_once.has_file(k), k == 1 || k == 6) << k;
  // The cursor ends on the last entry, ready for the directories after it.
  at_once.fill_sets(files);
  EXPECT_EQ(at_once.current().name, "van12");
  at_once.fill_sets({});
  int pos = -1, count = -1;
  at_once.list_pos(pos, count);
  EXPECT_EQ(count, 0);
}
