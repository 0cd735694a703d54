// The nearest known word to a mistyped one: the distance of slips of the
// keys, and when a word is near enough to be suggested.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/nearest_word.h"

namespace {

TEST(NearestWord, TypingDistanceCountsEachSlipOnce) {
  const struct {
    const char *a, *b;
    std::size_t d;
  } cases[] = {
      {"", "", 0},
      {"write", "write", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"wirte", "write", 1},   // two neighbours swapped
      {"wrte", "write", 1},    // one left out
      {"wrrite", "write", 1},  // one added
      {"wrote", "write", 1},   // one changed
      {"WRITE", "write", 0},   // case does not count
      {"ca", "abc", 3},        // a swap is not followed by an insertion between
      {"read", "write", 4},
      {"kitten", "sitting", 3},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(typing_distance(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(typing_distance(c.b, c.a), c.d) << c.b << " / " << c.a;
  }
}

TEST(NearestWord, SuggestsOnlyAWordNearEnoughAndUnique) {
  const std::vector<std::string_view> known = {"--read",  "--write", "--verify", "--port",
                                               "--ports", "--log",   "--lang",   "--files"};
  const struct {
    const char *word;
    const char *meant;
  } cases[] = {
      {"--wirte", "--write"},
      {"--wrte", "--write"},
      {"--WRITE", "--write"},
      {"--verfiy", "--verify"},
      {"--veirfy", "--verify"},
      {"--rad", "--read"},
      {"--fils", "--files"},
      {"--wrtie", "--write"},
      {"--wrt", ""},         // two slips in three letters: too far
      {"--frobnicate", ""},  // nothing near
      {"--lag", ""},         // --log and --lang are both one slip away
      {"--portz", ""},       // --port and --ports equally near
      {"--x", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(nearest_word(c.word, known), c.meant) << c.word;
}

}  // namespace
