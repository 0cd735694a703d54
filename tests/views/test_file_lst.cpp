// The file name list: sorted insertion, directories after the cursor, file
// marks, cursor moves and positions.
#include "params/filen_lst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rewinding puts the cursor on the head, which is no entry, so each turn must step before it
// reads; an empty list gives an empty vector. The walk moves the list's own cursor and leaves it
// on the last entry.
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
  // With only the head present, neither move has anywhere to go and the position stays 0.
  l.next();
  l.prev();
  l.list_pos(pos, count);
  EXPECT_EQ(pos, 0);
}

TEST(FilenLst, SetsSortedWithoutRegardToCaseThenDirectoriesInOrder) {
  filen_lst l;
  for (const char *n : {"van12", "Bus", "alpha", "car", "Car2", "bus"}) l.insert_sorted(n, 0);
  // The last insertion left the cursor on "bus", in the middle of the list. Directories go in
  // behind the cursor, so without this move they would land among the sets.
  l.to_last();
  l.add_dir("../", filen_lst::attr_dir);
  l.add_dir("old/", filen_lst::attr_dir);
  l.add_dir("new/", filen_lst::attr_dir);
  // "Bus" and "bus" compare as equal, yet both are kept, the later one behind the earlier.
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
  // Marks run from 0 to 11; 12, -1 and 99 are ignored without touching the valid ones.
  for (int k : {0, 3, 10, 11, 12, -1, 99}) l.mark_file(k);
  for (int k = -1; k < 13; ++k) EXPECT_EQ(l.has_file(k), k == 0 || k == 3 || k == 10 || k == 11) << k;
  ASSERT_TRUE(l.find("ZULU"));
  EXPECT_EQ(l.current().name, "zulu");
  EXPECT_FALSE(l.has_file(0));
  // A failed search leaves the cursor where it was, here on "zulu".
  EXPECT_FALSE(l.find("zulu2"));
  EXPECT_EQ(l.current().name, "zulu");
}

TEST(FilenLst, CursorStopsAtBothEndsAndClearKeepsTheHead) {
  filen_lst l;
  for (const char *n : {"a", "b", "c"}) l.insert_sorted(n, 0);
  l.rewind();
  // Moving back from the head stays at position 0, so a single step forward reaches the first
  // entry.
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
  // Adding right after a clear works because the head is still there to insert behind.
  l.add_dir("x/", filen_lst::attr_dir);
  EXPECT_EQ(names(l), std::vector<std::string>{"x/"});
}
