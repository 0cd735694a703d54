// The fields --compare prints for a difference: the value parts of the two
// view lines, cut off after the number, the title and the index, for
// parameter classes with and without an index.
#include <gtest/gtest.h>

#include <string>

#include "params/par_types.h"
#include "params/parameter.h"
#include "screen/qv_str.h"
#include "commands/difference_line.h"
#include "texts/txt.h"

namespace {

std::unique_ptr<parameter> from_master_line(const std::string &text) {
  qv_str line(200);
  line.assign(text);
  return make_parameter(line, true);
}

std::string view_of(const parameter &p) {
  qv_str line(400);
  p.format_view(line);
  return line.text();
}

class DifferenceLine : public ::testing::Test {
 protected:
  void SetUp() override {
    the_txt.set_dir(QUOR_DATA_DIR);
    ASSERT_EQ(the_txt.load(0), 0);
  }
};

TEST_F(DifferenceLine, TheValueIsWhatTheViewShowsAfterTheTitle) {
  const struct {
    const char *master_line;
    const char *value;
  } cases[] = {
      {"> 1  0  1  1  10 300  1   0   2   0   3", "2"},
      {"> 3  0  1  1  12 302  3   0   120    10   600", "120"},
      {"> 4  0  3  1 716 309  1   0  12 2001", "12  2001"},
      // The view's columns of the digits and the name stay as they are.
      {">10  0  8  3   1 331  1   1 \"DEPOT\" \"2001\"", "2001                   DEPOT"},
      {">11  0  9  3 200 332  1   6 \"OUT OF SERVICE\"", "OUT OF SERVICE"},
      {">17  0 13  2 400 337  1   1 \"0800123456\"", "0800123456"},
  };
  for (const auto &c : cases) {
    auto p = from_master_line(c.master_line);
    ASSERT_TRUE(p) << c.master_line;
    const std::string view = view_of(*p);
    EXPECT_EQ(view_value(*p), c.value) << "view line: \"" << view << "\"";
    // The value is the end of the view line, whatever its class puts before it.
    ASSERT_GE(view.size(), std::string(c.value).size());
    EXPECT_NE(view.rfind(c.value), std::string::npos) << view;
  }
}

TEST_F(DifferenceLine, TheLineNamesFileNumberTitleAndBothValues) {
  auto mine = from_master_line("> 1  0  1  1  10 300  1   0   2   0   3");
  auto radio = from_master_line("> 1  0  1  1  10 300  1   0   3   0   3");
  using fields = std::vector<std::string>;
  EXPECT_EQ(difference_fields(*mine, *radio), (fields{"AP1", "10", text_of(300), "2", "3"}));
  auto code = from_master_line(">10  0  8  3   5 331  1   5 \"NIGHT DESK\" \"2099#\"");
  auto other = from_master_line(">10  0  8  3   5 331  1   5 \"NIGHT DESK\" \"2098\"");
  EXPECT_EQ(difference_fields(*code, *other),
            (fields{"AP3", "5", std::string(text_of(331)) + " 5", "2099#                  NIGHT DESK",
                    "2098                   NIGHT DESK"}));
}

}  // namespace
