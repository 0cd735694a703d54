// The parameter base: the factory, the common columns of both line forms,
// the view and print prefixes, the state moves and the parameter list.
#include "params/parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "params/par_lst.h"
#include "tests/params/par_test_util.h"

namespace {

class Parameter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_test_titles(); }
};

TEST_F(Parameter, FactoryMakesTheClassOfTheTypeCode) {
  struct {
    int t;
    bool object;
  } cases[] = {{1, true},   {2, true},  {3, true},  {4, true},  {5, true},   {6, true},   {7, true},
               {8, true},   {9, true},  {10, true}, {11, true}, {12, true},  {13, true},  {14, true},
               {15, false}, {16, true}, {17, true}, {18, true}, {19, false}, {99, false}, {255, false}};
  for (auto c : cases) {
    auto p = make_from(">" + std::to_string(c.t) + " 1 1 1 5 300 1 0", true);
    ASSERT_EQ(p != nullptr, c.object) << "type " << c.t;
    if (p) {
      EXPECT_EQ(p->t(), c.t);
    }
  }
}

TEST_F(Parameter, LinesThatAreNoParameterLinesMakeNoObject) {
  for (const char *text : {"", "!  t fg vg  sg  num txt e  i  { def [min max ] }", " > 1 1 1 1 5",
                           "# comment", "1 1 1 1 5 300 1 0", "\x01\xff>"}) {
    EXPECT_EQ(make_from(text, true), nullptr) << text;
    EXPECT_EQ(make_from(text, false), nullptr) << text;
  }
}

TEST_F(Parameter, BareMarkGivesAByteWithTheDefaults) {
  auto p = make_from(">", true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->t(), t_byte);
  EXPECT_EQ(p->fg(), 1);
  EXPECT_EQ(p->vg(), 1);
  EXPECT_EQ(p->sg(), 1);
  EXPECT_EQ(p->num(), 1);
  EXPECT_EQ(p->txt(), 1);
  EXPECT_EQ(p->e(), 1);
  EXPECT_EQ(p->i(), 0);
  EXPECT_EQ(p->value_ptr()[0], 0);
  EXPECT_EQ(p->state(), st_master);

  auto s = make_from(">", false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->num(), 1);
  EXPECT_EQ(s->e(), 1);
  // The short form reads no fg, vg, sg, txt or i: constructor values stay.
  EXPECT_EQ(s->fg(), 0);
  EXPECT_EQ(s->vg(), 0);
  EXPECT_EQ(s->sg(), 0);
  EXPECT_EQ(s->txt(), 0);
  EXPECT_EQ(s->state(), st_set);
}

TEST_F(Parameter, TypeCodeOutOfBoundsIsAByte) {
  for (const char *text : {"> 0 0 4 2 7 300 1 0 9", ">256 0 4 2 7 300 1 0 9", ">x 0 4 2 7 300 1 0 9"}) {
    auto p = make_from(text, true);
    ASSERT_NE(p, nullptr) << text;
    EXPECT_EQ(p->t(), t_byte) << text;
  }
}

TEST_F(Parameter, CommonColumnsTakeTheirDefaultsWhenMissingOrOutOfBounds) {
  struct {
    const char *text;
    int fg, vg, sg, num, txt, e, i;
  } cases[] = {
      {"> 1 12 34 5 678 321 3 200", 12, 34, 5, 678, 321, 3, 200},
      {"> 1,12,34,5,678,321,3,200", 12, 34, 5, 678, 321, 3, 200},  // commas separate too
      {"> 1 100 100 100 1000 1000 1000 256", 1, 1, 1, 1, 1, 1, 0},
      {"> 1 -1 -1 -1 -1 -1 -1 -1", 1, 1, 1, 1, 1, 1, 0},
      {"> 1 7 8 9 10 11 300 12", 7, 8, 9, 10, 11, 44, 12},  // e keeps the low 8 bits
      {"> 1 7 8", 7, 8, 1, 1, 1, 1, 0},
  };
  for (auto &c : cases) {
    auto p = make_from(c.text, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->fg(), c.fg) << c.text;
    EXPECT_EQ(p->vg(), c.vg) << c.text;
    EXPECT_EQ(p->sg(), c.sg) << c.text;
    EXPECT_EQ(p->num(), c.num) << c.text;
    EXPECT_EQ(p->txt(), c.txt) << c.text;
    EXPECT_EQ(p->e(), c.e) << c.text;
    EXPECT_EQ(p->i(), c.i) << c.text;
  }
}

TEST_F(Parameter, WideNumbersAreNeverCut) {
  // A function code of 99 and a number of 999 fill their columns; an index
  // of 255 and an e of 200 too: nothing is cut and the columns stay in line.
  auto p = make_from("> 1 99 99 11 999 999 200 255  7   0 255", true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(line_of(*p, true), "> 1 99 99 11 999 999 200 255   7   0 255");
  EXPECT_EQ(line_of(*p, false), "> 1 999 200   7 ");
}

TEST_F(Parameter, FormatLineSetsTheStateOfItsForm) {
  auto p = make_from("> 1  0  4  3 100 300  1   0   5   0  15", true);
  ASSERT_NE(p, nullptr);
  p->mark_changed();
  EXPECT_EQ(p->state(), st_master_changed);
  line_of(*p, false);
  EXPECT_EQ(p->state(), st_set);
  p->mark_changed();
  EXPECT_EQ(p->state(), st_set_changed);
  line_of(*p, true);
  EXPECT_EQ(p->state(), st_master);
}

TEST_F(Parameter, StateMoves) {
  auto p = make_from("> 1  0  4  3 100 300  1   0   5   0  15", true);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->is_changed());
  p->set_present();
  EXPECT_EQ(p->state(), st_master_changed);
  p->mark_changed();
  EXPECT_EQ(p->state(), st_master_changed);  // 2 stays 2
  p->set_state(st_set);
  p->clear_present();
  EXPECT_EQ(p->state(), st_set_changed);
  EXPECT_FALSE(p->is_present());
  p->set_state(st_set);
  p->revert();
  EXPECT_EQ(p->state(), st_set_changed);
  EXPECT_TRUE(p->is_present());  // e back to the master's
}

TEST_F(Parameter, CopyFromCopiesTheCommonFieldsButNotTheWidth) {
  auto src = make_from(">10 12 34 5 678 309  9 200 \"NAME\" \"123\"", true);
  auto dst = new_parameter(t_short_code);
  ASSERT_NE(src, nullptr);
  dst->copy_from(*src, true);
  EXPECT_EQ(dst->e(), 9);
  EXPECT_EQ(dst->num(), 0);  // value only: the identity stays
  EXPECT_EQ(dst->state(), 0);
  dst->copy_from(*src, false);
  EXPECT_EQ(dst->fg(), 12);
  EXPECT_EQ(dst->vg(), 34);
  EXPECT_EQ(dst->sg(), 5);
  EXPECT_EQ(dst->num(), 678);
  EXPECT_EQ(dst->txt(), 309);
  EXPECT_EQ(dst->i(), 200);
  EXPECT_EQ(dst->ref_e(), 9);
  EXPECT_EQ(dst->state(), st_master_changed);  // the source's state, then marked
  EXPECT_EQ(dst->width(), 33);
  auto b = new_parameter(t_byte);
  b->copy_from(*src, false);
  EXPECT_EQ(b->width(), 43);
}

TEST_F(Parameter, ViewPrefix) {
  struct {
    const char *line;
    bool changed;
    std::string view;
  } cases[] = {
      // Title padded to 43, then a blank and the value in 6.
      {"> 1  0  4  3   7 300  1   0   5   0  15", false,
       "  7 Squelch level" + std::string(30, ' ') + " " + "     5"},
      {"> 1  0  4  3 100 300  1   0   5   0  15", true,
       "100\xF9Squelch level" + std::string(30, ' ') + " " + "     5"},
      // A title longer than the width is not cut; the value comes later.
      {"> 1  0  4  3 100 320  1   0   5   0  15", false,
       "100 A title that is far longer than the forty-three columns of a view      5"},
      {"> 1  0  4  3 100 321  1   0   5   0  15", false,
       "100 Exactly forty-three characters in the title      5"},
      // par_word shows the index after the title when it is not 0.
      {"> 3  0  4  3 100 302  1  12    50     0   100", false,
       "100 Scan interval  12" + std::string(26, ' ') + " " + "    50"},
      // An undefined title shows as an empty one.
      {"> 1  0  4  3 100 999  1   0   5   0  15", false, "100 " + std::string(43, ' ') + " " + "     5"},
  };
  for (auto &c : cases) {
    auto p = make_from(c.line, true);
    ASSERT_NE(p, nullptr);
    if (c.changed) p->mark_changed();
    EXPECT_EQ(view_of(*p), c.view) << c.line;
  }
}

TEST_F(Parameter, PrintPrefixCutsTheTitle) {
  int col = 0;
  // No index wanted: the title is cut at 39 characters of line.
  auto b = make_from("> 1  0  4  3 100 320  1   0   5   0  15", true);
  EXPECT_EQ(print_of(*b, &col), "100 A title that is far longer than the" + std::string(4, ' ') + "     5");
  EXPECT_EQ(col, 43);
  // Index wanted (a par_channel always wants it): cut at 35, then the index.
  auto c = make_from("> 6  0  4  3 100 320  1   0   100   200", true);
  EXPECT_EQ(print_of(*c, &col), "100 A title that is far longer than" + std::string("   0") +
                                    std::string(4, ' ') + "  100   200");
  EXPECT_EQ(col, 43);
}

TEST(ParLst, EmptyListYieldsTheHeadOnce) {
  par_lst l;
  int visits = 0, found = 0;
  l.first();
  do {
    l.next();
    ++visits;
    if (l.item()) ++found;
  } while (!l.at_end());
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(l.count_before() + l.count_after(), 0);
}

TEST(ParLst, CursorMovesAndCounts) {
  std::vector<std::unique_ptr<parameter>> own;
  par_lst l;
  for (int k = 0; k < 4; ++k) {
    own.push_back(new_parameter(t_byte));
    l.append(own.back().get());
  }
  EXPECT_TRUE(l.at_end());
  EXPECT_EQ(l.count_before(), 4);
  EXPECT_EQ(l.count_after(), 0);
  l.first();
  EXPECT_EQ(l.item(), nullptr);
  EXPECT_EQ(l.count_before(), 0);
  EXPECT_EQ(l.count_after(), 4);
  l.prev();  // nothing before the head: stays
  EXPECT_EQ(l.count_before(), 0);
  l.next();
  EXPECT_TRUE(l.at_first_item());
  EXPECT_EQ(l.count_before(), 1);
  EXPECT_EQ(l.count_before() + l.count_after(), 4);
  l.last();
  l.next();  // nothing after the last: stays
  EXPECT_EQ(l.count_before(), 4);
  EXPECT_FALSE(l.at_first_item());
  l.prev();
  EXPECT_EQ(l.count_after(), 1);
}

TEST(ParLst, CursorGoesBackToAPlaceItStood) {
  std::vector<std::unique_ptr<parameter>> own;
  par_lst l;
  for (int k = 0; k < 3; ++k) {
    own.push_back(new_parameter(t_byte));
    l.append(own.back().get());
  }
  l.first();
  l.next();
  l.next();  // on the second
  par_lst::node *second = l.here();
  l.last();
  own.push_back(new_parameter(t_word));
  l.append(own.back().get());  // the place outlives later appends
  l.go_to(second);
  EXPECT_EQ(l.item(), own[1].get());
  EXPECT_EQ(l.count_before(), 2);
  EXPECT_EQ(l.count_after(), 2);
  l.first();
  l.go_to(l.here());
  EXPECT_EQ(l.item(), nullptr);
}

TEST(ParLst, ListsOnlyPointAtTheirParameters) {
  // One parameter in two lists, as the master and a group list hold it:
  // neither frees it when it goes (the sanitizer build would report a
  // double free or a use after free), its owner does.
  auto shared = new_parameter(t_word);
  {
    par_lst master;
    {
      par_lst group;
      group.append(shared.get());
      EXPECT_EQ(group.item(), shared.get());
    }
    master.append(shared.get());
    EXPECT_EQ(master.item(), shared.get());
  }
  EXPECT_EQ(shared->t(), t_word);
}

TEST(ParLst, AppendAwayFromTheEndKeepsTheRest) {
  par_lst l;
  const auto own_a = new_parameter(t_byte), own_b = new_parameter(t_word), own_c = new_parameter(t_trim);
  parameter *a = own_a.get();
  parameter *b = own_b.get();
  parameter *c = own_c.get();
  l.append(a);
  l.append(b);
  l.first();
  l.next();  // on a
  l.append(c);
  EXPECT_EQ(l.item(), c);
  l.next();
  EXPECT_EQ(l.item(), b);
  EXPECT_TRUE(l.at_end());
  l.first();
  EXPECT_EQ(l.count_after(), 3);
}

// Both walks against the hand-written one (first, then next until the end)
// on lists of 0 to 3 parameters: the same parameters in the same order;
// the plain walk leaves the cursor where it stood, the cursor walk stands
// where the hand-written one stands, node by node and after a break.
TEST(ParLst, WalksVisitWhatTheHandWrittenLoopVisits) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::unique_ptr<parameter>> own;
    par_lst l;
    for (int k = 0; k < n; ++k) {
      own.push_back(new_parameter(t_byte));
      l.append(own.back().get());
    }
    std::vector<parameter *> by_hand, nodes_by_hand;
    l.first();
    do {
      l.next();
      nodes_by_hand.push_back(l.item());
      if (l.item()) by_hand.push_back(l.item());
    } while (!l.at_end());

    l.first();
    l.next();  // somewhere the plain walk must not move
    par_lst::node *stood = l.here();
    std::vector<parameter *> plain;
    for (parameter &p : l) plain.push_back(&p);
    EXPECT_EQ(plain, by_hand);
    EXPECT_EQ(l.here(), stood);

    std::vector<parameter *> nodes;
    for (parameter *p : l.cursor_walk()) {
      EXPECT_EQ(p, l.item());  // the cursor is on the node given
      nodes.push_back(p);
    }
    EXPECT_EQ(nodes, nodes_by_hand);  // an empty list: its head, once
    EXPECT_TRUE(l.at_end());

    if (n >= 2) {
      for (parameter *p : l.cursor_walk())
        if (p == own[1].get()) break;
      EXPECT_EQ(l.item(), own[1].get());
      EXPECT_EQ(l.count_before(), 2);
    }
  }
}

}  // namespace
