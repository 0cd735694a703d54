// The four shipped language files: every text number the program names
// (texts/text_numbers.h) and every number its master file refers to is
// defined in each of them and fits the place its screen gives it, and every
// file is clean UTF-8 whose characters all exist in code page 437.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/files.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

// The text numbers the program shows, with the most characters each may
// hold where it stands (counted after every "#" became a blank): a label
// ends before the next thing on its row with a blank between, and a button
// (its label plus a frame on each side) keeps a blank before the box's
// frame and before the next button. Every number the program names must lie
// in a row that is not spare; the rows also hold the numbers only the
// master file and the spare menu places use. To require another number, add
// one line.
struct required_text {
  int first, last;  // a range of numbers; first == last for a single one
  int max_len;
  bool spare;  // a reserved number no screen shows: may be empty
  const char *use;
};

constexpr required_text required_texts[] = {
    {10, 10, 28, false, "options box: screen group title, left of the column 30 fields"},
    {11, 13, 24, false, "options box: screen mode buttons, labels from column 5 to 28"},
    {14, 14, 28, false, "options box: printer heading"},
    {15, 16, 28, false, "options box: port and language group titles"},
    {20, 23, 24, false, "options box: language buttons, left of the OK button at column 33"},
    {30, 31, 24, false, "options box: serial port buttons"},
    {40, 40, 24, false, "options box: lines per page title, left of column 55"},
    {41, 41, 15, false, "options box: characters per line title at column 55 of 70"},
    {42, 44, 39, false, "options box: printer titles at column 30; 42 titles the print target"},
    {45, 45, 26, false, "file box: page per group check box, label from column 33 of 60"},
    {100, 147, 30, false, "master file: bit texts of its par_bit parameters (bit dialog)"},
    {198, 199, 47, false, "call number dialog: prefix and ident labels, left of the buttons"},
    {213, 214, 47, false, "AAD dialog: field labels"},
    {216, 219, 47, false, "selection table dialog: field labels"},
    {220, 221, 47, false, "channel dialog: field labels"},
    {225, 226, 47, false, "channel-with-flag dialog: field labels"},
    {290, 291, 47, false, "short code dialog: digits and name labels"},
    {300, 360, 31, false, "master file: parameter titles (print lines keep 31 characters)"},
    {400, 419, 100, false,
     "why a port or print destination cannot be used: two 74-column lines with the names"},
    {420, 421, 58, false, "load report: heading and closing line (box 60 wide)"},
    {422, 423, 40, false, "file box: closing message of a print stopped with Esc (4 x 40)"},
    {424, 426, 100, false,
     "more reasons of 400 to 419: a pipe nobody reads, no file or device, the own terminal"},
    {440, 442, 14, false, "commands without the screen: verb before the file name, progress line"},
    {443, 472, 110, false, "commands without the screen: messages on the error output"},
    {500, 501, 79, false, "help line 0, the two texts joined (checked together below)"},
    {502, 504, 79, false, "help lines 1 to 3: dialogs, file list, description editor"},
    {510, 520, 110, false, "commands without the screen: a set checked, a read saved whole or not at all"},
    {521, 521, 56, false, "load report row (box 60 wide) and commands: an empty set file"},
    {522, 523, 58, false, "read report of the transfer box: heading and closing line (box 60 wide)"},
    {524, 524, 30, false, "load report row: the parameters missing, after the count of lines"},
    {525, 527, 110, false, "commands without the screen: 510 to 512 for a count of one"},
    {528, 528, 30, false, "load report row: 524 for one parameter missing"},
    {530, 533, 52, false, "transfer box: the service log cannot be written, before or after (4 x 54)"},
    {534, 536, 110, false, "commands without the screen: more messages on the error output"},
    {540, 541, 58, false, "transfer box (4 x 62) and commands: the radio may be left in programming mode"},
    {542, 543, 110, false, "commands and the load report: set lines out of bounds or for another master"},
    {544, 544, 60, false, "the first line of the description of a set read with values out of bounds"},
    {545, 546, 72, false, "before F6: the set holds values out of bounds (a box of 76 columns)"},
    {550, 554, 110, false, "commands without a radio (ports, sets, diff): messages on the error output"},
    {555, 559, 110, false, "the identity table of --write and its ledger: messages on the error output"},
    {560, 567, 110, false, "the identity pool several stations share: messages on the error output"},
    {570, 589, 110, false, "the identity table of --write and its ledger: messages on the error output"},
    {590, 592, 110, false, "several ports at once: messages on the error output"},
    {593, 599, 110, false, "the identity table and its ledger: messages on the error output"},
    {600, 601, 8, false, "OK and Cancel buttons (label + 2 wide) at column 49 of the 60-column edit box"},
    {602, 602, 10, false, "confirming button of the transfer box and the file box"},
    {611, 621, 23, false, "set file check boxes, left of the option at column 29"},
    {630, 630, 18, false, "only-changed check box, label from column 33 of 52"},
    {631, 631, 58, false, "file box: title of the set name field"},
    {632, 632, 12, false, "radio word window: label before the value at column 13"},
    {633, 633, 11, false, "information box: label before the number at column 20"},
    {634, 634, 46, false, "transfer box: ask-on-refusal check box, label from column 5 of 52"},
    {650, 650, 15, false, "menu bar title at column 0, bar 15 wide"},
    {651, 651, 20, false, "menu bar title at column 15, bar 20 wide; view window title"},
    {652, 653, 15, false, "menu bar titles at columns 35 and 50; 653 titles the options box"},
    {654, 656, 15, true, "spare menu titles"},
    {657, 662, 23, false, "file menu items (box 23 wide); they title the file box"},
    {663, 664, 18, false, "options menu items (box 18 wide)"},
    {665, 669, 33, false, "radio menu items (box 33 wide); they title the transfer box"},
    {670, 689, 30, false, "parameter menu and its two second-level lists (boxes 30 wide)"},
    {690, 690, 30, true, "spare parameter menu item"},
    {691, 696, 30, false, "parameter menu: network items"},
    {697, 705, 30, true, "spare parameter menu items"},
    {706, 708, 30, false, "parameter menu items"},
    {710, 749, 50, false, "listing: description heading and group headings (page 50 wide)"},
    {750, 750, 58, false, "edit dialog title"},
    {754, 754, 60, false, "description editor title"},
    {768, 768, 43, false, "edit dialog: value present check box"},
    {800, 800, 38, false, "question box title (box 40 wide)"},
    {810, 811, 40, false, "answers of the question box, taken by their first letters"},
    {832, 847, 40, false, "two-line messages of 4 x 40 question boxes"},
    {850, 850, 58, false, "note box title"},
    {851, 854, 60, false, "progress windows of the transfers (4 x 60)"},
    {855, 855, 64, false, "description window heading (9 x 64)"},
    {856, 856, 62, false, "description window: no description, at column 2"},
    {857, 857, 44, false, "yes/no box: overwrite question at column 5 of 50"},
    {860, 865, 40, false, "two-line messages of 4 x 40 question boxes"},
    {871, 873, 60, false, "progress windows of the file box (4 x 60)"},
    {875, 875, 60, false, "progress window of printing"},
    {880, 881, 40, false, "file box: closing message"},
    {882, 882, 44, false, "yes/no box: quit question at column 5 of 50"},
    {883, 884, 7, false, "yes and no buttons (label + 2 wide), 10 columns apart"},
    {885, 885, 48, false, "yes/no and ask box title"},
    {886, 887, 12, false, "ask box: labels before the computer's and the radio's line"},
    {888, 888, 16, false, "ask box: question, left of the buttons at column 22"},
    {890, 893, 40, false, "two-line messages of 4 x 40 question boxes"},
    {894, 895, 54, false, "refusal message (4 x 54)"},
    {896, 896, 76, false, "ask box: refusal line at column 1 of 78"},
    {900, 900, 33, false, "information box heading (box 33 wide)"},
    {901, 901, 8, false, "information box: label before the version at column 15"},
    {999, 999, 60, false, "about box marker of the note box"},
};

constexpr int languages = 4;
const std::string data_dir = QUOR_DATA_DIR;
const std::string marker = "! Parameter titles and bit texts of the master file";

// The four files, each loaded once by the class the program uses.
const txt &loaded(int lang) {
  static std::array<txt, languages> texts;
  static std::array<bool, languages> done{};
  if (!done[lang]) {
    texts[lang].set_dir(data_dir);
    EXPECT_EQ(texts[lang].load(lang), 0) << txt::file_name(lang);
    done[lang] = true;
  }
  return texts[lang];
}

std::string raw_file(const std::string &dir, int lang) {
  std::string raw;
  EXPECT_TRUE(platform::files::read_file(dir + txt::file_name(lang), raw)) << dir << txt::file_name(lang);
  return raw;
}

std::size_t text_len(const txt &t, int num) {
  const char *s = t.get(num);
  return s ? std::strlen(s) : 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A loaded (code page 437) text in UTF-8, for failure messages.
std::string shown(const char *s) {
  std::string out = "\"";
  for (; s && *s; ++s) platform::cp437::append_utf8(static_cast<std::uint8_t>(*s), out);
  return out + "\"";
}

TEST(LanguageFiles, TableOfRequiredNumbersIsOrdered) {
  int previous = -1;
  for (const auto &r : required_texts) {
    EXPECT_LE(r.first, r.last) << r.use;
    EXPECT_GT(r.first, previous) << r.use << ": ranges overlap or are out of order";
    EXPECT_GE(r.first, 1) << r.use << ": text 0 is the fixed empty text";
    EXPECT_LE(r.last, 999) << r.use;
    previous = r.last;
  }
}

// Checks one line of a language file: UTF-8 whose characters all exist in
// code page 437 (none falls back to '?'), within the loader's line length,
// and either empty, a comment or a well-formed definition of a number not
// defined before.
void check_line(const std::string &where, std::string_view line, int no, std::map<long, int> &defined_on) {
  std::string pc;
  ASSERT_TRUE(platform::cp437::utf8_to_cp437(line, pc)) << where << ": not UTF-8";
  const auto questions = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
  EXPECT_EQ(questions(pc), questions(line)) << where << ": a character code page 437 lacks";
  EXPECT_LE(pc.size(), txt::max_line) << where << ": the loader cuts longer lines";
  for (unsigned char c : pc) EXPECT_GE(c, 0x20) << where << ": control character";
  if (line.empty() || line[0] == '!') return;
  EXPECT_NE(line.back(), ' ') << where << ": a trailing blank is written as \"#\"";
  ASSERT_EQ(line[0], '#') << where << ": neither a comment nor a definition";
  std::size_t i = 1;
  while (i < line.size() && is_digit(line[i])) ++i;
  ASSERT_TRUE(i > 1 && i < line.size() && line[i] == ',') << where << ": expected #number,text";
  const long num = std::stol(std::string(line.substr(1, i - 1)));
  EXPECT_TRUE(num >= 1 && num <= 999) << where << ": number " << num << " is never read";
  const auto [it, fresh] = defined_on.emplace(num, no);
  EXPECT_TRUE(fresh) << where << ": text " << num << " is already defined on line " << it->second;
}

TEST(LanguageFiles, LinesAreCleanUtf8WithCodePage437Twins) {
  for (int lang = 0; lang < languages; ++lang) {
    const std::string name = txt::file_name(lang);
    const std::string raw = raw_file(data_dir, lang);
    ASSERT_FALSE(raw.empty()) << name;
    EXPECT_EQ(raw.back(), '\n') << name << ": last line without a line end";
    platform::files::line_reader lines(raw);
    std::string_view line;
    std::map<long, int> defined_on;
    bool seen_marker = false;
    for (int no = 1; lines.next(line); ++no) {
      check_line(name + " line " + std::to_string(no), line, no, defined_on);
      if (line == marker) seen_marker = true;
    }
    EXPECT_TRUE(seen_marker) << name << ": the line \"" << marker << "\" is missing";
  }
}

TEST(LanguageFiles, EveryRequiredTextIsDefinedAndFits) {
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    for (const auto &r : required_texts) {
      for (int num = r.first; num <= r.last; ++num) {
        const char *s = t.get(num);
        ASSERT_NE(s, nullptr) << txt::file_name(lang) << ": text " << num << " (" << r.use << ")";
        if (!r.spare) {
          EXPECT_NE(*s, '\0') << txt::file_name(lang) << ": text " << num << " is empty";
        }
        EXPECT_LE(std::strlen(s), static_cast<std::size_t>(r.max_len))
            << txt::file_name(lang) << ": text " << num << " " << shown(s) << " is longer than " << r.max_len
            << " (" << r.use << ")";
      }
    }
    ASSERT_NE(t.get(0), nullptr);
    EXPECT_STREQ(t.get(0), "") << txt::file_name(lang) << ": text 0 is the fixed empty title";
  }
}

// The texts the program names, in every language: a name added to the
// program without its text in each file fails here.
TEST(LanguageFiles, EveryNamedTextIsDefined) {
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    for (const named_text &n : named_texts)
      for (int num = n.first; num <= n.last; ++num) {
        const char *s = t.get(num);
        ASSERT_NE(s, nullptr) << txt::file_name(lang) << ": text " << num << " (" << n.name << ")";
        if (num != txt_empty) {
          EXPECT_NE(*s, '\0') << txt::file_name(lang) << ": text " << num << " (" << n.name << ") is empty";
        }
      }
  }
}

// Every named number but the fixed empty text 0 has a row of the table
// above, which says how long its text may be.
TEST(LanguageFiles, EveryNamedTextHasARoom) {
  const auto room_of = [](int num) -> const required_text * {
    for (const auto &r : required_texts)
      if (num >= r.first && num <= r.last && !r.spare) return &r;
    return nullptr;
  };
  for (const named_text &n : named_texts)
    for (int num = std::max(n.first, 1); num <= n.last; ++num) {
      EXPECT_NE(room_of(num), nullptr) << n.name << " (" << num << ") has no row";
    }
}

// A translation that lacks a text, or a text only one language has, shows up
// as a number defined in some files and not in others.
TEST(LanguageFiles, AllFourDefineTheSameNumbers) {
  for (int lang = 1; lang < languages; ++lang)
    for (int num = 0; num < txt::max_texts; ++num)
      EXPECT_EQ(loaded(lang).get(num) != nullptr, loaded(0).get(num) != nullptr)
          << "text " << num << " in " << txt::file_name(lang) << " and " << txt::file_name(0);
}

// The question box upper-cases the key and compares it with the first
// characters of txt_answer_yes (answer 0) and txt_answer_no (answer 1); the
// questions that wait for that answer name the two letters.
TEST(LanguageFiles, QuestionAnswersUseDistinctCapitalLetters) {
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    const std::string name = txt::file_name(lang);
    const char *yes = t.get(txt_answer_yes);
    const char *no = t.get(txt_answer_no);
    ASSERT_TRUE(yes && no && *yes && *no) << name;
    EXPECT_TRUE(*yes >= 'A' && *yes <= 'Z') << name << ": 810 " << shown(yes);
    EXPECT_TRUE(*no >= 'A' && *no <= 'Z') << name << ": 811 " << shown(no);
    EXPECT_NE(std::toupper(static_cast<unsigned char>(*yes)), std::toupper(static_cast<unsigned char>(*no)))
        << name << ": 810 " << shown(yes) << " and 811 " << shown(no);
    const std::string hint = std::string("(") + *yes + "/" + *no + ")";
    for (int num : {txt_store_master_hint, txt_unsaved_changes_hint, txt_alignment_question_hint}) {
      const char *q = t.get(num);
      ASSERT_NE(q, nullptr) << name << ": " << num;
      EXPECT_NE(std::string_view(q).find(hint), std::string_view::npos)
          << name << ": question " << num << " " << shown(q) << " should name " << hint;
    }
  }
}

// The reasons name the device, the group, the file or the system's words
// through parameters; each translation keeps the same ones, and no others.
TEST(LanguageFiles, ReasonsKeepTheirParameters) {
  struct {
    int first, last;
    const char *params;  // the parameters each text holds
  } rows[] = {
      {400, 402, "1"}, {403, 403, "12"}, {404, 408, "1"},  {409, 413, ""}, {414, 414, "1"},
      {415, 415, ""},  {416, 418, "1"},  {419, 419, "12"}, {420, 423, ""}, {424, 426, "1"},
  };
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    for (const auto &r : rows)
      for (int num = r.first; num <= r.last; ++num) {
        const std::string_view s = t.get(num) ? t.get(num) : "";
        for (char k = '1'; k <= '9'; ++k) {
          const bool wanted = std::string_view(r.params).find(k) != std::string_view::npos;
          EXPECT_EQ(s.find(std::string("%") + k) != std::string_view::npos, wanted)
              << txt::file_name(lang) << ": text " << num << " " << shown(t.get(num)) << " and %" << k;
        }
      }
  }
}

// Line 0 of the help line names every hot key of the main screen, the
// group keys Alt-F1..F12 among them, and still fits the bottom row.
TEST(LanguageFiles, HelpLineZeroFitsTheBottomRowWithEveryKey) {
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    const char *first = t.get(txt_help_main), *second = t.get(txt_help_main_more);
    EXPECT_LE(text_len(t, txt_help_main) + text_len(t, txt_help_main_more), 79u)
        << txt::file_name(lang) << ": " << shown(first) << " + " << shown(second);
    const std::string line = std::string(first ? first : "") + (second ? second : "");
    for (const char *key : {"F2 ", "F3 ", "F5 ", "F6 ", "F7 ", "Alt-F", "Alt-X "})
      EXPECT_NE(line.find(key), std::string::npos)
          << txt::file_name(lang) << ": " << shown(line.c_str()) << " does not name " << key;
  }
}

// The ask box shows the computer's and the radio's line of a parameter one
// under the other, each after its label: equal labels keep the values aligned.
TEST(LanguageFiles, AskBoxLabelsAreEquallyWide) {
  for (int lang = 0; lang < languages; ++lang) {
    const txt &t = loaded(lang);
    EXPECT_EQ(text_len(t, txt_pc_label), text_len(t, txt_radio_label))
        << txt::file_name(lang) << ": " << shown(t.get(txt_pc_label)) << " and "
        << shown(t.get(txt_radio_label));
  }
}

// The program reads the copies the build puts beside it.
TEST(LanguageFiles, ProgramDirectoryHoldsTheShippedFiles) {
  for (int lang = 0; lang < languages; ++lang)
    EXPECT_TRUE(raw_file(QUOR_BIN_DIR, lang) == raw_file(data_dir, lang))
        << QUOR_BIN_DIR << txt::file_name(lang) << " differs from the one in " << data_dir;
}

}  // namespace
