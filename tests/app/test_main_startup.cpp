// Scripted runs of quor: start-up failures with their messages, the
// command line's sets (-L, -T), --help and --version, the options box with
// the configuration save, storing the master file and quitting with changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "radio/frame.h"
#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/files.h"
#include "boxes/msg_box.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "tests/support/quor_script.h"

namespace {

const std::string press_enter = "\n\nPress enter to continue !!";

// A master file of our own: a byte in group 1, file 1; bytes in files 3 and 5.
const char *const small_master =
    "> 1  0  1  1 100 300  1   0  12   0  99\n"
    "> 1  0  2  3 300 301  1   0   1   0 255\n"
    "> 1  0  2  5 500 302  1   0   1   0 255\n";

// The console lines of a failure, checked on the screen (they are shown
// before the key wait) and on the standard output (where they stay).
void expect_failure(quor_script &s, const std::string &text, const std::vector<std::string> &args = {}) {
  bool seen = false;
  s.then([&](frame_backend &b) {
    // The first line of the text stands on the screen while the key is awaited.
    const std::string first = text.substr(2, text.find('\n', 2) - 2);
    seen = b.showing(first);
    b.push_key('x');
  });
  testing::internal::CaptureStdout();
  EXPECT_TRUE(s.run(args));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(seen) << text;
  EXPECT_NE(out.find(text), std::string::npos) << out;
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.stages_run(), 1u);  // exactly one key wait
}

}  // namespace

TEST(StartUp, MissingConfigurationFile) {
  quor_script s;
  std::filesystem::remove(s.home / "QUOR.CFG");
  expect_failure(
      s,
      "\n\nError: Configuration file not found\nPlease copy the configuration file ( QUOR.CFG ) to "
      "the program directory!\n" +
          press_enter);
}

TEST(StartUp, MissingLanguageFile) {
  quor_script s;
  std::filesystem::remove(s.home / "QV_TXT.ENG");
  testing::internal::CaptureStderr();
  expect_failure(s, "\n\nError: Textfile not found\nPlease reinstall the program!\n" + press_enter);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Text file not found \n\n"), std::string::npos);
}

TEST(StartUp, MissingOrUnreadableMasterFile) {
  {
    quor_script s;
    std::filesystem::remove(s.home / "QUOR_PAR.AP0");
    expect_failure(s, "\n\nError: Masterfile not found\n" + press_enter);
  }
  {
    quor_script s;  // a name that cannot be read as a file
    std::filesystem::remove(s.home / "QUOR_PAR.AP0");
    std::filesystem::create_directory(s.home / "QUOR_PAR.AP0");
    expect_failure(s, "\n\nError: Masterfile not found\n" + press_enter);
  }
}

TEST(StartUp, MasterFileWithoutParametersCountsAsMissing) {
  std::string binary;
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>(i * 37 % 256 == '>' ? 0 : i * 37 % 256);
  const std::string masters[] = {
      "",
      "!  t fg vg  sg  num txt e  i  { def [min max ] }\n",
      "! comments\n\n   \n",
      binary,
  };
  for (const std::string &m : masters) {
    quor_script s;
    s.home.put("QUOR_PAR.AP0", m);
    expect_failure(s, "\n\nError: Masterfile not found\n" + press_enter);
  }
}

// A master that is not whole stops the start as a missing one does, with
// a line saying what is wrong: NUL bytes for its blanks (every line then
// unusable, and all its parameters at radio address 1), a master cut in a
// line, one with a parameter at a bank selector.
TEST(StartUp, MasterFileThatIsNotWholeCountsAsMissing) {
  std::string shipped;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", shipped));
  std::string nul = shipped;
  for (char &c : nul)
    if (c == ' ') c = '\0';
  const std::string cut = shipped.substr(0, shipped.size() / 2);
  const auto cut_line = std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1);
  const struct {
    std::string master, why;
  } cases[] = {
      // The header stays a comment; every parameter line is unusable.
      {nul, "Line 2 of the master file cannot be used (161 such lines)."},
      {cut, "Line " + cut_line + " of the master file cannot be used (1 such line)."},
      {shipped + "> 1  0  1  1   4 300  1   0   2   0   3\n",
       "Parameter 4 of file 1 lies at an address the radio keeps for itself (1 to 6: the bank selectors; "
       "600: the service ID)."},
  };
  for (const auto &c : cases) {
    quor_script s;
    s.home.put("QUOR_PAR.AP0", c.master);
    expect_failure(s, "\n\nError: Masterfile not found\n" + c.why + "\n" + press_enter);
  }
}

// A language file without the program's texts counts as missing: the
// start-up says so as for a missing one, and adds what is wrong with it
// (its first damaged line, or the first text it lacks).
TEST(StartUp, LanguageFileWithoutTheProgramsTextsCountsAsMissing) {
  std::string binary;
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>(i * 131 % 256);
  std::string shipped;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QV_TXT.ENG", shipped));
  std::string nul_in_menu = shipped;
  nul_in_menu[nul_in_menu.find("#650,") + 2] = '\0';
  const std::size_t nul_line =
      1 + static_cast<std::size_t>(std::count(shipped.begin(), shipped.begin() + shipped.find("#650,"), '\n'));
  const struct {
    std::string content, why;
  } cases[] = {
      {"", "QV_TXT.ENG: text 500 is missing"},
      {"! texts\n#1,one\n", "QV_TXT.ENG: text 500 is missing"},
      {binary, "QV_TXT.ENG line 1: a NUL byte"},
      {nul_in_menu, "QV_TXT.ENG line " + std::to_string(nul_line) + ": a NUL byte"},
      {"! texts\n#1 one\n#2,two\n", "QV_TXT.ENG line 2: a text without the comma after its number"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    quor_script s;
    s.home.put("QV_TXT.ENG", c.content);
    testing::internal::CaptureStderr();
    expect_failure(s, "\n\nError: Textfile not found\n" + c.why + "\nPlease reinstall the program!\n" + press_enter);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Text file not found \n\n" + c.why + "\n"), std::string::npos) << err;
  }
}

TEST(StartUp, DamagedSetNamedWithLIsReportedAndStaysLoaded) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  sets.put("radio.AP3", "> 1 300  1  33\n> 1 500\n");
  sets.put("radio.AP5", "> 1 500  1  55\r\x01\x02\r");
  s.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(420))) << b.dump();
    EXPECT_TRUE(b.showing("  radio.AP3: 1")) << b.dump();
    EXPECT_TRUE(b.showing("  radio.AP5: 1")) << b.dump();
    b.push_key(K_ENTER);
  });
  s.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(420)));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run({"-L" + sets.path() + "radio"}));
  EXPECT_TRUE(the_db.file_loaded(3));
  EXPECT_TRUE(the_db.file_loaded(5));
}

TEST(StartUp, MasterFileWithFileIndexAbove11IsRefused) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", std::string(small_master) + "> 1  0  2 12 600 300  1   0   1   0 255\n");
  expect_failure(s,
                 "\n\nError: Masterfile not valid\nParameter 600 names file 12; a parameter file index goes "
                 "from 0 to 11.\n" +
                     press_enter);
}

TEST(StartUp, InvalidSwitchesAreReportedAndTheStartGoesOn) {
  quor_script s;
  s.keys({K_ALT_X});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(s.run({"-x", "hello", "Dx"}));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Invalid switch  -x  \n Invalid switch  hello  \n ");
  EXPECT_EQ(s.exit_code, 0);
}

TEST(StartUp, InvalidSwitchesWaitForTheTerminalWhenItIsInUse) {
  // The terminal's caller takes the messages and the failure, in that
  // order, and prints them after the screen is given back.
  quor_script s;
  std::filesystem::remove(s.home / "QUOR_PAR.AP0");
  s.hold_console = true;
  s.keys({'x'});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(s.run({"-x", "hello"}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(s.console, "Invalid switch  -x  \n Invalid switch  hello  \n \n\nError: Masterfile not found\n" +
                           press_enter);
}

TEST(StartUp, BadInstallationWordIsShownInWholeWordsAndTheDefaultIsUsed) {
  std::uint16_t word = 1;
  std::string why;
  ASSERT_FALSE(install_id_from_env("70000", word, why));
  quor_script s;
  s.with_env = [](platform::environment &e) { e.install_id = "70000"; };
  s.then([&](frame_backend &b) {
    // Every word of the message stands whole on one row of the box.
    std::size_t at = 0;
    while (at < why.size()) {
      const std::size_t end = std::min(why.find(' ', at), why.size());
      const std::string w = why.substr(at, end - at);
      EXPECT_TRUE(b.showing(w)) << w << "\n" << b.dump();
      at = end + 1;
    }
    b.push_key('x');
  });
  s.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing("QUOR_INSTALL_ID"));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run());
  EXPECT_EQ(the_db.outgoing_word(), default_install_id);
}

TEST(StartUp, HelpAndVersionLeaveTheScreenAlone) {
  for (const char *word : {"--help", "--version"}) {
    quor_script s;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(s.run({word}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(s.stages_run(), 0u);
    EXPECT_EQ(s.backend->keys_read(), 0);
    EXPECT_EQ(s.backend->flushes(), 0);
    EXPECT_NE(out.find(std::string(word) == "--help" ? "Usage: quor" : "quor 2.17"), std::string::npos);
  }
}

TEST(StartUp, DebugWordTurnsTheTraceOn) {
  quor_script s;
  s.keys({K_ALT_X});
  EXPECT_TRUE(s.run({"debug"}));
  EXPECT_TRUE(the_rlink.port().state.trace_on);
  quor_script t;
  t.keys({K_ALT_X});
  EXPECT_TRUE(t.run());
  EXPECT_FALSE(the_rlink.port().state.trace_on);
}

TEST(StartUp, LoadsTheSetNamedWithL) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  sets.put("radio.AP3", "> 1 300  1  33\n");
  sets.put("radio.AP5", "> 1 500  1  55\n");
  s.then([](frame_backend &b) {
    // No question box: the menu takes the first key.
    EXPECT_FALSE(b.showing(T(844)));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run({"-L" + sets.path() + "radio"}));
  EXPECT_EQ(the_db.set_base(), sets.path() + "radio");
  const int expected[12] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(file_flags[k], expected[k]) << k;
  EXPECT_TRUE(the_db.file_loaded(3));
  EXPECT_TRUE(the_db.file_loaded(5));
}

TEST(StartUp, SetWithoutFilesAsksAndStartsWithTheMaster) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  s.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(844)));
    EXPECT_TRUE(b.showing(T(845)));
    b.push_key('n');
  });
  s.then([](frame_backend &b) {
    // -T named nothing loadable: no start key, the menu waits.
    EXPECT_EQ(cmdline_set, 0);
    EXPECT_EQ(start_key, 0);
    EXPECT_FALSE(b.showing(T(844)));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run({"-T" + sets.path() + "none"}));
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(file_flags[k], 0) << k;
}

TEST(StartUp, FailedLoadStopsAtThatFile) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  sets.put("radio.AP1", "> 1 100  1  44\n");
  std::filesystem::create_directory(sets / "radio.AP2");  // there, but cannot be read
  sets.put("radio.AP3", "> 1 300  1  33\n");
  s.then([](frame_backend &b) {
    // The failed file is reported: the set is not the one on the disk.
    EXPECT_TRUE(b.showing(T(832)));
    EXPECT_TRUE(b.showing(T(833)));
    EXPECT_FALSE(b.showing(T(844)));
    b.push_key(K_ESC);
  });
  s.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(832)));
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run({"-l" + sets.path() + "radio"}));
  // Kind 1 loaded, kind 2 found but failed; kinds 3..11 keep their entries.
  const int expected[12] = {0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(file_flags[k], expected[k]) << k;
  EXPECT_FALSE(the_db.file_loaded(3));
}

TEST(StartUp, FirstFileFailingIsReportedAndNoStartKeyFollows) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  std::filesystem::create_directory(sets / "radio.AP1");
  sets.put("radio.AP3", "> 1 300  1  33\n");
  s.then([](frame_backend &b) {
    // A file was there but failed: that, not "no files found", is said.
    EXPECT_TRUE(b.showing(T(832)));
    EXPECT_FALSE(b.showing(T(844)));
    b.push_key(K_ESC);
  });
  s.then([](frame_backend &b) {
    // Nothing loaded: the -T start key is dropped, the menu waits.
    EXPECT_EQ(start_key, 0);
    EXPECT_EQ(cmdline_set, 0);
    EXPECT_EQ(b.at(0, 0).attr, 0x70);
    b.push_key(K_ALT_X);
  });
  EXPECT_TRUE(s.run({"-T" + sets.path() + "radio"}));
  EXPECT_FALSE(the_db.file_loaded(3));
}

TEST(StartUp, TStartWritesToTheRadioFirst) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  sets.put("radio.AP1", "> 1 100  1  44\n");
  s.then([](frame_backend &b) {
    // F6 ran without a key: the write box is open; Esc cancels it.
    EXPECT_TRUE(b.showing(T(611))) << b.dump();
    b.push_key(K_ESC);
  });
  s.then([](frame_backend &b) {
    // The radio menu stays open with the bar on item 1.
    EXPECT_EQ(b.at(0, 35).attr, 0x70);
    EXPECT_EQ(b.at(3, 36).attr, 0x17);
    EXPECT_EQ(b.text(3, 36, static_cast<int>(T(667).size())), T(667));
    b.push_keys({K_ESC, K_ALT_X});
  });
  EXPECT_TRUE(s.run({"-T" + sets.path() + "radio"}));
}

TEST(StartUp, LStartTakesTheFirstKeyFromTheKeyboard) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  temp_dir sets;
  sets.put("radio.AP1", "> 1 100  1  44\n");
  s.then([](frame_backend &b) {
    EXPECT_EQ(b.at(0, 0).attr, 0x70);  // still on menu 0, nothing opened
    b.push_key(K_F5);                  // a hot key as the first key
  });
  s.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(611))) << b.dump();  // the read box
    b.push_key(K_ESC);
  });
  s.then([](frame_backend &b) {
    EXPECT_EQ(b.at(0, 35).attr, 0x70);
    EXPECT_EQ(b.at(2, 36).attr, 0x17);
    b.push_keys({K_ESC, K_ALT_X});
  });
  EXPECT_TRUE(s.run({"-L" + sets.path() + "radio"}));
}

TEST(Options, AcceptedValuesAreClampedAndSavedWithF9) {
  quor_script s;
  s.keys({K_ALT_O}).then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(10)));
    EXPECT_TRUE(b.showing(T(44)));
    // Screen group: Down to monochrome, Space; then to the page fields.
    b.push_keys({K_DOWN, K_DOWN, K_SPACE, K_TAB, K_DOWN, K_SPACE, K_TAB, K_TAB});
    for (char c : std::string("300")) b.push_key(static_cast<std::uint8_t>(c));
    b.push_key(K_TAB);
    for (char c : std::string("45")) b.push_key(static_cast<std::uint8_t>(c));
    b.push_keys({K_TAB, K_TAB});
    for (int i = 0; i < 40; ++i) b.push_key(static_cast<std::uint16_t>('a' + i % 26));
    b.push_key(K_ENTER);
  });
  std::string start;
  for (int i = 0; i < 35; ++i) start += static_cast<char>('a' + i % 26);
  s.then([&](frame_backend &b) {
    EXPECT_EQ(the_cfg.lines_per_page(), 250);
    EXPECT_EQ(the_cfg.chars_per_line(), 50);
    EXPECT_EQ(the_cfg.prn_start(), start);
    EXPECT_EQ(the_cfg.screen_opt(), 2);
    EXPECT_EQ(the_cfg.port_opt(), 1);
    b.push_keys({K_ESC, K_F9});
  });
  s.keys({K_ESC, K_ALT_X});
  EXPECT_TRUE(s.run());
  const std::string cfg = s.home.get("QUOR.CFG");
  EXPECT_EQ(cfg.substr(0, 4), "2\n1\n");
  EXPECT_NE(cfg.find("\n250\n50\n" + start + "!\n"), std::string::npos) << cfg;
}

// The printer field is 36 wide and takes the 80 characters the
// configuration keeps: a longer path is typed whole, its end stays in view
// inside the box, and F9 saves all of it.
TEST(Options, APrinterPathLongerThanItsFieldIsKeptWhole) {
  const std::string path = "/tmp/a-rather-long-directory-name/listing.txt";
  quor_script s;
  s.keys({K_ALT_O, K_TAB, K_TAB, K_TAB, K_TAB, K_TAB});
  s.keys(std::vector<std::uint16_t>(path.begin(), path.end()));
  s.then([&](frame_backend &b) {
    // The box's inside starts at row 2, column 5; the field at its row 5,
    // column 30: the end of the path, the cursor after it, the frame intact.
    EXPECT_EQ(b.text(7, 35, 36), "\x11" + path.substr(path.size() - 34) + " ") << b.dump();
    EXPECT_EQ(b.caret_col(), 35 + 35);
    EXPECT_EQ(b.at(7, 75).ch, 0xB3) << "the box's right frame";
    b.push_key(K_ENTER);
  });
  s.then([&](frame_backend &b) {
    EXPECT_EQ(the_cfg.prn_device(), path);
    b.push_keys({K_ESC, K_F9});
  });
  s.keys({K_ESC, K_ALT_X});
  EXPECT_TRUE(s.run());
  EXPECT_NE(s.home.get("QUOR.CFG").find("\n" + path + "!\n"), std::string::npos) << s.home.get("QUOR.CFG");
}

TEST(Options, CancelledOrLeftChangesNothing) {
  for (const std::vector<std::uint16_t> &leave :
       {std::vector<std::uint16_t>{K_ESC},
        std::vector<std::uint16_t>{K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_ENTER}}) {
    quor_script s;
    s.keys({K_ALT_O}).then([leave](frame_backend &b) {
      b.push_keys({K_TAB, K_TAB, K_TAB});
      for (char c : std::string("100")) b.push_key(static_cast<std::uint8_t>(c));
      for (const std::uint16_t k : leave) b.push_key(k);
    });
    s.then([](frame_backend &b) {
      EXPECT_EQ(the_cfg.lines_per_page(), 60);
      b.push_keys({K_ESC, K_ALT_X});
    });
    EXPECT_TRUE(s.run());
  }
}

TEST(MainMenu, StoreAsMasterFileWritesEveryParameter) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  s.keys({K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_ENTER}).then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(862)));
    b.push_key(static_cast<std::uint8_t>(T(810)[0]));
  });
  s.keys({K_ESC, K_ALT_X});
  EXPECT_TRUE(s.run());
  const std::string m = s.home.get("QUOR_PAR.AP0");
  EXPECT_EQ(m.rfind(std::string(par_db::master_header) + "\n", 0), 0u) << m;
  EXPECT_NE(m.find("300"), std::string::npos);
  EXPECT_NE(m.find("500"), std::string::npos);
}

TEST(MainMenu, StoreAsMasterFileAnsweredNoWritesNothing) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  s.keys({K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_ENTER}).then([](frame_backend &b) {
    b.push_key(static_cast<std::uint8_t>(T(811)[0]));
  });
  s.keys({K_ESC, K_ALT_X});
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.home.get("QUOR_PAR.AP0"), small_master);
}

TEST(MainMenu, SavesThatFailAreReported) {
  // The file to be written is replaced by a directory with something in
  // it, which no rename can replace.
  struct {
    const char *file;
    bool asks_first;  // storing the master file asks before it writes
  } cases[] = {{"QUOR.CFG", false}, {"QUOR_PAR.AP0", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    quor_script s;
    s.home.put("QUOR_PAR.AP0", small_master);
    s.then([&](frame_backend &b) {
      std::filesystem::remove(s.home / c.file);
      std::filesystem::create_directory(s.home / c.file);
      s.home.put(std::string(c.file) + "/keep", "x");
      if (c.asks_first)
        b.push_keys({K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
      else
        b.push_key(K_F9);
    });
    if (c.asks_first)
      s.then([](frame_backend &b) {
        EXPECT_TRUE(b.showing(T(862)));
        b.push_key(static_cast<std::uint8_t>(T(810)[0]));
      });
    s.then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(832)));
      EXPECT_TRUE(b.showing(T(833)));
      b.push_key(K_ESC);
    });
    s.keys({K_ESC, K_ALT_X});
    EXPECT_TRUE(s.run());
    EXPECT_TRUE(std::filesystem::is_directory(s.home / c.file));
  }
}

TEST(MainMenu, QuitWithChangesAsksAndKeepsRunningByDefault) {
  quor_script s;
  s.home.put("QUOR_PAR.AP0", small_master);
  // Alt-F1 shows group 1; Enter edits parameter 100; 5 and Enter store it.
  s.keys({K_ALT_F1, K_ENTER, '5', K_ENTER, K_ESC, K_ESC, K_ALT_X});
  s.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(882)));
    b.push_key(K_ENTER);  // the preselected button keeps the program running
  });
  s.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(882)));
    EXPECT_EQ(b.at(0, 0).attr, 0x70);
    b.push_key(K_ALT_X);
  });
  s.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(882)));
    b.push_keys({K_TAB, K_ENTER});  // the other button: quit
  });
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.stages_run(), 4u);
}
