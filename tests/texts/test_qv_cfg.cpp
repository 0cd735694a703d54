// qv_cfg: reading QUOR.CFG with its fallbacks, the exact written form, and
// writes that fail.
#include "texts/qv_cfg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

// A configuration file from its ten lines (each given without its newline).
std::string cfg_file(const std::string &page = "60", const std::string &width = "75",
                     const std::string &texts = "!\n!\nLPT1!") {
  // The first five lines are fixed: options 1, 1 and 2, then the ten reserved numbers 1 to 10 over
  // two lines. Page and width go in as raw text, so a test can pass words that are no numbers, and
  // `texts` holds the last three lines with the newlines between them.
  return "1\n1\n2\n1  2  3  4  5  6  7  8  \n9  10\n" + page + "\n" + width + "\n" + texts + "\n";
}

// One `cfg` lives through all reads of a test, so a field set beforehand or by an earlier read
// shows whether the next read replaces it or leaves it alone.
struct cfg_in_dir {
  temp_dir dir;
  qv_cfg cfg;
  cfg_in_dir() { cfg.set_prog_dir(dir.path()); }
  int read(const std::string &content) {
    dir.put("QUOR.CFG", content);
    return cfg.read("QUOR.CFG");
  }
};

}  // namespace

TEST(QvCfg, Defaults) {
  qv_cfg c;
  EXPECT_EQ(c.screen_opt(), 0);
  EXPECT_EQ(c.port_opt(), 0);
  EXPECT_EQ(c.lang_opt(), 0);
  EXPECT_EQ(c.prog_dir(), "/");
  EXPECT_EQ(c.lines_per_page(), 60);
  EXPECT_EQ(c.chars_per_line(), 75);
  EXPECT_EQ(c.prn_start(), "");
  EXPECT_EQ(c.prn_end(), "");
  EXPECT_EQ(c.prn_device(), "LPT1");
}

TEST(QvCfg, ReadsEveryField) {
  cfg_in_dir t;
  // The closing "!" ends each text and is not part of its value. The backslash sequences come back
  // as the characters they are written with, not turned into control codes.
  ASSERT_EQ(t.read(cfg_file("66", "132", "\\E(s12H!\n\\EE!\n/tmp/list.txt!")), 0);
  EXPECT_EQ(t.cfg.screen_opt(), 1);
  EXPECT_EQ(t.cfg.port_opt(), 1);
  EXPECT_EQ(t.cfg.lang_opt(), 2);
  const std::array<std::int16_t, 10> res = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(t.cfg.reserved(), res);
  EXPECT_EQ(t.cfg.lines_per_page(), 66);
  EXPECT_EQ(t.cfg.chars_per_line(), 132);
  EXPECT_EQ(t.cfg.prn_start(), "\\E(s12H");
  EXPECT_EQ(t.cfg.prn_end(), "\\EE");
  EXPECT_EQ(t.cfg.prn_device(), "/tmp/list.txt");
  EXPECT_EQ(t.cfg.prog_dir(), t.dir.path());
}

TEST(QvCfg, LineBreaksCarryNoMeaningAndCrLfIsFine) {
  cfg_in_dir t;
  // Words count by position alone: three options, ten reserved numbers, page 100 and width 200,
  // then the three texts.
  ASSERT_EQ(t.read("2 0 3 1 2 3 4 5 6 7 8 9 10 100 200 a! b! LPT2!"), 0);
  EXPECT_EQ(t.cfg.screen_opt(), 2);
  EXPECT_EQ(t.cfg.lang_opt(), 3);
  EXPECT_EQ(t.cfg.lines_per_page(), 100);
  EXPECT_EQ(t.cfg.prn_device(), "LPT2");
  ASSERT_EQ(t.read("0\r\n1\r\n1\r\n0  0  0  0  0  0  0  0  \r\n0  0\r\n50\r\n60\r\n!\r\n!\r\nPRN!\r\n"), 0);
  EXPECT_EQ(t.cfg.port_opt(), 1);
  EXPECT_EQ(t.cfg.lines_per_page(), 50);
  EXPECT_EQ(t.cfg.chars_per_line(), 60);
  EXPECT_EQ(t.cfg.prn_device(), "PRN");
}

TEST(QvCfg, MissingFileLeavesEveryFieldAsItWas) {
  temp_dir d;
  qv_cfg c;
  c.set_prog_dir(d.path());
  c.set_screen_opt(2);
  c.set_lines_per_page(33);
  c.set_prn_device("LPT3");
  // Unlike an empty file, which resets the page numbers to 60 and 75, a missing one must not touch
  // even those: 33 stays.
  EXPECT_EQ(c.read("QUOR.CFG"), 1);
  EXPECT_EQ(c.screen_opt(), 2);
  EXPECT_EQ(c.lines_per_page(), 33);
  EXPECT_EQ(c.prn_device(), "LPT3");
}

TEST(QvCfg, FileIsFoundInAnyCase) {
  cfg_in_dir t;
  // Page 40 differs from the default 60, so the check below proves that this file was really read.
  t.dir.put("quor.cfg", cfg_file("40"));
  ASSERT_EQ(t.cfg.read("QUOR.CFG"), 0);
  EXPECT_EQ(t.cfg.lines_per_page(), 40);
}

TEST(QvCfg, PageNumbersFallBack) {
  // Lines are kept from 20 to 250 and characters from 50 to 250, both ends included; outside that
  // they become 60 and 75. Leading digits are enough ("55x" gives 55), but a word that starts with
  // a letter falls back.
  struct {
    const char *page, *width;
    int lines, chars;
  } cases[] = {
      {"300", "49", 60, 75},      {"250", "250", 250, 250},
      {"20", "50", 20, 50},       {"19", "251", 60, 75},
      {"0", "0", 60, 75},         {"-40", "-60", 60, 75},
      {"abc", "x75", 60, 75},     {"55x", "80cols", 55, 80},
      {"+30", "+70", 30, 70},     {"99999999999999999999999", "-99999999999999999999999", 60, 75},
      {"65596", "65616", 60, 75},  // would be 60 and 80 if cut to 16 bits
  };
  for (const auto &c : cases) {
    // A fresh configuration for each case, so that no value left by the case before can pass for a
    // fallback.
    cfg_in_dir t;
    ASSERT_EQ(t.read(cfg_file(c.page, c.width)), 0);
    EXPECT_EQ(t.cfg.lines_per_page(), c.lines) << c.page;
    EXPECT_EQ(t.cfg.chars_per_line(), c.chars) << c.width;
  }
}

TEST(QvCfg, FileEndingAfterLineFive) {
  const std::string five = "1\n1\n1\n1  2  3  4  5  6  7  8  \n9  10\n";
  {
    cfg_in_dir t;
    ASSERT_EQ(t.read(five), 0);
    EXPECT_EQ(t.cfg.screen_opt(), 1);
    EXPECT_EQ(t.cfg.reserved()[9], 10);
    EXPECT_EQ(t.cfg.lines_per_page(), 60);
    EXPECT_EQ(t.cfg.chars_per_line(), 75);
    EXPECT_EQ(t.cfg.prn_start(), "");
    EXPECT_EQ(t.cfg.prn_end(), "");
    EXPECT_EQ(t.cfg.prn_device(), "LPT1");
  }
  {
    cfg_in_dir t;
    // 100 is a valid page length, yet the short file resets it to 60, while the three texts below
    // keep what was set. Page numbers missing from the file fall back to the default, missing
    // texts to the present value.
    t.cfg.set_lines_per_page(100);
    t.cfg.set_prn_start("ESC");
    t.cfg.set_prn_end("FF");
    t.cfg.set_prn_device("LPT2");
    ASSERT_EQ(t.read(five), 0);
    EXPECT_EQ(t.cfg.lines_per_page(), 60);
    EXPECT_EQ(t.cfg.prn_start(), "ESC");
    EXPECT_EQ(t.cfg.prn_end(), "FF");
    EXPECT_EQ(t.cfg.prn_device(), "LPT2");
  }
  {
    // Ending after the first text: only the later two stay.
    cfg_in_dir t;
    t.cfg.set_prn_end("FF");
    ASSERT_EQ(t.read(five + "70\n80\nSTART!\n"), 0);
    EXPECT_EQ(t.cfg.prn_start(), "START");
    EXPECT_EQ(t.cfg.prn_end(), "FF");
    EXPECT_EQ(t.cfg.prn_device(), "LPT1");
  }
  {
    // An empty file changes only the page numbers.
    cfg_in_dir t;
    t.cfg.set_lang_opt(3);
    ASSERT_EQ(t.read(""), 0);
    EXPECT_EQ(t.cfg.lang_opt(), 3);
    EXPECT_EQ(t.cfg.lines_per_page(), 60);
  }
}

TEST(QvCfg, OptionIndicesOutOfRangeSelectNoneAndNonNumbersKeepTheField) {
  cfg_in_dir t;
  t.cfg.set_port_opt(1);
  // Port 1 is set first because the default 0 could not show that "COM" left the field alone. An
  // index too high (3 of 3 screen modes) and one too low (-1) both end as the option count.
  ASSERT_EQ(t.read("3\nCOM\n-1\n1  2  3  4  5  6  7  8  \n9  10\n60\n75\n!\n!\nLPT1!\n"), 0);
  EXPECT_EQ(t.cfg.screen_opt(), 3);  // the option count: none selected
  EXPECT_EQ(t.cfg.port_opt(), 1);    // "COM" is no number: left as it was
  EXPECT_EQ(t.cfg.lang_opt(), 4);
  // The word without a number still takes its place: the rest stays aligned.
  EXPECT_EQ(t.cfg.reserved()[0], 1);
  EXPECT_EQ(t.cfg.lines_per_page(), 60);
  EXPECT_EQ(t.cfg.prn_device(), "LPT1");

  // This read builds on the one above: the kept 1 and 9 are its values. An option too big for any
  // integer field still counts as out of range and selects none, whereas a reserved number beyond
  // 32767 is ignored.
  ASSERT_EQ(t.read("99999999999 0 0 x 2 3 4 5 6 7 8 40000 -10 60 75 ! ! LPT1!"), 0);
  EXPECT_EQ(t.cfg.screen_opt(), 3);
  EXPECT_EQ(t.cfg.reserved()[0], 1);  // kept: not a number
  EXPECT_EQ(t.cfg.reserved()[8], 9);  // kept: beyond 16 bits
  EXPECT_EQ(t.cfg.reserved()[9], -10);
}

TEST(QvCfg, Texts) {
  cfg_in_dir t;
  t.cfg.set_prn_start("old");
  // A lone "!" is a text that is present but empty, so it replaces "old" and even the default
  // LPT1, where a file that ends early would leave both.
  ASSERT_EQ(t.read(cfg_file("60", "75", "!\n!\n!")), 0);
  EXPECT_EQ(t.cfg.prn_start(), "");
  EXPECT_EQ(t.cfg.prn_end(), "");
  EXPECT_EQ(t.cfg.prn_device(), "");

  ASSERT_EQ(t.read(cfg_file("60", "75", "a!!\nno-bang\nLPT2!")), 0);
  EXPECT_EQ(t.cfg.prn_start(), "a!");  // only the final "!" goes
  EXPECT_EQ(t.cfg.prn_end(), "no-bang");
  EXPECT_EQ(t.cfg.prn_device(), "LPT2");

  // A text with a blank: its second word shifts into the next field.
  ASSERT_EQ(t.read(cfg_file("60", "75", "two words!\nEND!\nLPT1!")), 0);
  // The words are "two", "words!", "END!" and "LPT1!"; three fields take the first three, and the
  // fourth is not read into any.
  EXPECT_EQ(t.cfg.prn_start(), "two");
  EXPECT_EQ(t.cfg.prn_end(), "words");
  EXPECT_EQ(t.cfg.prn_device(), "END");
}

TEST(QvCfg, OverlongWordsAreCut) {
  cfg_in_dir t;
  const std::string s40(40, 's'), e36(36, 'e'), d90(90, 'd');
  ASSERT_EQ(t.read(cfg_file("60", "75", s40 + "!\n" + e36 + "\n" + d90 + "!")), 0);
  EXPECT_EQ(t.cfg.prn_start(), std::string(35, 's'));
  EXPECT_EQ(t.cfg.prn_end(), std::string(35, 'e'));
  EXPECT_EQ(t.cfg.prn_device(), std::string(80, 'd'));

  // The setters cut to the same 35, 35 and 80 characters as the reader.
  qv_cfg c;
  c.set_prn_start(s40);
  c.set_prn_end(e36);
  c.set_prn_device(d90);
  EXPECT_EQ(c.prn_start().size(), 35u);
  EXPECT_EQ(c.prn_end().size(), 35u);
  EXPECT_EQ(c.prn_device().size(), 80u);
}

TEST(QvCfg, WritesTheExactForm) {
  temp_dir d;
  qv_cfg c;
  c.set_prog_dir(d.path());
  c.set_screen_opt(2);
  c.set_port_opt(1);
  c.set_lang_opt(7);  // none selected: written as the option count
  c.set_lines_per_page(66);
  c.set_chars_per_line(132);
  c.set_prn_start("\\027E");
  c.set_prn_device("/tmp/out.lst");
  ASSERT_EQ(c.write("QUOR.CFG"), 0);
  // Compared byte for byte: each of the first eight reserved numbers is followed by two blanks,
  // the eighth too, but the tenth by none. The end text was not set and is written as a lone "!".
  EXPECT_EQ(d.get("QUOR.CFG"),
            "2\n1\n4\n0  0  0  0  0  0  0  0  \n0  0\n66\n132\n\\027E!\n!\n/tmp/out.lst!\n");
}

TEST(QvCfg, WriteThenReadKeepsEverything) {
  cfg_in_dir t;
  // Holds both ends of the 16-bit range, and "S!!", which is read as "S!" and must get its closing
  // "!" back.
  const std::string file =
      "0\n1\n3\n-32768  32767  0  -1  12  -300  7  8  \n1000  -2\n22\n51\nS!!\nE!\nLPT2!\n";
  ASSERT_EQ(t.read(file), 0);
  const std::array<std::int16_t, 10> res = {-32768, 32767, 0, -1, 12, -300, 7, 8, 1000, -2};
  EXPECT_EQ(t.cfg.reserved(), res);
  ASSERT_EQ(t.cfg.write("QUOR.CFG"), 0);
  EXPECT_EQ(t.dir.get("QUOR.CFG"), file);

  qv_cfg back;
  back.set_prog_dir(t.dir.path());
  ASSERT_EQ(back.read("QUOR.CFG"), 0);
  EXPECT_EQ(back.reserved(), res);
  EXPECT_EQ(back.prn_start(), "S!");
  EXPECT_EQ(back.prn_device(), "LPT2");
}

TEST(QvCfg, AFullLengthTextEndingInBangSurvivesAWriteAndRead) {
  cfg_in_dir t;
  // The text fills all 35 characters, so the file holds 36 with the closing "!". The reader has to
  // drop that one before it cuts: cutting to 35 first would leave the text's own "!" at the end,
  // and dropping it would lose a character.
  const std::string start = std::string(34, 'x') + "!";
  t.cfg.set_prn_start(start);
  ASSERT_EQ(t.cfg.write("QUOR.CFG"), 0);
  qv_cfg back;
  back.set_prog_dir(t.dir.path());
  ASSERT_EQ(back.read("QUOR.CFG"), 0);
  EXPECT_EQ(back.prn_start(), start);
}

TEST(QvCfg, AFailedWriteReturnsOneAndKeepsTheOldFile) {
  {
    temp_dir d;
    // A directory that already has the file's name makes the write fail.
    std::filesystem::create_directory(d / "QUOR.CFG");
    qv_cfg c;
    c.set_prog_dir(d.path());
    EXPECT_EQ(c.write("QUOR.CFG"), 1);
    c.set_prog_dir(d / "missing/");
    EXPECT_EQ(c.write("QUOR.CFG"), 1);
  }
  {
    cfg_in_dir t;
    const std::string old = cfg_file("44");
    t.dir.put("QUOR.CFG", old);
    // The device alone is 80 characters, so the new content cannot fit the 40-byte limit. The old
    // file is put in place before the limit applies.
    t.cfg.set_prn_device(std::string(80, 'p'));
    // The file may not grow past 40 bytes: the write stops part-way.
    EXPECT_EQ(run_with_file_limit(40, [&] { return t.cfg.write("QUOR.CFG"); }), 1);
    EXPECT_EQ(t.dir.get("QUOR.CFG"), old);
    // Nothing but the old file may remain, so a failed write leaves no partial file beside it.
    EXPECT_EQ(t.dir.count(), 1);
  }
}

TEST(QvCfg, ShippedFileChoosesColourCom1EnglishAndLpt1) {
  qv_cfg c;
  c.set_prog_dir(QUOR_DATA_DIR);
  ASSERT_EQ(c.read("QUOR.CFG"), 0);
  EXPECT_EQ(c.screen_opt(), 1);
  EXPECT_EQ(c.port_opt(), 0);
  EXPECT_EQ(c.lang_opt(), 0);
  EXPECT_EQ(c.lines_per_page(), 60);
  EXPECT_EQ(c.chars_per_line(), 75);
  EXPECT_EQ(c.prn_start(), "");
  EXPECT_EQ(c.prn_end(), "");
  EXPECT_EQ(c.prn_device(), "LPT1");

  // It is exactly what a write of those settings produces.
  temp_dir d;
  // Moves to the temporary directory before writing, or the write would go to the shipped file
  // itself.
  c.set_prog_dir(d.path());
  ASSERT_EQ(c.write("QUOR.CFG"), 0);
  std::ifstream shipped(std::string(QUOR_DATA_DIR) + "QUOR.CFG", std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string want((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  EXPECT_EQ(d.get("QUOR.CFG"), want);
}
