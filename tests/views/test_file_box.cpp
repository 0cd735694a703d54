// The file box driven by keys on the headless screen: saving with and
// without existing set files, loading, reverting, printing, the file 2
// question, file 1 taking file 6 along, and saves that fail without losing
// the old set files.
#include "views/file_box.h"

#include <filesystem>

#include <sys/stat.h>

#include "tests/support/env_guard.h"
#include "tests/views/file_fixture.h"

namespace fs = std::filesystem;

namespace {

class FileBox : public file_fixture {
 protected:
  // Types `name` over the box's name field and confirms.
  void confirm_name(const std::string &name) {
    text(name);
    keys({K_ENTER});
  }
  // The closing message is on the screen; a key takes it away.
  void expect_message(int first) {
    then([first](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(first))) << b.dump();
      b.push_key(K_ENTER);
    });
  }
  // The description editor is open: type `d` and leave with Ctrl-Enter.
  void describe(const std::string &d) {
    then([d](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(754))) << b.dump();
      b.push_text(d);
      b.push_key(K_CTRL_ENTER);
    });
  }
  void save_box() { file_box(661, file_box::mode_save).run_file_box(); }
  // Prints to the place typed as `name`; true when the box ended with the
  // closing message.
  bool print_to(const std::string &name) {
    confirm_name(name);
    expect_message(880);
    return run([] { file_box(657, file_box::mode_print).run_file_box(); });
  }
  // A spooler `lp` first on the PATH that appends what it is given to the
  // file "job"; the PATH comes back when the test ends.
  void spool_to_job() {
    fs::create_directories(dir / "bin");
    dir.put("bin/lp", "#!/bin/sh\ncat >> '" + (dir / "job") + "'\n");
    fs::permissions(dir / "bin/lp", fs::perms::owner_all);
    const char *old = std::getenv("PATH");
    env_.set("PATH", dir / "bin:" + (old ? old : ""));
  }

 private:
  env_guard env_;
};

}  // namespace

TEST_F(FileBox, SaveWithoutExistingFilesWritesTheTickedFilesAndTheDescription) {
  const std::string base = dir / "car1";
  set_value(1, 99);
  confirm_name(base);
  describe("Fleet car 1");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_FALSE(screen->seen(T(857)));
  EXPECT_TRUE(dir.has("car1.AP1"));
  EXPECT_TRUE(dir.has("car1.AP6"));
  for (const char *ext : {"AP2", "AP3", "AP4", "AP5", "AP7", "AP8", "AP9", "APA", "APB"})
    EXPECT_FALSE(dir.has(std::string("car1.") + ext)) << ext;
  EXPECT_NE(dir.get("car1.AP1").find(" 99"), std::string::npos) << dir.get("car1.AP1");
  EXPECT_EQ(dir.get("car1.DES"), "Fleet car 1\n\n\n\n\n");
  EXPECT_EQ(the_db.set_base(), base);
  EXPECT_TRUE(the_db.file_loaded(1));
  EXPECT_TRUE(the_db.file_loaded(6));
  EXPECT_FALSE(the_db.file_loaded(2));
}

TEST_F(FileBox, OverwriteQuestionOnlyForATickedExistingFile) {
  const std::string base = dir / "car2";
  dir.put("car2.AP3", "old three\n");
  // File 3 exists but is not ticked: no question.
  confirm_name(base);
  describe("");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_FALSE(screen->seen(T(857)));
  EXPECT_EQ(dir.get("car2.AP3"), "old three\n");
  const std::string saved_one = dir.get("car2.AP1");
  ASSERT_FALSE(saved_one.empty());

  // Ticked, the question comes once; No cancels the whole save: nothing is
  // written and the description editor does not open.
  set_value(1, 77);
  restart();
  text(base);
  keys({K_TAB});
  keys(tick_only({1, 3, 6}));
  keys({K_ENTER});
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(857))) << b.dump();
    b.push_key(K_ENTER);  // the No button is lit first
  });
  expect_message(832);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_FALSE(screen->seen(T(754)));
  EXPECT_EQ(dir.get("car2.AP3"), "old three\n");
  EXPECT_EQ(dir.get("car2.AP1"), saved_one);
  EXPECT_EQ(file_flags[3], 1);  // the choice is kept for the next box

  // Yes overwrites.
  restart();
  confirm_name(base);
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(857)));
    b.push_keys({K_TAB, K_ENTER});
  });
  describe("");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_NE(dir.get("car2.AP3"), "old three\n");
  EXPECT_NE(dir.get("car2.AP1"), saved_one);
}

TEST_F(FileBox, AFileThatCannotBeReadIsAskedAboutAndSavedReadable) {
  // Without root's rights, which would read the file anyway.
  const int r = run_without_root(dir, [&] {
    dir.put("car3.AP1", "> 1  11  1  77\n");
    fs::permissions(dir / "car3.AP1", fs::perms::owner_write);
    set_value(1, 55);
    confirm_name(dir / "car3");
    then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(857))) << b.dump();
      b.push_keys({K_TAB, K_ENTER});  // Yes
    });
    describe("");
    expect_message(880);
    EXPECT_TRUE(run([&] { save_box(); }));
    EXPECT_EQ(fs::status(dir / "car3.AP1").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    set_value(1, 1);
    EXPECT_EQ(the_db.load(1), 0) << "the set just saved loads again";
    EXPECT_EQ(value_of(1), 55);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(r, 0) << "see the failures of the child above";
}

// Sets copied from DOS media stand in lower case, or in another case than
// the name typed: "Overwrite it? Yes" writes every set file and the
// description over the files found, under their names on disk; a set file
// not there yet takes the typed spelling.
TEST_F(FileBox, OverwritingASetWhoseNamesDifferInCaseKeepsOneSpelling) {
  struct {
    const char *typed;
    std::vector<std::string> on_disk;  // set file 1, set file 6, description
    std::vector<std::string> after;
  } cases[] = {
      {"dos", {"dos.ap1", "dos.ap6", "dos.des"}, {"dos.ap1", "dos.ap6", "dos.des"}},
      {"fleet", {"FLEET.AP1", "FLEET.AP6", "FLEET.DES"}, {"FLEET.AP1", "FLEET.AP6", "FLEET.DES"}},
      {"half", {"half.ap1", "", "HALF.des"}, {"half.ap1", "half.AP6", "HALF.des"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    temp_dir sets;
    // The old description is empty, so the editor starts empty.
    for (const std::string &name : c.on_disk)
      if (!name.empty()) sets.put(name, &name == &c.on_disk[2] ? "" : "old\n");
    set_value(1, 31);
    set_value(6, 36);
    restart();
    confirm_name(sets / c.typed);
    then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(857))) << b.dump();
      b.push_keys({K_TAB, K_ENTER});  // Yes
    });
    describe("New text");
    expect_message(880);
    ASSERT_TRUE(run([&] { save_box(); }));
    EXPECT_EQ(sets.count(), 3) << "the set split into two spellings";
    EXPECT_NE(sets.get(c.after[0]).find(" 31"), std::string::npos) << sets.get(c.after[0]);
    EXPECT_NE(sets.get(c.after[1]).find(" 36"), std::string::npos) << sets.get(c.after[1]);
    EXPECT_EQ(sets.get(c.after[2]), "New text\n\n\n\n\n");
  }
}

// The name field is 45 wide and takes 80 characters: a set name typed
// longer than the field is saved and loaded under the whole name.
TEST_F(FileBox, ASetNameTypedLongerThanTheFieldIsKeptWhole) {
  const std::string base = dir / "a-rather-long-set-name-for-the-north-depot-van";
  ASSERT_GT(base.size(), 45u);
  ASSERT_LE(base.size(), 80u);
  set_value(1, 57);
  text(base);
  then([&](frame_backend &b) {
    // The box's inside starts at row 3, column 3; the field at its row 2.
    EXPECT_EQ(b.text(5, 3, 45), "\x11" + base.substr(base.size() - 43) + " ") << b.dump();
    b.push_key(K_ENTER);
  });
  describe("");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_EQ(the_db.set_base(), base);
  EXPECT_NE(dir.get("a-rather-long-set-name-for-the-north-depot-van.AP1").find(" 57"), std::string::npos);
}

TEST_F(FileBox, LoadBringsBackTheSavedValues) {
  const std::string base = dir / "van";
  set_value(1, 42);
  set_value(6, 43);
  ASSERT_TRUE(run([&] {
    confirm_name(base);
    describe("");
    expect_message(880);
    save_box();
  }));
  set_value(1, 5);
  set_value(6, 6);
  the_db.use_master_as_set();
  restart();
  confirm_name(base);
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_EQ(value_of(1), 42);
  EXPECT_EQ(value_of(6), 43);
  EXPECT_EQ(the_db.set_base(), base);
}

TEST_F(FileBox, APatternInTheNameOpensTheFileListAndEscPutsTheNameBack) {
  fs::create_directories(dir / "pick");
  dir.put("pick/harbour.AP1", "");
  the_db.set_set_base("quay");
  confirm_name(dir / "pick/*");
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("harbour")) << b.dump();
    b.push_key(K_ESC);
  });
  then([&](frame_backend &b) {
    EXPECT_FALSE(b.showing("harbour")) << b.dump();
    // The box's inside starts at row 3, column 3; the field at its row 2.
    EXPECT_EQ(b.text(5, 3, 6), "quay  ") << b.dump();
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_EQ(the_db.set_base(), "quay");
}

TEST_F(FileBox, LoadOfAMissingSetFails) {
  confirm_name(dir / "nothing");
  expect_message(832);
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_EQ(value_of(1), 1);
}

TEST_F(FileBox, DamagedSetFileLoadsWithoutACrash) {
  std::string junk = ">\x01\xff\"\n>  1 011  1 200 300\n>1,,,,,,,,,,\n>  1  11  1 \"\n";
  for (int i = 0; i < 600; ++i) junk += static_cast<char>(i * 37 % 256);
  junk += std::string(5000, 'x');
  dir.put("bad.AP1", junk);
  dir.put("bad.AP6", std::string("\0\0\0>", 4));
  confirm_name(dir / "bad");
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(420))) << b.dump();
    EXPECT_TRUE(b.showing("  bad.AP1: ")) << b.dump();
    EXPECT_TRUE(b.showing("  bad.AP6: 1")) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_FALSE(screen->seen(T(880)));
  EXPECT_EQ(value_of(6), 6);
}

TEST_F(FileBox, LoadReportsTheLinesItCouldNotUse) {
  dir.put("dmg.AP1", "!  by hand\n>  1  11  1  42\n\n>garbage\n");
  dir.put("dmg.AP6", ">  1  16  1\n");  // cut short: its value is not read
  confirm_name(dir / "dmg");
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(420))) << b.dump();
    EXPECT_TRUE(b.showing("  dmg.AP1: 1")) << b.dump();
    EXPECT_TRUE(b.showing("  dmg.AP6: 1")) << b.dump();
    EXPECT_TRUE(b.showing(T(421))) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_FALSE(screen->seen(T(880))) << "a damaged set is not reported as done";
  EXPECT_EQ(value_of(1), 42);
  EXPECT_EQ(value_of(6), 6);
  EXPECT_TRUE(the_db.file_loaded(1)) << "the set stays loaded";
  EXPECT_EQ(the_db.set_base(), dir / "dmg");

  // Loaded again once mended, the set is done without a word about lines.
  dir.put("dmg.AP1", ">  1  11  1  43\r>  1  11  1  44\r");
  dir.put("dmg.AP6", ">  1  16  1  45\n");
  restart();
  confirm_name(dir / "dmg");
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_FALSE(screen->seen(T(420)));
  EXPECT_EQ(value_of(1), 44);
  EXPECT_EQ(value_of(6), 45);
}

TEST_F(FileBox, RevertGoesBackToTheMasterValues) {
  the_db.set_set_base(dir / "car9");
  set_value(1, 200);
  set_value(6, 201);
  set_value(2, 202);
  // No name field in this mode: the box opens on the file boxes.
  keys({K_ENTER});
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(659, file_box::mode_revert).run_file_box(); }));
  EXPECT_EQ(value_of(1), 1);
  EXPECT_EQ(value_of(6), 6);
  EXPECT_EQ(value_of(2), 202);
  EXPECT_EQ(the_db.set_base(), the_db.master_base());
}

TEST_F(FileBox, TickingFileOneTicksFileSixToo) {
  for (int k = 1; k <= 11; ++k) file_flags[k] = 0;
  keys(tick_only({1}));
  keys({K_ENTER});
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(659, file_box::mode_revert).run_file_box(); }));
  EXPECT_EQ(file_flags[1], 1);
  EXPECT_EQ(file_flags[6], 1);
}

TEST_F(FileBox, FileTwoAsksFirstAndAnyOtherAnswerThanYesCancels) {
  set_value(2, 150);
  keys(tick_only({2}));
  keys({K_ENTER});
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(890))) << b.dump();
    b.push_key('x');
  });
  ASSERT_TRUE(run([] { file_box(659, file_box::mode_revert).run_file_box(); }));
  EXPECT_EQ(value_of(2), 150);
  EXPECT_FALSE(screen->seen(T(873)));
  EXPECT_EQ(file_flags[2], 0);  // a cancelled box keeps nothing

  restart();
  keys(tick_only({2}));
  keys({K_ENTER});
  then([](frame_backend &b) { b.push_key(T(810)[0]); });
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(659, file_box::mode_revert).run_file_box(); }));
  EXPECT_EQ(value_of(2), 2);
  EXPECT_EQ(file_flags[2], 1);
}

TEST_F(FileBox, EscCancelsAndKeepsTheSelection) {
  keys({K_TAB});
  keys(tick_only({3}));
  keys({K_ESC});
  ASSERT_TRUE(run([] { file_box(661, file_box::mode_save).run_file_box(); }));
  EXPECT_EQ(file_flags[1], 1);
  EXPECT_EQ(file_flags[3], 0);
  EXPECT_EQ(dir.count(), 1);  // only the master file
}

TEST_F(FileBox, PrintWritesTheListingOfEachTickedFile) {
  the_cfg.set_prn_device(dir / "list.txt");
  // The name field starts with the configured device.
  then([](frame_backend &b) { b.push_key(K_ENTER); });
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(657, file_box::mode_print).run_file_box(); }));
  const std::string out = dir.get("list.txt");
  EXPECT_NE(out.find(" 11 "), std::string::npos) << out;  // file 1's parameter
  EXPECT_NE(out.find(" 16 "), std::string::npos) << out;  // file 6's parameter
  EXPECT_EQ(out.find(" 12 "), std::string::npos) << out;
}

TEST_F(FileBox, EscWhilePrintingEndsThatListingAndSaysSo) {
  the_cfg.set_prn_device(dir / "list.txt");
  const std::string saved_end = the_cfg.prn_end();
  the_cfg.set_prn_end("END");
  screen->esc_at_poll = 1;  // during the listing of file 1
  then([](frame_backend &b) { b.push_key(K_ENTER); });
  expect_message(422);
  const bool ok = run([] { file_box(657, file_box::mode_print).run_file_box(); });
  the_cfg.set_prn_end(saved_end);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(screen->seen(T(832))) << "Esc is no failure";
  const std::string out = dir.get("list.txt");
  EXPECT_NE(out.find(" 11 "), std::string::npos) << out;
  EXPECT_EQ(out.find(" 16 "), std::string::npos) << "file 6 is not printed:\n" << out;
  EXPECT_EQ(out.substr(out.size() - 4),
            "\x0c"
            "END")
      << "the listing is ended as always";
}

TEST_F(FileBox, PrintToLpt1ReachesTheSpooler) {
  spool_to_job();
  ASSERT_TRUE(print_to("LPT1"));
  EXPECT_NE(dir.get("job").find(" 11 "), std::string::npos);
  EXPECT_FALSE(fs::exists("LPT1"));
}

TEST_F(FileBox, PrintToAPlaceThatCannotBeWrittenSaysWhy) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir / "adir");
  const struct {
    std::string dest, why;
  } cases[] = {
      {dir / "no/such/dir/list.txt", "no/such/dir"},
      {dir / "pipe", "nobody is reading from it"},
      {dir / "adir", "Is a directory"},
  };
  for (const auto &c : cases) {
    restart();
    confirm_name(c.dest);
    then([&](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(832))) << b.dump();
      EXPECT_TRUE(b.showing(c.why)) << b.dump();
      b.push_key(K_ENTER);
    });
    ASSERT_TRUE(run([] { file_box(657, file_box::mode_print).run_file_box(); })) << c.dest;
  }
}

TEST_F(FileBox, SaveUnderAPatternOrIntoAMissingDirectoryFails) {
  const char *names[] = {"*", "car?", "missing/dir/car"};
  for (const char *n : names) {
    restart();
    const bool pattern = std::string(n).find_first_of("*?") != std::string::npos;
    text(dir / n);
    // Enter on a pattern would open the file list: Tab out of the field first.
    keys(pattern ? std::vector<std::uint16_t>{K_TAB, K_ENTER} : std::vector<std::uint16_t>{K_ENTER});
    if (!pattern) describe("");
    expect_message(832);
    ASSERT_TRUE(run([&] { save_box(); })) << n;
  }
  EXPECT_EQ(dir.count(), 1) << "only the master file";
}

TEST_F(FileBox, DiskFullLeavesTheOldSetFilesIntact) {
  const std::string base = dir / "truck";
  dir.put("truck.AP1", "> 1 11 1   9\n");
  dir.put("truck.AP6", "> 1 16 1   9\n");
  const std::string old1 = dir.get("truck.AP1"), old6 = dir.get("truck.AP6");
  // Values that make the new files longer than the old ones.
  set_value(1, 123);
  set_value(6, 124);
  const int code = run_with_file_limit(8, [&] {
    confirm_name(base);
    then([](frame_backend &b) { b.push_keys({K_TAB, K_ENTER}); });  // overwrite: yes
    describe("");
    bool failed_shown = false;
    then([&](frame_backend &b) {
      failed_shown = b.showing(T(832));
      b.push_key(K_ENTER);
    });
    if (!run([&] { save_box(); })) return 2;
    return failed_shown ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the failed save was not reported";
  EXPECT_EQ(dir.get("truck.AP1"), old1);
  EXPECT_EQ(dir.get("truck.AP6"), old6);
  EXPECT_EQ(dir.count(), 3) << "a temporary file was left behind";
}

TEST_F(FileBox, BlanksAroundTheTypedNameAreNotPartOfIt) {
  // A set name with blanks around it saves under the name itself.
  const std::string base = dir / "bus4";
  set_value(1, 61);
  confirm_name("  " + base + "  ");
  describe("Bus 4");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_TRUE(dir.has("bus4.AP1"));
  EXPECT_EQ(dir.get("bus4.DES"), "Bus 4\n\n\n\n\n");
  EXPECT_EQ(the_db.set_base(), base);
  EXPECT_EQ(dir.count(), 4) << "no file under a name with blanks";

  // A printer name followed by a blank still goes to the spooler.
  spool_to_job();
  restart();
  ASSERT_TRUE(print_to("LPT1 "));
  EXPECT_NE(dir.get("job").find(" 11 "), std::string::npos);
  EXPECT_FALSE(fs::exists("LPT1 "));
}

TEST_F(FileBox, ASetNameLongerThanTheFieldIsKeptWhole) {
  // The set lives in a directory deeper than the name field is wide; the
  // name offered and confirmed unchanged is the set's whole name.
  const std::string deep = "radios/fleet-north-depot/cars-and-vans-of-2024/service";
  fs::create_directories(dir / deep);
  const std::string base = dir / (deep + "/car12345");
  ASSERT_GT(base.size(), 80u);
  for (const char *ext : {"AP1", "AP6"}) dir.put(deep + "/car12345." + ext, "");
  the_db.set_set_base(base);
  set_value(1, 88);
  keys({K_ENTER});
  then([](frame_backend &b) { b.push_keys({K_TAB, K_ENTER}); });  // overwrite: yes
  describe("");
  expect_message(880);
  ASSERT_TRUE(run([&] { save_box(); }));
  EXPECT_EQ(the_db.set_base(), base);
  EXPECT_NE(dir.get(deep + "/car12345.AP1").find(" 88"), std::string::npos);
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir / deep)) names.push_back(e.path().filename());
  EXPECT_EQ(names.size(), 2u) << "nothing saved under a cut name";

  // Loading it back works the same way.
  set_value(1, 3);
  restart();
  keys({K_ENTER});
  expect_message(880);
  ASSERT_TRUE(run([] { file_box(660, file_box::mode_load).run_file_box(); }));
  EXPECT_EQ(value_of(1), 88);
}

// A save of several files that fails at a later file takes back the files
// it made before: they are removed and named, and their values count as
// unsaved again, so that leaving the program still asks about them.
TEST_F(FileBox, ASaveThatFailsPartWayRemovesTheFilesItMadeAndSaysSo) {
  ASSERT_EQ(mkfifo((dir / "fifo.AP6").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.AP6");
  const struct {
    const char *name;
    bool asked;  // the entry under file 6's name counts as an existing file
  } cases[] = {{"folder", false}, {"fifo", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    set_value(1, 71);
    set_value(6, 76);
    restart();
    confirm_name(dir / c.name);
    if (c.asked)
      then([](frame_backend &b) {
        EXPECT_TRUE(b.showing(T(857))) << b.dump();
        b.push_keys({K_TAB, K_ENTER});  // overwrite: yes
      });
    describe("");
    then([&](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(832))) << b.dump();
      EXPECT_TRUE(b.showing(T(515))) << b.dump();
      EXPECT_TRUE(b.showing(std::string(c.name) + ".AP1")) << b.dump();
      b.push_key(K_ENTER);
    });
    ASSERT_TRUE(run([&] { save_box(); }));
    EXPECT_FALSE(dir.has(std::string(c.name) + ".AP1")) << "file 1 of the failed save stayed";
    EXPECT_TRUE(fs::exists(dir / (std::string(c.name) + ".AP6")));
    EXPECT_FALSE(the_db.file_loaded(1)) << "file 1 counts as loaded from a set that is not there";
    the_db.recompute_changed();
    EXPECT_TRUE(the_db.file_changed(1)) << "the values of file 1 count as saved";
    EXPECT_TRUE(the_db.file_changed(6));
    EXPECT_EQ(value_of(1), 71);
  }
  EXPECT_EQ(dir.count(), 3) << "only the master and the two entries in the way";
}
