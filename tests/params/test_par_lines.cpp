// Every parameter class against its line forms: a full line and a short
// line parse and format back byte for byte, the view line, the print line
// and the range check; then the per-class edge cases of the columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/params/par_test_util.h"

namespace {

// The view line: number, mark, title (and index) padded to `width`, a
// blank, the value part.
std::string view_line(const char *num, const char *title, int width, const std::string &value) {
  // The number strings in the table are three characters wide, so number and blank fill the first
  // 4 columns. resize then pads the title to the field width, and it would also cut a longer one.
  // With width 43 the string is 47 characters long, the blank lands at index 47 and the value part
  // starts at index 48.
  std::string s = std::string(num) + " " + title;
  s.resize(4 + static_cast<std::size_t>(width), ' ');
  return s + " " + value;
}

// The print line: number, blank, the (cut) title, padding to the value
// column, the value part.
std::string print_line(const char *prefix, int col, const std::string &value) {
  std::string s = prefix;
  // A prefix is only ever lengthened here: resize would cut one that already reaches past the
  // value column, so that case is left whole. "100 Squelch level" has 17 characters, so column 43
  // adds 26 blanks before the value.
  if (s.size() < static_cast<std::size_t>(col)) s.resize(static_cast<std::size_t>(col), ' ');
  return s + value;
}

// One row drives several tests: the two file lines are input and expected output at once, while
// the view and print strings and the range flag are what the object made from the full line must
// give. A new class needs a row here to be covered by all the loops over the table.
struct line_case {
  const char *name;
  const char *full;
  const char *short_line;
  std::string view;
  std::string print;
  // Where the value part begins in the print line, which print_of hands back beside the text. It
  // is 32 for short_code, status_txt and data_txt and 43 for the other classes in the table.
  int print_col;
  // The range check looks at the stored value even when it is not shown: the par_word row with e 2
  // displays a dash, yet its 50 lies below the minimum of 100 and counts as out of range.
  bool out_of_range;
};

// The view and print lines show title texts, while a file line carries only a title number such as
// 300. The titles are therefore loaded once, before the first test of the suite runs.
class ParLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_test_titles(); }
};

// The short line keeps type, number, e and value of the full one and drops i and the bounds. Bit 0
// of e marks a value as present where a class can be without one; the view then shows a dash
// otherwise, but the file line still carries the stored value. A non-zero i is appended to the
// title, except for par_secur, and several classes print an i of 0 as well. The digits of a
// short_code are padded to 23 characters before the name: "2001#" takes 18 blanks.
const line_case cases[] = {
    {"par_byte", "> 1  0  4  1 100 300  1   0   5   0  15", "> 1 100  1   5 ",
     view_line("100", "Squelch level", 43, "     5"), print_line("100 Squelch level", 43, "     5"), 43,
     false},
    {"par_byte out of range", "> 1  0  4  1 100 300  1   0  20   0  15", "> 1 100  1  20 ",
     view_line("100", "Squelch level", 43, "    20"), print_line("100 Squelch level", 43, "    20"), 43,
     true},
    {"par_bit", "> 2  0  5  2 110 301  1   0 129   0 255 400 401 402 403 404 405 406 407", "> 2 110  1 129 ",
     view_line("110", "Option bits", 43, "   129"), print_line("110 Option bits", 43, "   129"), 43, false},
    {"par_word", "> 3  0  6  1 120 302  3   2  1200   100  5000", "> 3 120  3  1200 ",
     view_line("120", "Scan interval   2", 43, "  1200"), print_line("120 Scan interval   2", 43, "  1200"),
     43, false},
    {"par_word not present", "> 3  0  6  1 120 302  2   0    50   100  5000", "> 3 120  2    50 ",
     view_line("120", "Scan interval", 43, "     -"), print_line("120 Scan interval", 43, "     -"), 43,
     true},
    {"par_call_nbr", "> 4  0  7  3 130 303  1   1  12  345", "> 4 130  1  12  345",
     view_line("130", "Own address   1", 43, "    12   345"),
     print_line("130 Own address   1", 43, "    12   345"), 43, false},
    {"par_call_nbr not present", "> 4  0  7  3 130 303  0   0 127 8100", "> 4 130  0 127 8100",
     view_line("130", "Own address", 43, "     -"), print_line("130 Own address", 43, "-"), 43, false},
    {"par_call_nbr ident 0", "> 4  0  7  3 130 303  1   0   0    0", "> 4 130  1   0    0",
     view_line("130", "Own address", 43, "     0     0"), print_line("130 Own address", 43, "     0     0"),
     43, true},
    {"par_secur", "> 5  0  2  4 140 304  0   7   1  15 004660", "> 5 140  0   1  15 004660",
     view_line("140", "Security code", 43, "     1  15  004660"),
     print_line("140 Security code", 43, "   001 15 004660"), 43, false},
    {"par_secur out of range", "> 5  0  2  4 140 304  1   0   1  16 262144", "> 5 140  1   1  16 262144",
     view_line("140", "Security code", 43, "     1  16  262144"),
     print_line("140 Security code", 43, "   001 16 262144"), 43, true},
    // An erased radio's code (all bits set) is written as the negative
    // decimal of its bit pattern but shown as the number it is.
    {"par_secur erased code", "> 5  0  2  4 140 304  0   7   1  15     -1", "> 5 140  0   1  15     -1",
     view_line("140", "Security code", 43, "     1  15  4294967295"),
     print_line("140 Security code", 43, "   001 15 4294967295"), 43, true},
    {"par_channel", "> 6  0  9  1 150 305  1   0   100   200", "> 6 150  1   100   200",
     view_line("150", "Control channels", 43, "   100   200"),
     print_line("150 Control channels   0", 43, "  100   200"), 43, false},
    {"par_nor_channel with flag", "> 7  0 10  1 155 306  5   0   100     1", "> 7 155  5   100     1",
     view_line("155", "Home channel", 43, "   100     1"),
     print_line("155 Home channel   0", 43, "   100     1"), 43, false},
    {"par_nor_channel without flag", "> 7  0 10  1 155 306  1   3  1023     0", "> 7 155  1  1023     0",
     view_line("155", "Home channel   3", 43, "  1023"), print_line("155 Home channel   3", 43, "  1023"), 43,
     false},
    {"par_aad", "> 8  0 11  6 160 307  1   0   2  1000", "> 8 160  1   2  1000",
     view_line("160", "Area address", 43, "     2   1000"),
     print_line("160 Area address   0", 43, "     2   1000"), 43, false},
    {"par_aad out of range", "> 8  0 11  6 160 307  1   0   7 32768", "> 8 160  1   7 32768",
     view_line("160", "Area address", 43, "     7  32768"),
     print_line("160 Area address   0", 43, "     7  32768"), 43, true},
    {"par_trim", "> 9  0 12  1 170 308  1   4  77", "> 9 170  1  77",
     view_line("170", "Battery trim   4", 43, "    77"), print_line("170 Battery trim   4", 43, "    77"), 43,
     false},
    {"short_code", ">10  0 13  5   5 309  1   0 \"FLEET BASE\" \"2001#\"",
     ">10   5  1 \"FLEET BASE\" \"2001#\"",
     view_line("  5", "Short code", 33, "2001#" + std::string(18, ' ') + "FLEET BASE"),
     print_line("  5 Short code   0", 32, "2001#" + std::string(18, ' ') + "FLEET BASE"), 32, false},
    {"short_code without name", ">10  0 13  5   6 309  9   2 \"\" \"123\"", ">10   6  9 \"\" \"123\"",
     view_line("  6", "Short code   2", 33, "123" + std::string(20, ' ')),
     print_line("  6 Short code   2", 32, "123" + std::string(20, ' ')), 32, false},
    {"status_txt", ">11  0 14  5 200 310  1   3 \"AT BASE\"", ">11 200  1 \"AT BASE\"",
     view_line("200", "Status   3", 43, "AT BASE"), print_line("200 Status   3", 32, "AT BASE"), 32, false},
    {"data_txt", ">12  0 15  5 210 311  1   4 \"RETURN TO DEPOT AFTER THE LAST DELIVERY\"",
     ">12 210  1 \"RETURN TO DEPOT AFTER THE LAST DELIVERY\"",
     view_line("210", "Data message   4", 43, "RETURN TO DEPOT AFTER THE \xAF"),
     print_line("210 Data message   4", 32, "RETURN TO DEPOT AFTER THE LAST DELIVERY"), 32, false},
    {"par_ccir", ">13  0 16  1 220 312  1   0 012345", ">13 220  1 012345",
     view_line("220", "Selcall number", 43, " 12345"), print_line("220 Selcall number", 43, " 12345"), 43,
     false},
    {"par_ccir not present", ">13  0 16  1 220 312  0   5 000000", ">13 220  0 000000",
     view_line("220", "Selcall number   5", 43, "     -"), print_line("220 Selcall number   5", 43, "-"), 43,
     false},
    {"par_sel_table", ">14  0 17  1 230 313  1   1   100    12   345   200",
     ">14 230  1   100    12   345   200",
     view_line("230", "Selection entry   1", 43, "   100    12   345   200"),
     print_line("230 Selection entry   1", 43, "   100    12   345   200"), 43, false},
    {"par_sel_table out of range", ">14  0 17  1 230 313  1   0  1000   128  8101  1000",
     ">14 230  1  1000   128  8101  1000",
     view_line("230", "Selection entry", 43, "  1000   128  8101  1000"),
     print_line("230 Selection entry   0", 43, "  1000   128  8101  1000"), 43, true},
    {"par_dword", ">16  0 18  1 240 314  3   0   123456789", ">16 240  3   123456789",
     view_line("240", "Serial number", 43, "123456789"), print_line("240 Serial number", 43, "123456789"), 43,
     false},
    {"par_dword all ones", ">16  0 18  1 240 314  1   0          -1", ">16 240  1          -1",
     view_line("240", "Serial number", 43, "    -1"), print_line("240 Serial number", 43, "    -1"), 43,
     false},
    {"par_quick_code", ">17  0 19  1 250 315  1   0 \"12#\"", ">17 250  1 \"12#\"",
     view_line("250", "Quick code", 43, "12#"), print_line("250 Quick code   0", 43, "12#"), 43, false},
    {"par_quick_code bad digit", ">17  0 19  1 250 315  1   0 \"12A\"", ">17 250  1 \"12A\"",
     view_line("250", "Quick code", 43, "12A"), print_line("250 Quick code   0", 43, "12A"), 43, true},
    {"par_oper_name", ">18  0 20  1 260 316  1   0  10 \"OPERATOR\"", ">18 260  1 \"OPERATOR\"",
     view_line("260", "Operator", 43, "OPERATOR"), print_line("260 Operator   0", 43, "OPERATOR"), 43, false},
    {"par_oper_name too long", ">18  0 20  1 260 316  1   0  10 \"OPERATOR ONE\"",
     ">18 260  1 \"OPERATOR ONE\"", view_line("260", "Operator", 43, "OPERATOR ONE"),
     print_line("260 Operator   0", 43, "OPERATOR ONE"), 43, true},
};

// A fresh object is built from each form, so a column that is lost in reading cannot be covered up
// by a value left from the other form. The comparison is on the exact text, padding and trailing
// blanks included.
TEST_F(ParLines, EveryClassFormatsBackByteForByte) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto full = make_from(c.full, true);
    ASSERT_NE(full, nullptr);
    // The form decides the state: a full line gives a master parameter, a short line a set one.
    // Later tests that need a set state on a full line therefore call set_state themselves.
    EXPECT_EQ(full->state(), st_master);
    EXPECT_EQ(line_of(*full, true), c.full);
    // The short form can be written from a full object, but not the other way round, since the
    // short line holds neither title nor bounds. That is why the second half below compares the
    // short form only.
    EXPECT_EQ(line_of(*full, false), c.short_line);

    auto brief = make_from(c.short_line, false);
    ASSERT_NE(brief, nullptr);
    EXPECT_EQ(brief->state(), st_set);
    EXPECT_EQ(line_of(*brief, false), c.short_line);
  }
}

// The line with every blank outside the quotes turned into a tab, as an
// editor that lines columns up with tabs leaves it.
std::string tabbed(const std::string &line) {
  // Blanks within quotes must survive, because they belong to the text: "AT BASE" has to come back
  // with its blank. An unclosed quote would leave the rest of the line untouched.
  std::string out;
  bool quoted = false;
  for (char c : line) {
    // The flag flips on the quote itself, before the next character is looked at. The opening and
    // closing quotes are not blanks, so they are copied whichever way the flag stands.
    if (c == '"') quoted = !quoted;
    out += !quoted && c == ' ' ? '\t' : c;
  }
  return out;
}

TEST_F(ParLines, TabsBetweenColumnsReadAsBlanks) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (bool full : {true, false}) {
      const std::string line = full ? c.full : c.short_line;
      // Every padding blank becomes a tab of its own, so "> 1" turns into ">", tab, "1", and runs
      // of several tabs occur between columns. Reading must skip the whole run, and writing must
      // restore the blanks.
      auto p = make_from(tabbed(line), full);
      ASSERT_NE(p, nullptr) << tabbed(line);
      EXPECT_EQ(line_of(*p, full), line) << tabbed(line);
    }
  }
  // The other extreme: one tab per column and no padding, where the lines above had a tab for each
  // blank.
  auto text = make_from(">11\t200\t1\t\"TABBED\"", false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(line_of(*text, false), ">11 200  1 \"TABBED\"");
}

TEST_F(ParLines, ViewPrintAndRangeOfEveryClass) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The full form is needed here, as title number, i and the bounds all come from it.
    auto p = make_from(c.full, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(view_of(*p), c.view);
    // Starting from 0 makes sure the column compared below was really set by the print call, since
    // no row expects 0.
    int col = 0;
    EXPECT_EQ(print_of(*p, &col), c.print);
    EXPECT_EQ(col, c.print_col);
    EXPECT_EQ(p->out_of_range(), c.out_of_range);
  }
}

TEST_F(ParLines, ReadMoreFreelyThanWritten) {
  // Commas, single blanks and missing columns: what is read, and the line
  // it is written back as.
  struct {
    // The rows pin down what replaces an unusable column. A number beyond its limit becomes 0
    // rather than being clipped: 70000 does not fit a word, channel 1024 is one past the accepted
    // 1023, and 32769 is one past the 32768 that par_aad still takes. Leading zeros do not switch
    // to octal, so 012345 stays 12345. For par_oper_name a missing maximum length and one of 0
    // both become 24. A par_dword is read as a signed number, so 2147483648 is refused while
    // -2147483648 is taken.
    const char *in;
    bool full;
    const char *out;
  } more[] = {
      {">1,0,4,1,100,300,1,0,5,0,15", true, "> 1  0  4  1 100 300  1   0   5   0  15"},
      {">1 100 1", false, "> 1 100  1   0 "},
      {">3 120 1 70000", false, "> 3 120  1     0 "},  // out of bounds: the default
      {">4 130 1 12 345", false, "> 4 130  1  12  345"},
      {">5 140 0 1 2 12345", false, "> 5 140  0   1   2 012345"},
      {">7 155 1 1024 2", false, "> 7 155  1     0     0"},
      {">8 160 1 4 32769", false, "> 8 160  1   4     0"},
      {">13 220 1 1000000", false, ">13 220  1 000000"},
      {">13 220 1 012345", false, ">13 220  1 012345"},
      {">10 5 1 \"NAME\"", false, ">10   5  1 \"NAME\" \"\""},
      {">10 5 1 NAME \"12\"", false, ">10   5  1 \"\" \"\""},    // no opening quote: empty
      {">11 200 1 \"AT BASE", false, ">11 200  1 \"AT BASE\""},  // no closing quote
      {">18 1 1 1 260 316 1 0 \"X\"", true, ">18  1  1  1 260 316  1   0  24 \"X\""},
      {">18 1 1 1 260 316 1 0 0 \"X\"", true, ">18  1  1  1 260 316  1   0  24 \"X\""},
      {">16 240 1 2147483648", false, ">16 240  1           0"},
      {">16 240 1 -2147483648", false, ">16 240  1 -2147483648"},
  };
  for (auto &m : more) {
    auto p = make_from(m.in, m.full);
    ASSERT_NE(p, nullptr) << m.in;
    EXPECT_EQ(line_of(*p, m.full), m.out) << m.in;
  }
}

TEST_F(ParLines, TextsAreCutAtTheirLength) {
  // The inputs have 26, 25 and 26 characters, each longer than the class can hold, so the expected
  // lengths are the capacities: 17 for status_txt, 21 for par_quick_code and 24 for par_oper_name.
  struct {
    const char *in;
    std::size_t len;
  } texts[] = {
      {">11 200 1 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"", 17},
      {">17 250 1 \"1234567890123456789012345\"", 21},
      {">18 260 1 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"", 24},
  };
  for (auto &t : texts) {
    auto p = make_from(t.in, false);
    ASSERT_NE(p, nullptr);
    // The value bytes of an operator name begin with a spare byte that is 0. Without the offset of
    // 1, strlen would stop there at once and give 0.
    const char *v = reinterpret_cast<const char *>(p->value_ptr()) + (p->t() == t_oper_name ? 1 : 0);
    EXPECT_EQ(std::strlen(v), t.len) << t.in;
  }
  // The two texts of a short code have separate limits, 20 characters for the name and 21 for the
  // digits. Cutting the name must not disturb the digits behind it, which is why both are too long
  // in the same line.
  auto sc = make_from(">10 5 1 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" \"1234567890123456789012345\"", false);
  auto &s = static_cast<short_code &>(*sc);
  EXPECT_STREQ(s.name(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(s.digits(), "123456789012345678901");
  auto dt = make_from(">12 210 1 \"" + std::string(130, 'X') + "\"", false);
  EXPECT_EQ(std::strlen(static_cast<data_txt &>(*dt).text()), 100u);
}

TEST_F(ParLines, AQuoteInATextDoesNotCutTheLine) {
  // A file text cannot hold a double quote; one typed into a name or read
  // from the radio is written as an apostrophe, so the columns behind it
  // (the digits of a short code) still read back.
  short_code sc;
  // set_value takes the digits first and the name second, the reverse of their order in the file
  // line. The object was never read from a line, so its number and e are written as 0.
  sc.set_value("2001#", "JOE \"J\"");
  const std::string once = line_of(sc, false);
  EXPECT_EQ(once, ">10   0  0 \"JOE 'J'\" \"2001#\"");
  auto back = make_from(once, false);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(static_cast<short_code &>(*back).name(), "JOE 'J'");
  EXPECT_STREQ(static_cast<short_code &>(*back).digits(), "2001#");
  status_txt st;
  st.set_value("\"A\"");
  EXPECT_EQ(line_of(st, false), ">11   0  0 \"'A'\"");
  // A line end inside a text (raw bytes of an operator name read from the
  // radio) would split the line: it is written as a blank.
  short_code split;
  // Each of the two characters is replaced by a blank of its own, so the text keeps its length:
  // five characters go in and five come out.
  split.set_value("12", "A\nB\rC");
  EXPECT_EQ(line_of(split, false), ">10   0  0 \"A B C\" \"12\"");
}

TEST_F(ParLines, BitTextsAreSeparatedByBlanksOnly) {
  // The comma after 400 ends the list: the first text is read and the other seven stay 0, even 403
  // to 407, which are separated by blanks. A comma is accepted between the ordinary columns, so
  // this list follows a stricter rule than the rest of the line.
  auto p = make_from("> 2  0  5  2 110 301  1   0 129   0 255 400,401,402 403 404 405 406 407", true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->bit_text(0), 400);
  for (int k = 1; k < 8; ++k) EXPECT_EQ(p->bit_text(k), 0) << k;
  auto q = make_from("> 2  0  5  2 110 301  1   0 129   0 255 400 401 402 403 404 405 406 407", true);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(q->bit_text(k), 400 + k);
  // Valid indexes are 0 to 7. One past the end and a negative one both give 0, the same answer as
  // an unset text, so a caller need not check the index first.
  EXPECT_EQ(q->bit_text(8), 0);
  EXPECT_EQ(q->bit_text(-1), 0);
  // Other classes have no bit texts.
  EXPECT_EQ(make_from("> 1 0 5 2 110 301 1 0 129 0 255 400", true)->bit_text(0), 0);
}

TEST_F(ParLines, ShortLineKeepsTheMasterBounds) {
  auto master = make_from("> 1  0  4  1 100 300  1   0   5   3  15", true);
  auto set = make_from("> 1 100  1  20 ", false);
  auto &m = static_cast<par_byte &>(*master);
  // With true only the value travels. A short line has no bounds, so copying everything would
  // replace the master's 3 and 15. The new value 20 is not clipped to them either; it is kept and
  // reported by out_of_range. The reference value also stays 5, which is what a later revert
  // returns to.
  m.assign(static_cast<par_byte &>(*set), true);
  EXPECT_EQ(m.value(), 20);
  EXPECT_EQ(m.min(), 3);
  EXPECT_EQ(m.max(), 15);
  EXPECT_EQ(m.ref_value(), 5);
  EXPECT_TRUE(m.out_of_range());
}

TEST_F(ParLines, DwordWritesItsBitPatternSigned) {
  auto p = make_from(">16  0 18  1 240 314  1   0          -1", true);
  auto &d = static_cast<par_dword &>(*p);
  EXPECT_EQ(d.value(), 4294967295u);
  // 2147483648 is 2^31, the smallest value with the top bit set, and so the first that is written
  // with a minus sign. Reading -2147483648 back must give the same 32 bits, not a negative or
  // clipped number.
  d.set_value(2147483648u);
  EXPECT_EQ(line_of(d, false), ">16 240  1 -2147483648");
  auto back = make_from(line_of(d, false), false);
  EXPECT_EQ(static_cast<par_dword &>(*back).value(), 2147483648u);
  EXPECT_FALSE(d.out_of_range());
}

// Values a radio or an old file may hold although they are out of range:
// a five-digit ident and a security code of 2^31 or more (an erased radio's
// 0xFFFFFFFF) are written so that they read back unchanged.
TEST_F(ParLines, OutOfRangeValuesReadBackAsWritten) {
  // The expected lines also show the columns giving way: the ident column is four wide, so 32767
  // takes a fifth place and lengthens the line, and -2147483648 outgrows the six places of the
  // code. Digits are not dropped to keep the alignment.
  struct {
    const char *in;
    const char *out;
  } cases[] = {
      {">4 130 1 12 32767", "> 4 130  1  12 32767"},
      {">4 130 1 0 65535", "> 4 130  1   0 65535"},
      {">5 140 0 1 2 -5", "> 5 140  0   1   2     -5"},
      {">5 140 0 1 2 -1", "> 5 140  0   1   2     -1"},
      {">5 140 0 1 2 -2147483648", "> 5 140  0   1   2 -2147483648"},
  };
  for (auto &c : cases) {
    auto p = make_from(c.in, false);
    ASSERT_NE(p, nullptr) << c.in;
    const std::string once = line_of(*p, false);
    EXPECT_EQ(once, c.out) << c.in;
    auto back = make_from(once, false);
    ASSERT_NE(back, nullptr) << once;
    // Writing, reading and writing again must settle on the same text, otherwise a file would
    // change each time it is loaded and saved.
    EXPECT_EQ(line_of(*back, false), once) << c.in;
    EXPECT_FALSE(parameters_differ(*p, *back)) << c.in;
  }
  // parameters_differ does not tell two security codes apart (see EqualityTests), so the
  // comparison in the loop says nothing about them. The code itself is checked here: -1 has to
  // come back as all 32 bits set.
  auto s = make_from(">5 140 0 1 2 -1", false);
  auto back = make_from(line_of(*s, false), false);
  EXPECT_EQ(static_cast<par_secur &>(*back).code(), 0xFFFFFFFFu);
  auto n = make_from(">4 130 1 12 32767", false);
  auto nback = make_from(line_of(*n, false), false);
  EXPECT_EQ(static_cast<par_call_nbr &>(*nback).prefix(), 12);
  EXPECT_EQ(static_cast<par_call_nbr &>(*nback).ident(), 32767);
}

TEST_F(ParLines, ShortCodeViewCutsLongNames) {
  struct {
    const char *name;
    std::string shown;
  } names[] = {
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},      // 14: in full
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLM\xAF"},  // 15: 13 and the guillemet
  };
  for (auto &n : names) {
    auto p = make_from(std::string(">10 0 13 5 5 309 1 0 \"") + n.name + "\" \"1\"", true);
    // A cut name takes 14 places like the longest uncut one: 13 letters and the one-byte mark. The
    // single digit is followed by 22 blanks, which puts the name 23 characters into the value
    // part. The print line below shows the same name in full.
    EXPECT_EQ(view_of(*p), view_line("  5", "Short code", 33, "1" + std::string(22, ' ') + n.shown));
    EXPECT_EQ(print_of(*p), print_line("  5 Short code   0", 32, "1" + std::string(22, ' ') + n.name));
  }
  // Long digits push the name out rather than being cut.
  auto p = make_from(">10 0 13 5 5 309 1 0 \"AB\" \"123456789012345678901\"", true);
  EXPECT_EQ(view_of(*p), view_line("  5", "Short code", 33, "123456789012345678901  AB"));
}

TEST_F(ParLines, DataTextViewCutsAt27) {
  auto exact = make_from(">12 0 15 5 210 311 1 0 \"" + std::string(27, 'A') + "\"", true);
  EXPECT_EQ(view_of(*exact), view_line("210", "Data message", 43, std::string(27, 'A')));
  // One character too many costs two: of 28 letters 26 remain, and the mark takes the 27th place,
  // so the shown text does not get wider than the longest one that fits.
  auto longer = make_from(">12 0 15 5 210 311 1 0 \"" + std::string(28, 'A') + "\"", true);
  EXPECT_EQ(view_of(*longer), view_line("210", "Data message", 43, std::string(26, 'A') + "\xAF"));
}

TEST_F(ParLines, CommitAndRevert) {
  // Each class: change the value through its value bytes, revert brings
  // the master value back, commit makes the new one the reference.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto p = make_from(c.full, true);
    const std::string before = line_of(*p, true);
    std::uint8_t *v = p->value_ptr();
    ASSERT_NE(v, nullptr);
    // Byte 0 of par_aad and par_oper_name is not part of the value, so revert would not restore
    // it. The change has to go to byte 1 there.
    std::size_t at = p->t() == t_aad || p->t() == t_oper_name ? 1 : 0;
    // Switching between two characters guarantees a change whatever the byte held before. Both are
    // digits, so they are also usable in the classes that store text.
    v[at] = v[at] == '7' ? '8' : '7';
    // The parameter came from a full line and is a master. Put into the set state first, it must
    // be marked as changed by revert, which the next check expects.
    p->set_state(st_set);
    p->revert();
    EXPECT_EQ(p->state(), st_set_changed);
    EXPECT_EQ(line_of(*p, true), before);
    // revert has put the old byte back, so the same switch makes the same change again, this time
    // without setting a state. The pointer taken before revert is still used, so revert must
    // restore the bytes in place.
    v[at] = v[at] == '7' ? '8' : '7';
    const std::string changed = line_of(*p, true);
    // After commit the changed value is the reference, and the revert that follows has to leave it
    // alone. If commit did nothing, revert would bring back the original line.
    p->commit();
    p->revert();
    EXPECT_EQ(line_of(*p, true), changed);
  }
}

TEST_F(ParLines, AssignFullCopiesEverythingValueOnlyTheValue) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // (An operator name beyond its maximum is cut by assign: tested below.)
    if (std::string(c.name) == "par_oper_name too long") continue;
    auto src = make_from(c.full, true);
    auto full = new_parameter(src->t());
    // The target starts empty and must be of the same class as the source, hence new_parameter
    // with the type of the source. With false, number, title, e, i and bounds are copied along
    // with the value.
    ASSERT_TRUE(assign_parameter(*full, *src, false));
    EXPECT_EQ(line_of(*full, true), c.full);
    EXPECT_FALSE(parameters_differ(*src, *full));

    auto part = new_parameter(src->t());
    ASSERT_TRUE(assign_parameter(*part, *src, true));
    EXPECT_EQ(part->num(), 0);
    // e is copied even when only the value is asked for, because it says whether that value is
    // present at all. The number is not, and stays 0.
    EXPECT_EQ(part->e(), src->e());
    // Type, number and e take the first 10 characters and a blank follows, so the comparison
    // starts with the value column at index 11. The numbers before it differ, being 0 on one side.
    EXPECT_EQ(line_of(*part, false).substr(11), std::string(c.short_line).substr(11));
  }
  auto byte = new_parameter(t_byte);
  auto word = new_parameter(t_word);
  // Objects of different classes are refused instead of converted. The comparison below gives
  // false for them too, so false means "no difference found" and not "equal"; callers have to
  // match the types themselves.
  EXPECT_FALSE(assign_parameter(*byte, *word, false));
  EXPECT_FALSE(parameters_differ(*byte, *word));
}

TEST_F(ParLines, OperNameAssignCutsAtTheMaximum) {
  auto src = make_from(">18  0 20  1 260 316  1   0  10 \"OPERATOR ONE\"", true);
  EXPECT_TRUE(src->out_of_range());
  par_oper_name copy;
  // The source still holds all 12 characters, as reading a line does not apply its maximum of 10.
  // assign does: the copy keeps "OPERATOR O", takes over the maximum, and is therefore back in
  // range.
  copy.assign(static_cast<par_oper_name &>(*src), false);
  EXPECT_STREQ(copy.name(), "OPERATOR O");
  EXPECT_EQ(copy.max_len(), 10);
  EXPECT_FALSE(copy.out_of_range());
  EXPECT_EQ(copy.value_ptr()[0], 0);  // the spare byte
}

TEST_F(ParLines, BytesOutsideTheValueAreLeftAlone) {
  // par_aad's key byte: no part of the comparison, revert or assign.
  auto a = make_from("> 8  0 11  6 160 307  1   0   2  1000", true);
  auto b = make_from("> 8  0 11  6 160 307  1   0   2  1000", true);
  // Two different key bytes over equal values: a comparison over all value bytes would report a
  // difference here.
  a->value_ptr()[0] = 0x11;
  b->value_ptr()[0] = 0x22;
  EXPECT_FALSE(parameters_differ(*a, *b));
  // Byte 1 is the first byte of the value. Changing it and reverting shows that revert restores 2
  // there while passing over the 0x11 before it.
  a->value_ptr()[1] = 3;
  a->revert();
  EXPECT_EQ(a->value_ptr()[0], 0x11);
  EXPECT_EQ(a->value_ptr()[1], 2);
  ASSERT_TRUE(assign_parameter(*a, *b, false));
  EXPECT_EQ(a->value_ptr()[0], 0x11);
  // par_secur's spare byte: assign leaves it 0 whatever the source holds.
  auto src = make_from("> 5  0  2  4 140 304  0   7   1  15 004660", true);
  src->value_ptr()[2] = 9;
  auto dst = new_parameter(t_secur);
  ASSERT_TRUE(assign_parameter(*dst, *src, true));
  EXPECT_EQ(dst->value_ptr()[2], 0);
  // The code begins at offset 3, directly behind the spare byte, so this check shows that clearing
  // the spare byte did not shift or damage its neighbour.
  EXPECT_EQ(get32(dst->value_ptr() + 3), 4660u);
}

TEST_F(ParLines, EqualityTests) {
  // The second parameter stands for the radio's side, and the order matters: an operator name that
  // is missing in the first and present in the second differs, the reverse does not. Classes also
  // treat bit 0 of e differently. par_byte, short_code and data_txt ignore it, while par_word,
  // par_dword and the number classes compare values only if present, so two absent values with
  // different contents are equal.
  struct {
    const char *a;
    const char *b;
    bool differ;
  } pairs[] = {
      {"> 1 100 1 5", "> 1 100 0 5", false},  // par_byte: only the value counts
      {"> 1 100 1 5", "> 1 100 1 6", true},
      {"> 3 120 0 5", "> 3 120 0 6", false},  // both not present
      {"> 3 120 1 5", "> 3 120 0 5", true},
      {"> 3 120 1 5", "> 3 120 1 6", true},
      {">16 240 0 5", ">16 240 0 6", false},
      {">16 240 1 5", ">16 240 1 6", true},
      {"> 4 130 1 12 345", "> 4 130 1 12 346", true},
      {"> 4 130 0 12 345", "> 4 130 0 13 346", false},
      {"> 5 140 1 1 2 3", "> 5 140 0 4 5 6", false},  // never
      {"> 6 150 1 1 2", "> 6 150 1 1 3", true},
      {"> 6 150 0 1 2", "> 6 150 0 1 3", false},
      {"> 7 155 1 1 0", "> 7 155 1 1 1", true},
      {"> 8 160 1 1 2", "> 8 160 1 1 3", true},
      {"> 8 160 1 1 2", "> 8 160 0 1 2", true},
      {">13 220 1 12", ">13 220 1 13", true},
      {">13 220 0 12", ">13 220 0 13", false},
      {">10 5 1 \"A\" \"1\"", ">10 5 0 \"A\" \"1\"", false},
      {">10 5 1 \"A\" \"1\"", ">10 5 1 \"B\" \"1\"", true},
      {">10 5 1 \"A\" \"1\"", ">10 5 1 \"A\" \"2\"", true},
      {">11 200 1 \"A\"", ">11 200 1 \"B\"", true},
      {">12 210 1 \"A\"", ">12 210 0 \"A\"", false},
      {">14 230 1 1 2 3 4", ">14 230 1 1 2 3 5", true},
      {">14 230 0 1 2 3 4", ">14 230 0 1 2 3 5", false},
      {">17 250 1 \"1\"", ">17 250 1 \"2\"", true},
      {">17 250 0 \"1\"", ">17 250 0 \"2\"", false},
      {">18 260 1 \"A\"", ">18 260 1 \"B\"", true},
      {">18 260 0 \"A\"", ">18 260 1 \"A\"", true},  // not present here, present in the radio
      {">18 260 0 \"A\"", ">18 260 0 \"B\"", false},
      {">18 260 1 \"A\"", ">18 260 0 \"A\"", false},
  };
  for (auto &pr : pairs) {
    auto a = make_from(pr.a, false);
    auto b = make_from(pr.b, false);
    EXPECT_EQ(parameters_differ(*a, *b), pr.differ) << pr.a << " / " << pr.b;
  }
}

}  // namespace
