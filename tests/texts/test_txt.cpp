// txt: the line rules of the language files, their character sets, the
// language index and the lifetime of the texts handed out.
#include "texts/txt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes null visible as a word of its own, so that a number without a definition can be told from
// one defined as empty. It also keeps null out of the std::string constructor, which must not be
// given one.
std::string text_of(const txt &t, int num) {
  const char *p = t.get(num);
  return p ? std::string(p) : std::string("<null>");
}

}  // namespace

// Valid numbers run from 0 to 999. Text 0 exists from the start as an empty string; the other
// numbers give null until a file defines them, and so do numbers outside the range.
TEST(Txt, FreshObjectHasOnlyTheEmptyTextZero) {
  txt t;
  ASSERT_NE(t.get(0), nullptr);
  EXPECT_STREQ(t.get(0), "");
  EXPECT_EQ(t.get(1), nullptr);
  EXPECT_EQ(t.get(999), nullptr);
  EXPECT_EQ(t.get(-1), nullptr);
  EXPECT_EQ(t.get(1000), nullptr);
  EXPECT_EQ(t.lang(), 0);
}

TEST(Txt, LineRules) {
  temp_dir d;
  d.put("QV_TXT.ENG",
        "! Comment line\n"
        "#5,abc\n"
        "#5,xyz\n"    // a later line replaces
        "#12,a#b#\n"  // '#' becomes a blank
        "#7,\n"       // empty, not null
        "#1000,too big\n"
        "#-1,negative\n"
        "!#3,commented out\n"
        "#4 no comma\n"
        " #8,not at the start\n"
        "#  9,leading blanks\n"
        "#+10,plus sign\n"
        "#11abc,digits then other\n"
        "#13,a,b,c\n"  // only the first ',' separates
        "#14,\ttab and trailing blank \n"
        "#999,last number\n"
        "\n"
        "#2,no final newline");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  // "<null>" marks a number that must stay undefined. Number 1 is listed to show that -1 does not
  // lose its sign, and 0 to show that the refused lines do not end up there.
  struct {
    int num;
    const char *text;
  } cases[] = {
      {5, "xyz"},
      {12, "a b "},
      {7, ""},
      {3, "<null>"},
      {4, "<null>"},
      {8, "<null>"},
      {9, "leading blanks"},
      {10, "plus sign"},
      {11, "digits then other"},
      {13, "a,b,c"},
      {14, "\ttab and trailing blank "},
      {999, "last number"},
      {2, "no final newline"},
      {1, "<null>"},
      {0, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(text_of(t, c.num), c.text) << c.num;
  EXPECT_EQ(t.get(1000), nullptr);
  EXPECT_EQ(t.get(-1), nullptr);
}

// Without digits after the '#' the number counts as 0, whether a comma or another character
// follows. Both lines define text 0, and the later one wins.
TEST(Txt, AnEmptyNumberDefinesTextZero) {
  temp_dir d;
  d.put("QV_TXT.ENG", "#,zero\n#x,also zero\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  EXPECT_STREQ(t.get(0), "also zero");
}

// Both numbers are equal to 5 modulo 2^64, one from above and one from below zero, so a conversion
// that wraps would show up as text 5.
TEST(Txt, HugeNumbersAreOutOfRange) {
  temp_dir d;
  // 2^64 + 5 would wrap to 5 in an unchecked conversion.
  d.put("QV_TXT.ENG", "#18446744073709551621,wrapped\n#-18446744073709551611,wrapped\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  EXPECT_EQ(t.get(5), nullptr);
}

// A line is cut at 199 characters, the number and the comma included: "#20," takes 4, which leaves
// 195 for the text. The part cut off begins with "#21," on purpose, since a reader that went on
// after the cut would take it for a new line.
TEST(Txt, LongLinesAreCutAndTheirRestIsNotALine) {
  temp_dir d;
  std::string line = "#20,";
  line += std::string(195, 'x');        // 199 characters so far
  line += "#21,rest of the long line";  // beyond the cut
  // This line is exactly 199 characters long and must survive whole. Text 23 after it shows that
  // the next line is not swallowed along with the line end.
  std::string exact = "#22," + std::string(195, 'y');
  d.put("QV_TXT.ENG", line + "\n" + exact + "\n#23,after\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  EXPECT_EQ(text_of(t, 20), std::string(195, 'x'));
  EXPECT_EQ(t.get(21), nullptr);
  EXPECT_EQ(text_of(t, 22), std::string(195, 'y'));
  EXPECT_EQ(text_of(t, 23), "after");
}

// The CR must not become part of a text, or text 2 would not be empty. Blanks before it stay:
// "three # " ends in three blanks, the middle one from the '#'.
TEST(Txt, CrLfLines) {
  temp_dir d;
  d.put("QV_TXT.ENG", "! comment\r\n#1,one\r\n#2,\r\n#3,three # \r\n#4,last\r\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  EXPECT_EQ(text_of(t, 1), "one");
  EXPECT_EQ(text_of(t, 2), "");
  EXPECT_EQ(text_of(t, 3), "three   ");
  EXPECT_EQ(text_of(t, 4), "last");
}

// The texts are held in code page 437, one byte for each character, so ä becomes 0x84. In the
// Swedish file 0x84 stands before a plain t, which is not valid UTF-8, and the bytes are kept as
// they are. The byte order mark has to go before the line rules apply, since otherwise the first
// '#' would not stand at the start of its line.
TEST(Txt, Utf8IsConvertedAndAnythingElseIsCodePage437) {
  temp_dir d;
  d.put("QV_TXT.FIN", "#1,Tyhjä\n#2,Å ö Ü ─\n#3,€\n");
  d.put("QV_TXT.SWE", "#1,S\x84tt\n#2,\x8F\x94\n");  // code page 437 bytes
  d.put("QV_TXT.GER",
        "\xEF\xBB\xBF#1,Gr\xC3\xBC\xC3\x9F"
        "e\n");  // with a byte order mark
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(1), 0);
  EXPECT_EQ(text_of(t, 1), "Tyhj\x84");
  EXPECT_EQ(text_of(t, 2), "\x8F \x94 \x9A \xC4");
  EXPECT_EQ(text_of(t, 3), "?");  // no twin in code page 437
  ASSERT_EQ(t.load(2), 0);
  EXPECT_EQ(text_of(t, 1), "S\x84tt");
  EXPECT_EQ(text_of(t, 2), "\x8F\x94");
  ASSERT_EQ(t.load(3), 0);
  // The string is split before the e because a hex escape takes in every hex digit that follows,
  // and e is one.
  EXPECT_EQ(text_of(t, 1),
            "Gr\x81\xE1"
            "e");
}

// The limit counts characters, not UTF-8 bytes: 195 of the 250 letters stay after "#30,". Counted
// in bytes, the cut would leave 97 letters and half of another.
TEST(Txt, LongUtf8LinesAreCutInCharacters) {
  temp_dir d;
  std::string line = "#30,";
  for (int i = 0; i < 250; ++i) line += "ä";  // two bytes each in UTF-8
  d.put("QV_TXT.ENG", line + "\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  EXPECT_EQ(text_of(t, 30), std::string(195, '\x84'));
}

// An index out of range goes to the nearest end: 4 and 5 load German, -1 loads English. lang()
// then reports the index really used, not the one asked for.
TEST(Txt, LanguageIndexChoosesTheFile) {
  temp_dir d;
  d.put("QV_TXT.ENG", "#1,English\n");
  d.put("QV_TXT.FIN", "#1,Suomi\n");
  d.put("QV_TXT.SWE", "#1,Svenska\n");
  d.put("QV_TXT.GER", "#1,Deutsch\n");
  struct {
    int index, stored;
    const char *text;
  } cases[] = {{0, 0, "English"}, {1, 1, "Suomi"},   {2, 2, "Svenska"}, {3, 3, "Deutsch"},
               {4, 3, "Deutsch"}, {5, 3, "Deutsch"}, {-1, 0, "English"}};
  for (const auto &c : cases) {
    // A new object for each case, so that a text left from the case before cannot pass for the one
    // just loaded.
    txt t;
    t.set_dir(d.path());
    ASSERT_EQ(t.load(c.index), 0) << c.index;
    EXPECT_EQ(t.lang(), c.stored) << c.index;
    EXPECT_EQ(text_of(t, 1), c.text) << c.index;
  }
  EXPECT_STREQ(txt::file_name(5), "QV_TXT.GER");
}

TEST(Txt, FileNameIsFoundInAnyCase) {
  temp_dir d;
  d.put("qv_txt.ger", "#1,lower case name\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(3), 0);
  EXPECT_EQ(text_of(t, 1), "lower case name");
}

// A failed load returns 1 and writes its message to stderr. The texts loaded before stay usable,
// so the program still has words to show.
TEST(Txt, MissingFileIsReportedAndTheTableStays) {
  temp_dir d;
  d.put("QV_TXT.ENG", "#1,kept\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  testing::internal::CaptureStderr();
  const int rc = t.load(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(err, "Text file not found \n\n");
  EXPECT_EQ(text_of(t, 1), "kept");
}

// Callers keep the bare pointers get returns, so a later load must not free or overwrite what they
// point to. A short and a long text are tried because std::string usually holds short ones inside
// the object and long ones on the heap.
TEST(Txt, TextsHandedOutStayValidWhenReplaced) {
  temp_dir d;
  d.put("QV_TXT.ENG", "#5,first\n#5,second\n#6,a text long enough to live on the heap, not inline\n");
  d.put("QV_TXT.FIN", "#5,third\n#6,x\n");
  txt t;
  t.set_dir(d.path());
  ASSERT_EQ(t.load(0), 0);
  const char *five = t.get(5);
  const char *six = t.get(6);
  ASSERT_EQ(t.load(1), 0);
  EXPECT_STREQ(t.get(5), "third");
  EXPECT_STREQ(five, "second");
  EXPECT_STREQ(six, "a text long enough to live on the heap, not inline");
}

// load returns 0 for any file it can read, even an empty one or random bytes. Whether the content
// is usable is a separate question, which holds_needed_texts answers after the load.
TEST(Txt, AFileWithoutTheNeededTextsIsNotALanguageFile) {
  std::string eng;
  // The directory and the name are joined without a separator, so QUOR_DATA_DIR has to end in one.
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QV_TXT.ENG", eng));
  std::string binary;
  // 131 is odd, so the sequence runs through all 256 byte values before it repeats. It is the same
  // on each run.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 131 % 256);
  std::string cr_only = eng;
  for (char &c : cr_only)
    if (c == '\n') c = '\r';
  struct {
    const char *name;
    std::string content;
    bool good;
  } cases[] = {
      {"the shipped file", eng, true}, {"its lines ended by CR alone", cr_only, true},
      {"an empty file", "", false},    {"comments only", "! quor screen texts\n! nothing else\n", false},
      {"random bytes", binary, false},
  };
  for (const auto &c : cases) {
    temp_dir d;
    d.put("QV_TXT.ENG", c.content);
    txt t;
    t.set_dir(d.path());
    ASSERT_EQ(t.load(0), 0) << c.name;
    EXPECT_EQ(t.holds_needed_texts(), c.good) << c.name;
  }
  // Each needed text alone missing is enough.
  for (const txt::range &r : txt::needed_texts) {
    // Both ends of a range belong to it.
    for (int n = r.first; n <= r.last; ++n) {
      // The line end in front and the comma behind make the match exact: a search for 5 finds
      // neither 15 nor 50.
      const std::string def = "\n#" + std::to_string(n) + ",";
      const std::size_t at = eng.find(def);
      ASSERT_NE(at, std::string::npos) << n;
      std::string without = eng;
      // at is the line end before the definition and stays. With at 10 and the next line end at
      // 20, the ten characters 11 to 20 go, so the line vanishes with its own line end and its
      // neighbours stay whole.
      without.erase(at + 1, eng.find('\n', at + 1) - at);
      temp_dir d;
      d.put("QV_TXT.ENG", without);
      txt t;
      t.set_dir(d.path());
      ASSERT_EQ(t.load(0), 0);
      EXPECT_FALSE(t.holds_needed_texts()) << "without text " << n;
    }
  }
}
