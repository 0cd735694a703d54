// The command line of the commands without the screen: which words ask for
// them, the lists of files and parameter numbers, and every kind of mistake
// reported with its text and the word it is about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/text_numbers.h"
#include "commands/batch_args.h"

namespace {

// The words are laid out as for main(), with the program name first. A true result sends the line
// to the commands without the screen even when it is wrong, as with "--reader", so that the
// mistake can be reported there. "--version" alone is false, but a further option makes it true.
TEST(BatchArgs, CommandWordsAskForTheCommandsWithoutTheScreen) {
  const struct {
    std::vector<const char *> words;
    bool batch;
  } cases[] = {
      {{"quor"}, false},
      {{"quor", "-Lfleet/car1", "DEBUG"}, false},
      {{"quor", "--help"}, false},
      // An option alone, or a mistyped command, is refused without the
      // screen; the screen's own switches keep it.
      {{"quor", "--files", "1"}, true},
      {{"quor", "B", "-T/srv/van", "-h"}, false},
      {{"quor", "--read", "car1"}, true},
      {{"quor", "--write=car1"}, true},
      {{"quor", "--port", "COM2", "--service-id"}, true},
      {{"quor", "--log"}, true},
      {{"quor", "--history"}, true},
      {{"quor", "--compare", "x"}, true},
      {{"quor", "--reader"}, true},
      {{"quor", "--version"}, false},
      {{"quor", "--version", "--json"}, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(batch_requested(static_cast<int>(c.words.size()), c.words.data()), c.batch) << c.words.back();
}

// Files run from 1 to 11 and may be written as a number or as AP and one character, where APA is
// 10 and APB is 11. The result is sorted and free of duplicates: "1-3,2,APA" gives 1, 2, 3, 10. A
// range takes plain numbers, lower end first, and "all" has to stand alone.
TEST(BatchArgs, FileListsTakeNumbersExtensionsAndRanges) {
  const struct {
    const char *text;
    bool ok;
    std::vector<int> files;
  } cases[] = {
      {"1", true, {1}},
      {"6,1", true, {1, 6}},
      {"AP1,ap6,APB", true, {1, 6, 11}},
      {"1-3,2,APA", true, {1, 2, 3, 10}},
      {"11", true, {11}},
      {"all", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"ALL", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"all,1", false, {}},
      {"0", false, {}},
      {"12", false, {}},
      {"AP0", false, {}},
      {"1,", false, {}},
      {"", false, {}},
      {"3-1", false, {}},
      {"1-APB", false, {}},
      {"one", false, {}},
  };
  for (const auto &c : cases) {
    // 99 is no valid file number, so it shows both rules at once: a good list replaces what was
    // there instead of adding to it, and a refused one leaves it untouched.
    std::vector<int> files = {99};
    EXPECT_EQ(parse_file_list(c.text, files), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(files, c.files) << c.text;
    } else {
      EXPECT_EQ(files, std::vector<int>{99}) << c.text << ": left as it was";
    }
  }
}

// The numbers cover 0 to 65535 in decimal, so 65536 and "0x10" are refused. As with the files, the
// result is sorted and holds each number once: "725,716,716" gives 716, 725. An empty place or an
// open range spoils the whole list.
TEST(BatchArgs, NumberListsTakeNumbersAndRanges) {
  const struct {
    const char *text;
    bool ok;
    std::vector<int> numbers;
  } cases[] = {
      {"716,720-725", true, {716, 720, 721, 722, 723, 724, 725}},
      {"725,716,716", true, {716, 725}},
      {"0,65535", true, {0, 65535}},
      {"65536", false, {}},
      {"-5", false, {}},
      {"7-", false, {}},
      {"1,,2", false, {}},
      {"0x10", false, {}},
  };
  for (const auto &c : cases) {
    std::vector<int> numbers;
    EXPECT_EQ(parse_number_list(c.text, numbers), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(numbers, c.numbers) << c.text;
    }
  }
}

TEST(BatchArgs, AWriteWithEveryOption) {
  // parse_batch() takes the words without the program name, unlike batch_requested(). The line
  // mixes both ways of giving a value, "--files=1,6" and "--keep" followed by its list.
  const batch_args a = parse_batch({"--write", "fleet/van", "--files=1,6", "--only-changed", "--verify",
                                    "--keep", "716,720-721", "--backup", "old", "--alignment", "--port",
                                    "/dev/ttyUSB0", "--lang", "swe"});
  EXPECT_EQ(a.error, 0) << a.error_word;
  EXPECT_EQ(a.command(), "write");
  EXPECT_EQ(a.set, "fleet/van");
  EXPECT_TRUE(a.files_given);
  EXPECT_EQ(a.files, (std::vector<int>{1, 6}));
  EXPECT_TRUE(a.only_changed && a.verify && a.alignment);
  EXPECT_EQ(a.keep, (std::vector<int>{716, 720, 721}));
  EXPECT_EQ(a.backup, "old");
  // A port is held in one of two ways: a COM name sets port, counted from 0, while a path goes to
  // device and leaves port at -1.
  EXPECT_EQ(a.port, -1);
  EXPECT_EQ(a.device, "/dev/ttyUSB0");
  EXPECT_EQ(a.lang, 2);
}

// Checks the values when an option is absent as well as when it is given: -1 for port and lang, an
// empty device, and 10 log lines even for commands other than --log. COM1 is port 0, and an
// explicit "--log=0" stays 0 and does not fall back to 10. Port and language names are taken in
// either case.
TEST(BatchArgs, PortsLanguagesAndLogLines) {
  const struct {
    std::vector<std::string> words;
    int port;
    std::string device;
    int lang;
    std::size_t lines;
  } cases[] = {
      {{"--service-id", "--port", "com2"}, 1, "", -1, 10},
      {{"--history", "--port=COM1", "--lang=FIN"}, 0, "", 1, 10},
      {{"--log"}, -1, "", -1, 10},
      {{"--log", "3"}, -1, "", -1, 3},
      {{"--log=0", "--lang", "GER"}, -1, "", 3, 0},
      {{"--read", "x", "--port", "./radio"}, -1, "./radio", -1, 10},
  };
  for (const auto &c : cases) {
    const batch_args a = parse_batch(c.words);
    EXPECT_EQ(a.error, 0) << c.words[0] << " " << a.error_word;
    EXPECT_EQ(a.port, c.port) << c.words[0];
    EXPECT_EQ(a.device, c.device) << c.words[0];
    EXPECT_EQ(a.lang, c.lang) << c.words[0];
    EXPECT_EQ(a.log_lines, c.lines) << c.words[0];
  }
}

TEST(BatchArgs, TheCommandsWithoutARadio) {
  // --diff is the command with two sets: its own value goes to set and the next free word to
  // set_b. "--files=all" becomes the full list of 11.
  batch_args a = parse_batch({"--diff", "fleet/van", "backups/1", "--files=all", "--json"});
  EXPECT_EQ(a.error, 0) << a.error_word;
  EXPECT_EQ(a.command(), "diff");
  EXPECT_EQ(a.set, "fleet/van");
  EXPECT_EQ(a.set_b, "backups/1");
  EXPECT_EQ(a.files.size(), 11u);
  EXPECT_TRUE(a.json);
  // With the first set joined by "=", the one free word is the second set and not a replacement
  // for the first.
  a = parse_batch({"--diff=a", "b"});
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.set_b, "b");
  // The option stands before its command here, so whether --probe fits can be judged only once the
  // command is known.
  a = parse_batch({"--probe", "--ports", "--lang", "FIN"});
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.command(), "ports");
  EXPECT_TRUE(a.probe);
  EXPECT_FALSE(a.json);
  a = parse_batch({"--sets=fleet"});
  EXPECT_EQ(a.command(), "sets");
  EXPECT_EQ(a.set, "fleet");
  // The count of 3 takes in the null pointer at the end, so batch_requested() has to cope with a
  // null word. The temporary vector lives until the whole expression is done, which keeps its data
  // valid for the call.
  EXPECT_TRUE(batch_requested(3, std::vector<const char *>{"quor", "--ports", nullptr}.data()));
}

// Each case pairs a wrong line with the text number and the word that the message shows. For a
// missing value the word is the bare option, so "--backup=" is reported as "--backup"; a missing
// set or an unknown option repeats the word as typed, as in "--compare=" and "--verify=yes".
TEST(BatchArgs, MistakesNameTheirTextAndWord) {
  const struct {
    std::vector<std::string> words;
    int text;
    std::string word;
  } cases[] = {
      {{"--read", "x", "--frobnicate"}, txt_unknown_option, "--frobnicate"},
      {{"--read", "x", "--verify=yes"}, txt_unknown_option, "--verify=yes"},
      {{"--service-id=3"}, txt_unknown_option, "--service-id=3"},
      {{"--write", "x", "--keep"}, txt_needs_value, "--keep"},
      {{"--write"}, txt_needs_value, "--write"},
      {{"--read", "x", "--backup="}, txt_needs_value, "--backup"},
      {{"--read", "x", "--port="}, txt_needs_value, "--port"},
      {{"--read", "x", "--files", "1,13"}, txt_bad_files, "1,13"},
      {{"--write", "x", "--keep", "7a"}, txt_bad_numbers, "7a"},
      {{"--history", "--lang", "DAN"}, txt_bad_lang, "DAN"},
      {{"--read", "x", "--write", "y"}, txt_one_command, "--write"},
      {{"--read", "x", "--keep", "716"}, txt_not_for_command, "--keep"},
      {{"--compare", "x", "--verify"}, txt_not_for_command, "--verify"},
      {{"--service-id", "--files", "1"}, txt_not_for_command, "--files"},
      {{"--log", "--port", "COM1"}, txt_not_for_command, "--port"},
      {{"--version", "--port", "COM1"}, txt_not_for_command, "--port"},
      {{"--compare="}, txt_needs_set, "--compare="},
      {{"--log=many"}, txt_bad_lines, "many"},
      // A command or option word is never the value of the word before it.
      {{"--read", "--verify"}, txt_needs_value, "--read"},
      {{"--compare", "--files=1"}, txt_needs_value, "--compare"},
      {{"--write", "--files", "1", "van"}, txt_needs_value, "--write"},
      {{"--service-id", "--port", "--lang", "ENG"}, txt_needs_value, "--port"},
      {{"--write", "x", "--backup", "--log"}, txt_needs_value, "--backup"},
      // A value that the option would silently replace is refused, and a
      // bad value is named with its option (the word after --log too).
      {{"--write", "x", "--backup", "a", "--backup", "b"}, txt_repeated_option, "--backup"},
      {{"--write", "x", "--files", "1", "--files=6"}, txt_repeated_option, "--files"},
      {{"--read", "x", "--verify", "--verify"}, txt_repeated_option, "--verify"},
      {{"--log", "abc"}, txt_bad_lines, "abc"},
      {{"--log", "-1"}, txt_bad_lines, "-1"},
      {{"--log=-5"}, txt_bad_lines, "-5"},
      {{"--diff", "a"}, txt_needs_set, "--diff"},
      {{"--diff", "a", "--json"}, txt_needs_set, "--diff"},
      {{"--diff=a", ""}, txt_needs_set, "--diff=a"},
      {{"--ports", "--files", "1"}, txt_not_for_command, "--files"},
      {{"--sets", "d", "--probe"}, txt_not_for_command, "--probe"},
      {{"--sets"}, txt_needs_value, "--sets"},
      // The first mistake is the one reported.
      {{"--read", "x", "--bogus", "--lang", "DAN"}, txt_unknown_option, "--bogus"},
  };
  for (const auto &c : cases) {
    const batch_args a = parse_batch(c.words);
    EXPECT_EQ(a.error, c.text) << c.words[0] << " ... " << c.words.back();
    EXPECT_EQ(a.error_word, c.word) << c.words[0] << " ... " << c.words.back();
    // For these four texts error_word holds the bad value, such as "7a", which alone would not
    // tell where it belongs, so error_option has to name the option. For the other texts
    // error_word is already the option or command, and error_option has to stay empty.
    const bool bad_value = c.text == txt_bad_files || c.text == txt_bad_numbers || c.text == txt_bad_lang ||
                           c.text == txt_bad_lines;
    EXPECT_EQ(a.error_option.empty(), !bad_value) << c.words[0] << " ... " << c.words.back();
  }
  // --log is a command and not an option, but its bad value is named with it in the same way.
  EXPECT_EQ(parse_batch({"--log", "abc"}).error_option, "--log");
  // A read or a write gives its document on one port as on several, and
  // without --port on the configured one.
  for (const char *cmd : {"--read", "--write"}) {
    EXPECT_EQ(parse_batch({cmd, "x", "--port", "/dev/ttyUSB0", "--json"}).error, 0) << cmd;
    EXPECT_EQ(parse_batch({cmd, "x", "--json"}).error, 0) << cmd;
  }
  // A dry run opens no port: its document needs none.
  for (const std::vector<std::string> &words :
       {std::vector<std::string>{"--write", "x", "--dry-run", "--json"},
        std::vector<std::string>{"--write", "x", "--dry-run", "--json", "--port", "/dev/ttyUSB*"}})
    EXPECT_EQ(parse_batch(words).error, 0) << words.back();
}

// The hint comes on top of the error and does not change it: every case is still an unknown
// option. Two swapped letters, as in "--wirte", are near enough for a suggestion, while
// "--frobnicate" is too far from every known word and gets an empty one.
TEST(BatchArgs, AMisspeltWordSuggestsTheNearestCommandOrOption) {
  const struct {
    std::vector<std::string> words;
    std::string hint;
  } cases[] = {
      {{"--wirte", "x"}, "--write"},
      {{"--read", "x", "--verfiy"}, "--verify"},
      {{"--write", "x", "--only-chagned"}, "--only-changed"},
      {{"--compare", "x", "--fiels", "1"}, "--files"},
      {{"--read", "x", "--frobnicate"}, ""},
      // A known option with a value it does not take is no misspelling.
      {{"--read", "x", "--verify=yes"}, ""},
      // Only the first mistake, the one reported, has a suggestion.
      {{"--read", "x", "--bogus", "--wirte"}, ""},
  };
  // In the last case "--wirte" would suggest "--write", so an empty hint shows that it belongs to
  // "--bogus", the word in the error.
  for (const auto &c : cases) {
    const batch_args a = parse_batch(c.words);
    EXPECT_EQ(a.error, txt_unknown_option) << c.words.back();
    EXPECT_EQ(a.error_hint, c.hint) << c.words.back();
  }
}

}  // namespace
