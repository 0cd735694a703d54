// Tests of the bounded text buffer qv_str: writing, reading and its limits.
#include "screen/qv_str.h"

#include <gtest/gtest.h>

#include <string>

// Drives a text buffer whose single cursor, count(), serves both writing and reading: appends
// write at it and end the text there, readers move it forward. assign leaves the cursor at the
// start, so a line can be parsed straight away with skip_sep, read_num and read_quoted, while
// adding to it needs to_end first. The flag reports that skip_sep ran into the end of the text or
// that read_num found no number.
TEST(qv_str, starts_empty_with_blank_fill) {
  qv_str s(20);
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.flag(), 0);
  EXPECT_EQ(s.fill(), ' ');
  EXPECT_EQ(s.capacity(), 20);
}

TEST(qv_str, append_char_stops_one_short_of_capacity) {
  qv_str s(5);
  for (char c : std::string("abcdefg")) s.append_char(c);
  EXPECT_STREQ(s.text(), "abcd");
  EXPECT_EQ(s.count(), 4);
  EXPECT_EQ(s.length(), 4);
}

TEST(qv_str, append_num_pads_before_the_sign) {
  struct row {
    std::int32_t v;
    int width;
    char fill;
    const char *want;
  };
  // The fill goes in front of the finished number, sign included: -5 is two characters, so width 4
  // puts two zeros before the minus. The lowest value is written as a subtraction because
  // 2147483648 does not fit an int before it is negated.
  const row rows[] = {
      {-5, 4, '0', "00-5"},
      {42, 5, ' ', "   42"},
      {12345, 3, ' ', "12345"},  // wider than the field: not cut
      {0, 1, ' ', "0"},
      {0, 0, ' ', "0"},
      {-2147483647 - 1, 0, ' ', "-2147483648"},
      {2147483647, 12, '*', "**2147483647"},
  };
  for (const row &r : rows) {
    qv_str s(40);
    s.set_fill(r.fill);
    s.append_num(r.v, r.width);
    EXPECT_STREQ(s.text(), r.want) << r.v << " width " << r.width;
  }
}

TEST(qv_str, append_num_is_cut_by_the_capacity) {
  qv_str s(4);
  s.append_num(123456, 0);
  EXPECT_STREQ(s.text(), "123");
}

TEST(qv_str, clear_rewind_and_overwrite) {
  qv_str s(20);
  s.assign("hello");
  s.rewind();
  s.append_char('J');
  // Writing at the cursor terminates the text there.
  EXPECT_STREQ(s.text(), "J");
  s.assign("abc");
  s.to_end();
  EXPECT_EQ(s.count(), 3);
  s.append_char('d');
  EXPECT_STREQ(s.text(), "abcd");
  s.clear();
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.count(), 0);
}

TEST(qv_str, to_end_rewinds_a_full_buffer) {
  qv_str s(4);
  s.assign("abcd");  // exactly the capacity
  // With all four positions in use the cursor goes to 0, not behind the last character, so an
  // append made next would overwrite the text from its start.
  s.to_end();
  EXPECT_EQ(s.count(), 0);
  s.assign("abc");
  s.to_end();
  EXPECT_EQ(s.count(), 3);
}

TEST(qv_str, assign_cuts_at_capacity) {
  qv_str s(3);
  s.assign("abcdef");
  // assign uses the whole capacity, whereas append_char and append_num stop one character short of
  // it.
  EXPECT_STREQ(s.text(), "abc");
  EXPECT_EQ(s.length(), 3);
}

TEST(qv_str, next_char_stops_at_the_end_of_the_text) {
  qv_str s(10);
  s.assign("xy");
  // Stale bytes behind the terminator must never be read.
  s.text()[3] = 'Z';
  EXPECT_EQ(s.next_char(), 'x');
  EXPECT_EQ(s.next_char(), 'y');
  // The end is not consumed: the cursor stays at 2 however often it is read. A reader that stepped
  // over the terminator would reach the Z on the following call.
  EXPECT_EQ(s.next_char(), 0);
  EXPECT_EQ(s.next_char(), 0);
  EXPECT_EQ(s.count(), 2);
}

TEST(qv_str, skip_sep_passes_blanks_and_commas_and_flags_the_end) {
  qv_str s(20);
  s.assign(" ,, x");
  s.skip_sep();
  EXPECT_EQ(s.count(), 4);
  EXPECT_EQ(s.flag(), 0);
  EXPECT_EQ(s.next_char(), 'x');
  s.skip_sep();
  EXPECT_EQ(s.flag(), 1);
  s.clear_flag();
  EXPECT_EQ(s.flag(), 0);
}

TEST(qv_str, a_tab_is_a_blank_to_every_reader) {
  qv_str s(40);
  s.assign("\t,\t7\t\"AB\tC\"\t \t9");
  s.skip_sep();
  EXPECT_EQ(s.count(), 3);
  EXPECT_EQ(s.read_num(0, 0, 99), 7);
  char out[10];
  // No skip_sep is needed before this call, since read_quoted passes the tab in front of the
  // opening quote itself.
  EXPECT_EQ(s.read_quoted(out, sizeof out), 0);
  EXPECT_STREQ(out, "AB\tC") << "inside the quotes a tab is part of the text";
  s.skip_sep();
  EXPECT_EQ(s.read_num(0, 0, 99), 9);
  s.skip_sep();
  EXPECT_EQ(s.flag(), 1);
}

TEST(qv_str, read_num_cases) {
  struct row {
    const char *text;
    std::int32_t def, lo, hi;
    std::int32_t want;
    int count_after;
    int flag;
  };
  // The flag marks a missing number only. A number outside lo to hi also gives the default, but
  // the cursor moves past it and the flag stays 0, so "500 1" leaves the cursor at 3, ready for
  // the next field. The twenty nines show that a value too big for 32 bits is refused even when
  // the bounds span the full range.
  const row rows[] = {
      {"123,4", -1, 0, 1000, 123, 3, 0},
      {"  -17 x", 0, -100, 100, -17, 5, 0},
      {"+8", 0, 0, 10, 8, 2, 0},
      {"abc", 7, 0, 10, 7, 0, 1},  // no digits: default, cursor stays
      {"-", 7, -10, 10, 7, 0, 1},  // a sign alone is no number
      {"", 9, 0, 10, 9, 0, 1},
      {"500 1", 5, 0, 255, 5, 3, 0},  // out of bounds: default, past it
      {"-1", 5, 0, 255, 5, 2, 0},
      {"99999999999999999999", 3, -2147483647 - 1, 2147483647, 3, 20, 0},
      {"2147483647", 0, -2147483647 - 1, 2147483647, 2147483647, 10, 0},
      {"-2147483648", 0, -2147483647 - 1, 2147483647, -2147483647 - 1, 11, 0},
  };
  for (const row &r : rows) {
    qv_str s(40);
    s.assign(r.text);
    EXPECT_EQ(s.read_num(r.def, r.lo, r.hi), r.want) << '"' << r.text << '"';
    EXPECT_EQ(s.count(), r.count_after) << '"' << r.text << '"';
    EXPECT_EQ(s.flag(), r.flag) << '"' << r.text << '"';
  }
}

TEST(qv_str, reads_a_parameter_like_line) {
  qv_str s(100);
  s.assign("3, 12, 400 \"Channel name\" 7");
  EXPECT_EQ(s.read_num(0, 0, 99), 3);
  s.skip_sep();
  EXPECT_EQ(s.read_num(0, 0, 99), 12);
  s.skip_sep();
  EXPECT_EQ(s.read_num(0, 0, 999), 400);
  char out[40];
  EXPECT_EQ(s.read_quoted(out, sizeof out), 0);
  EXPECT_STREQ(out, "Channel name");
  s.skip_sep();
  EXPECT_EQ(s.read_num(0, 0, 99), 7);
  // Reading the last number up to the end of the text does not raise the flag; a further skip_sep
  // would.
  EXPECT_EQ(s.flag(), 0);
}

TEST(qv_str, read_quoted_cases) {
  struct row {
    const char *text;
    int size;
    int result;
    const char *out;
    int count_after;
  };
  // size counts the terminator, so 4 keeps three characters and 1 keeps none. In the second row a
  // blank, a comma and a blank come before the quotes at 3 and 4, which puts the cursor at 5.
  const row rows[] = {
      {"\"abc\" x", 10, 0, "abc", 5},
      {" , \"\"", 10, 0, "", 5},
      {"\"abcdef\"z", 4, 0, "abc", 8},  // cut, cursor still past the quote
      {"\"abc", 10, 1, "abc", 4},       // no closing quote: what was read
      {"abc\"", 10, 1, "", 0},          // no opening quote
      {"", 10, 1, "", 0},
      {"\"abc\"", 1, 0, "", 5},
  };
  for (const row &r : rows) {
    qv_str s(40);
    s.assign(r.text);
    char out[16];
    // The filler holds no terminator, so the comparison works only if read_quoted ends the text
    // itself, in the failing rows too.
    std::fill(out, out + sizeof out, 'Q');
    EXPECT_EQ(s.read_quoted(out, r.size), r.result) << r.text;
    EXPECT_STREQ(out, r.out) << r.text;
    EXPECT_EQ(s.count(), r.count_after) << r.text;
  }
}

TEST(qv_str, zero_capacity_holds_nothing) {
  qv_str s(0);
  s.append_char('a');
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.next_char(), 0);
  char out[4] = "xx";
  EXPECT_EQ(s.read_quoted(out, 4), 1);
  EXPECT_STREQ(out, "");
  qv_str n(-3);
  EXPECT_EQ(n.capacity(), 0);
}
