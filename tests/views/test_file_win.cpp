// The file list: paths made absolute and moved through, the sets and
// subdirectories of a directory with their file marks, the window with its
// title and keys, choosing a set, the parent entry, and patterns that
// match nothing.
#include "views/file_win.h"

#include <unistd.h>

#include <filesystem>

#include "controls/file_pick.h"
#include "platform/paths.h"
#include "tests/views/file_fixture.h"

namespace fs = std::filesystem;

namespace {

// Flattens the global list into one string per entry, the name followed by a blank and its marks,
// or the name alone when it has none. The walk moves the shared cursor to the last entry.
std::vector<std::string> listed() {
  std::vector<std::string> out;
  the_filen_lst.rewind();
  while (!the_filen_lst.at_end()) {
    the_filen_lst.next();
    std::string marks;
    // Marks 0 to 9 become digits and 10 and up become letters from A, so a set with marks 0 and 3
    // reads "b 03" and one with mark 10 reads "a A".
    for (int k = 0; k < filen_lst::file_kinds; ++k)
      if (the_filen_lst.has_file(k)) marks += static_cast<char>(k < 10 ? '0' + k : 'A' + k - 10);
    out.push_back(the_filen_lst.current().name + (marks.empty() ? "" : " " + marks));
  }
  return out;
}

class FileWin : public file_fixture {
 protected:
  // A directory of sets: b with AP0 and AP3, a with APA (earlier by name),
  // names in mixed case, a file that is not a set and two subdirectories.
  void sets() {
    fs::create_directories(dir / "sets/old");
    fs::create_directories(dir / "sets/new");
    fs::create_directories(dir / "sets/.hidden");
    fs::create_directories(dir / "sets/sub.AP1");
    dir.put("sets/b.AP0", "");
    dir.put("sets/b.AP3", "");
    dir.put("sets/a.APA", "");
    // This file and the next differ in the case of both name and extension, yet they make a single
    // entry with marks 1 and 2.
    dir.put("sets/Van.ap1", "");
    dir.put("sets/VAN.AP2", "");
    dir.put("sets/notes.txt", "");
    // Z is not one of the file kinds, so no entry c appears in the list.
    dir.put("sets/c.APZ", "");
    dir.put("sets/sub.AP1/x", "");  // never a set: a directory of that name
  }
};

}  // namespace

TEST(ResolvePath, AbsoluteAndRelativeMoves) {
  // The expected paths append to this string directly, so it has to end in a slash.
  const std::string cwd = platform::paths::current_dir();
  // A blank part only makes the path absolute and tidies it: "/a/b/../c/./x*" becomes "/a/c/x*".
  // "../" drops the last directory but keeps the pattern, and at the root it changes nothing. A
  // directory name goes in just before the pattern.
  struct {
    std::string path, part, want;
  } cases[] = {
      {"/a/b/x*", "", "/a/b/x*"},
      {"/a/b/x*", " ", "/a/b/x*"},
      {"/a/b/../c/./x*", " ", "/a/c/x*"},
      {"/../../x*", " ", "/x*"},
      {"//a///b/x*", " ", "/a/b/x*"},
      {"car*", " ", cwd + "car*"},
      {"sub/car*", " ", cwd + "sub/car*"},
      {"/a/b/x*", "../", "/a/x*"},
      {"/a/x*", "../", "/x*"},
      {"/x*", "../", "/x*"},
      {"/a/x*", "sub/", "/a/sub/x*"},
      {"/a/x*.AP?", "sub/", "/a/sub/x*.AP?"},
  };
  for (const auto &c : cases) {
    std::string p = c.path;
    resolve_path(p, c.part);
    EXPECT_EQ(p, c.want) << c.path << " with '" << c.part << "'";
  }
}

TEST(ShortTitle, LongPatternsKeepTheirStartAndEnd) {
  EXPECT_EQ(short_title("/home/tech/*", 40), "/home/tech/*");
  const std::string exact(40, 'a');
  EXPECT_EQ(short_title(exact, 40), exact);
  // 42 characters against a limit of 40. Three are kept from the start, then three dots, which
  // leaves room for 34 from the end. Those begin inside "technician", so the tail moves on to the
  // next separator, "/radios", and the title comes to 3 + 3 + 26 = 32.
  const std::string p = "/home/technician/radios/fleet-north/cars/*";
  ASSERT_GT(p.size(), 40u);
  const std::string t = short_title(p, 40);
  EXPECT_EQ(t, "/ho.../radios/fleet-north/cars/*");
  EXPECT_LE(t.size(), 40u);
  // Without a separator near the end the last characters are kept.
  const std::string q = "/" + std::string(60, 'x') + "*";
  // No slash lies in the last 34 characters, so all of them stay and the title fills the limit: 3
  // + 3 + 34 = 40.
  EXPECT_EQ(short_title(q, 40), "/xx..." + q.substr(q.size() - 34));
}

TEST_F(FileWin, SetsInNameOrderThenTheParentThenSubdirectories) {
  sets();
  scan_dir(dir / "sets/*");
  // Sets sort without regard to case, which puts VAN behind b. Entries that are neither a set nor
  // a visible directory, such as notes.txt and .hidden, are absent.
  std::vector<std::string> want = {"a A", "b 03", "VAN 12", "../", "new/", "old/", "sub.AP1/"};
  EXPECT_EQ(listed(), want);
  // The pattern's own extension does not matter; its name does.
  scan_dir(dir / "sets/?.txt");
  want = {"a A", "b 03", "../", "new/", "old/", "sub.AP1/"};
  EXPECT_EQ(listed(), want);
}

TEST_F(FileWin, TheRootHasNoParentEntry) {
  scan_dir("/*");
  for (const auto &e : listed()) EXPECT_NE(e, "../");
  scan_dir(dir / "*");
  // The fixture directory has one set of its own, so the parent entry comes straight after it at
  // index 1.
  EXPECT_EQ(listed().front(), "QUOR_PAR 0");
  EXPECT_EQ(listed()[1], "../");
}

TEST_F(FileWin, WindowShowsNamesAndMarks) {
  sets();
  // choose_file shows what the global list already holds, so the scan has to come first;
  // browse_files does its own scanning.
  scan_dir(dir / "sets/*");
  // A row is a name field of 12 characters, a blank, then one column per file kind, with a dot
  // where the file is missing. The A of set a therefore stands in the eleventh column, with one
  // dot after it.
  then([](frame_backend &b) {
    // Row 8 of the screen is the window's frame; the entries follow.
    EXPECT_TRUE(b.showing("a            \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 A \xf9"))
        << b.dump();
    EXPECT_TRUE(b.showing("b            0 \xf9 \xf9 3 \xf9")) << b.dump();
    EXPECT_TRUE(b.showing("../          \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9 \xf9"))
        << b.dump();
    EXPECT_TRUE(b.showing(T(503).substr(0, 20))) << b.dump();  // help line 2
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(run([&] { EXPECT_EQ(the_file_win.choose_file(dir / "sets/*"), K_ESC); }));
  // The window's own help line is up only while it is open; once it has closed the index must be
  // 1.
  EXPECT_EQ(the_help.index(), 1);
}

TEST_F(FileWin, ChoosingASetGivesItsPathAndNameAsOnDisk) {
  sets();
  // The bar starts on a, so two steps down pass b and reach VAN.
  keys({K_DOWN, K_DOWN, K_ENTER});
  // The string carries the pattern in and the chosen path out, without any extension.
  std::string p = dir / "sets/*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ENTER); }));
  EXPECT_EQ(p, dir / "sets/VAN");
  int pos, count;
  the_filen_lst.list_pos(pos, count);
  EXPECT_EQ(count, 0) << "the list is empty outside the browse";
}

TEST_F(FileWin, ParentEntryAndSubdirectoriesAreWalked) {
  sets();
  dir.put("sets/old/veteran.AP1", "");
  // Into old/, then back up through ../ and choose b.
  keys({K_END, K_UP, K_ENTER});
  then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing("veteran")) << b.dump();
    // In old/ the only set comes first and the parent entry second.
    b.push_keys({K_DOWN, K_ENTER});  // ../
  });
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("VAN")) << b.dump();
    // Home makes the choice independent of where the bar stands after the return from old/; one
    // step down from a is b.
    b.push_keys({K_HOME, K_DOWN, K_ENTER});
  });
  std::string p = dir / "sets/old/../*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ENTER); }));
  // Neither the ".." of the starting pattern nor the detour through old/ is left in the result.
  EXPECT_EQ(p, dir / "sets/b");
}

TEST_F(FileWin, EscLeavesThePatternMadeAbsolute) {
  sets();
  const std::string old = platform::paths::current_dir();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  keys({K_DOWN, K_ESC});
  std::string p = "sets/./*";
  // The outcome is held back instead of asserted here: the working directory belongs to the whole
  // process, and a failed assertion would leave the test before it is restored.
  const bool ok = run([&] { EXPECT_EQ(browse_files(p), K_ESC); });
  ASSERT_EQ(chdir(old.c_str()), 0);
  ASSERT_TRUE(ok);
  // The fixture's path may run through symbolic links, so it is resolved before being compared
  // with a path built from the working directory. Esc chooses nothing, yet the pattern is still
  // rewritten, without its "./".
  EXPECT_EQ(p, platform::paths::with_slash(fs::canonical(dir.path()).string()) + "sets/*");
}

TEST_F(FileWin, PatternThatMatchesNothingSaysSo) {
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(844))) << b.dump();
    // Enter only dismisses the message; with nothing to choose from, the browse itself reports
    // Esc.
    b.push_key(K_ENTER);
  });
  std::string p = dir / "no/such/dir/*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ESC); }));
}

TEST_F(FileWin, FileInputBoxesOpenThisList) {
  sets();
  keys({K_END, K_ENTER});                                  // sub.AP1/ has nothing but its parent
  then([](frame_backend &b) { b.push_keys({K_ENTER}); });  // choose ../
  then([](frame_backend &b) { b.push_keys({K_HOME, K_ENTER}); });
  std::string chosen;
  const std::string pattern = dir / "sets/*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(pick_file(&file_list_chooser, pattern.c_str(), chosen), K_ENTER); }));
  EXPECT_EQ(chosen, dir / "sets/a");
}

TEST_F(FileWin, ManyEntriesScrollAndPage) {
  fs::create_directories(dir / "many");
  // Counting from 100 gives each number three digits, so name order equals number order: s100 to
  // s129, then the parent as entry 31.
  for (int i = 0; i < 30; ++i) dir.put("many/s" + std::to_string(100 + i) + ".AP1", "");
  // 30 sets and the parent: a window of 15 rows. PgDn twice, End, then
  // Home and down once more picks the second set.
  keys({K_PGDN, K_PGDN});
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("../")) << b.dump();
    EXPECT_FALSE(b.showing("s100")) << b.dump();
    b.push_keys({K_HOME, K_DOWN});
  });
  then([](frame_backend &b) {
    // From the top the 15 rows hold s100 to s114, so s115 is the first name out of view.
    EXPECT_TRUE(b.showing("s100")) << b.dump();
    EXPECT_TRUE(b.showing("s114")) << b.dump();
    EXPECT_FALSE(b.showing("s115")) << b.dump();
    // End lands on the parent entry, so the two steps up reach s129 and then s128.
    b.push_keys({K_END, K_UP, K_UP});
  });
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("s129")) << b.dump();
    // The two pages up must stop at s100 for the two steps down to end on s102.
    b.push_keys({K_PGUP, K_PGUP, K_DOWN, K_DOWN, K_ENTER});
  });
  std::string p = dir / "many/s*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ENTER); }));
  EXPECT_EQ(p, dir / "many/s102");
}

TEST_F(FileWin, LongNamesAreCutInTheListButChosenWhole) {
  fs::create_directories(dir / "long");
  dir.put("long/a-very-long-set-name.AP1", "");
  then([](frame_backend &b) {
    // The name has 20 characters; the list shows 11 of them and a tilde to fill its 12, while the
    // chosen path below keeps the whole name.
    EXPECT_TRUE(b.showing("a-very-long~ \xf9 1 \xf9")) << b.dump();
    b.push_key(K_ENTER);
  });
  std::string p = dir / "long/*";
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ENTER); }));
  EXPECT_EQ(p, dir / "long/a-very-long-set-name");
}

TEST_F(FileWin, F4ShowsTheDescriptionOfTheSetUnderTheBar) {
  sets();
  // The extension is in lower case and the line ends are mixed, and both must be accepted. Only
  // five lines are shown, so the sixth must not appear.
  dir.put("sets/b.des", "Bus depot\r\nsecond line\n3\n4\n5\n6 not shown\n");
  keys({K_DOWN, K_F4});
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(855))) << b.dump();
    EXPECT_TRUE(b.showing("Bus depot")) << b.dump();
    EXPECT_TRUE(b.showing("second line")) << b.dump();
    EXPECT_FALSE(b.showing("6 not shown")) << b.dump();
    b.push_key(K_SPACE);
  });
  // The first set has no description.
  then([](frame_backend &b) { b.push_keys({K_UP, K_F4}); });
  // With the bar on a, F4 brings up a message instead of a description, and a key press returns to
  // the list.
  then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(856))) << b.dump();
    b.push_key(K_SPACE);
  });
  // A directory shows nothing.
  then([](frame_backend &b) { b.push_keys({K_END, K_F4, K_ESC}); });
  std::string p = dir / "sets/*";
  // F4 on the last directory opens nothing, so the Esc queued behind it reaches the list itself
  // and ends the browse.
  ASSERT_TRUE(run([&] { EXPECT_EQ(browse_files(p), K_ESC); }));
}

TEST_F(FileWin, TitleOfALongPatternIsShortened) {
  const std::string deep = "a-rather-long-directory-name/and-another-one";
  fs::create_directories(dir / deep);
  dir.put(deep + "/x.AP1", "");
  const std::string p = dir / (deep + "/*");
  // A pattern of 40 characters or fewer would be shown whole, and the checks below would prove
  // nothing about shortening.
  ASSERT_GT(p.size(), 40u);
  then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(short_title(p, 40))) << b.dump();
    EXPECT_EQ(short_title(p, 40).substr(0, 6), p.substr(0, 3) + "...");
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(run([&] {
    scan_dir(p);
    the_file_win.choose_file(p);
  }));
}
