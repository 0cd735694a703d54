// Description files: reading into five lines of at most 60 characters,
// writing them back, the description editor, and the existence test.
#include <filesystem>

#include "platform/files.h"
#include "tests/views/file_fixture.h"
#include "views/file_box.h"

namespace fs = std::filesystem;

namespace {

using lines = std::array<std::string, des_line_count>;

class Description : public file_fixture {
 protected:
  // Queues one stage that first checks the description editor is on the screen, then hands it to
  // `act`. Call it before run(), which plays the queued stages.
  void editor(const std::function<void(frame_backend &)> &act) {
    // `act` is captured by copy because the stage runs inside run(), after this call has returned
    // and a lambda passed as a temporary is gone.
    then([act](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(754))) << b.dump();
      act(b);
    });
  }
};

}  // namespace

TEST_F(Description, ReadingCutsLinesAndStopsAfterFive) {
  // A line over 60 characters is continued on the next one, not cut off: 75 x's give 60 and 15,
  // and "next" moves to line three. Of 400 y's, five lines hold 300 and the rest is dropped. A
  // carriage return before the line break is not kept.
  struct {
    std::string file;
    lines want;
  } cases[] = {
      {"two\nshort\n", {"two", "short", "", "", ""}},
      {std::string(75, 'x') + "\nnext\n", {std::string(60, 'x'), std::string(15, 'x'), "next", "", ""}},
      {"1\n2\n3\n4\n5\n6\n7\n", {"1", "2", "3", "4", "5"}},
      {"a\r\nb\r\n", {"a", "b", "", "", ""}},
      {"no line end", {"no line end", "", "", "", ""}},
      {"\n\nthird", {"", "", "third", "", ""}},
      {std::string(400, 'y'),
       {std::string(60, 'y'), std::string(60, 'y'), std::string(60, 'y'), std::string(60, 'y'),
        std::string(60, 'y')}},
      {"", {"", "", "", "", ""}},
  };
  for (const auto &c : cases) {
    dir.put("d.DES", c.file);
    // Filled beforehand so that a line read_des leaves untouched shows up as "old".
    des_lines = {"old", "old", "old", "old", "old"};
    EXPECT_EQ(read_des(dir / "d.DES"), 0);
    EXPECT_EQ(des_lines, c.want) << c.file;
  }
  des_lines = {"old", "old", "old", "old", "old"};
  // A missing file is reported, yet the lines are still emptied, so no earlier description lingers
  // in the shared des_lines.
  EXPECT_EQ(read_des(dir / "none.DES"), -1);
  EXPECT_EQ(des_lines, (lines{"", "", "", "", ""}));
}

TEST_F(Description, WrittenBackWithFiveLines) {
  dir.put("d.DES", "first\nsecond\n");
  ASSERT_EQ(read_des(dir / "d.DES"), 0);
  // write_des takes its text from des_lines, which read_des has just filled; the three unused
  // lines are written as empty ones.
  ASSERT_EQ(write_des(dir / "d.DES"), 0);
  EXPECT_EQ(dir.get("d.DES"), "first\nsecond\n\n\n\n");
  EXPECT_EQ(write_des(dir / "missing/d.DES"), -1);
  // A description copied from DOS media in lower case is replaced, not
  // joined by a second file.
  dir.put("e.des", "old\n");
  des_lines = {"new", "", "", "", ""};
  ASSERT_EQ(write_des(dir / "e.DES"), 0);
  EXPECT_EQ(dir.get("e.des"), "new\n\n\n\n\n");
  EXPECT_FALSE(dir.has("e.DES"));
}

TEST_F(Description, EditorWritesWhatWasTyped) {
  dir.put("car.DES", "Car one\nblue\n");
  editor([](frame_backend &b) {
    EXPECT_TRUE(b.showing("Car one")) << b.dump();
    EXPECT_TRUE(b.showing(T(504).substr(0, 20))) << b.dump();  // help line 3
    b.push_key(K_END);  // the text ends with a line break: the cursor is on line 3
    b.push_text("Depot north");
    b.push_key(K_TAB);    // to the OK button
    b.push_key(K_ENTER);  // OK is lit
  });
  // edit_des gets the set name without an extension and adds .DES itself.
  ASSERT_TRUE(run([&] { edit_des(dir / "car"); }));
  EXPECT_EQ(dir.get("car.DES"), "Car one\nblue\nDepot north\n\n\n");
  // The help bar is back at index 0 once the editor has closed.
  EXPECT_EQ(the_help.index(), 0);
}

TEST_F(Description, EditorCancelledOrEmptiedWritesNothing) {
  dir.put("car.DES", "keep me\n");
  editor([](frame_backend &b) {
    b.push_text("more");
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(run([&] { edit_des(dir / "car"); }));
  EXPECT_EQ(dir.get("car.DES"), "keep me\n");

  restart();
  // Ctrl-Enter confirms here, but an emptied text does not replace the file. Any write would end
  // in five line breaks, so the single one below proves the file was left alone.
  editor([](frame_backend &b) { b.push_keys({K_CTRL_HOME, K_CTRL_ENTER}); });
  ASSERT_TRUE(run([&] { edit_des(dir / "car"); }));
  EXPECT_EQ(dir.get("car.DES"), "keep me\n");

  // Enter on the Cancel button writes nothing either.
  restart();
  editor([](frame_backend &b) {
    b.push_text("x");
    // The first Tab reaches OK, the second Cancel.
    b.push_keys({K_TAB, K_TAB, K_ENTER});
  });
  ASSERT_TRUE(run([&] { edit_des(dir / "car"); }));
  EXPECT_EQ(dir.get("car.DES"), "keep me\n");
}

TEST_F(Description, LongTypedLineIsSplitAsTheEditorShowsIt) {
  editor([](frame_backend &b) {
    b.push_text(std::string(70, 'k'));
    b.push_key(K_CTRL_ENTER);
  });
  ASSERT_TRUE(run([&] { edit_des(dir / "new"); }));
  // 70 characters become 60 and 10; three empty lines fill up the five.
  EXPECT_EQ(dir.get("new.DES"), std::string(60, 'k') + "\n" + std::string(10, 'k') + "\n\n\n\n");
}

TEST_F(Description, FileExistsFindsFilesInAnyCase) {
  dir.put("set.AP1", "x");
  EXPECT_TRUE(file_exists(dir / "set.AP1"));
  EXPECT_TRUE(file_exists(dir / "SET.ap1"));
  EXPECT_FALSE(file_exists(dir / "set.AP2"));
  fs::create_directories(dir / "d.AP1");
  // A directory of that name does not count as a file.
  EXPECT_FALSE(file_exists(dir / "d.AP1"));
}

TEST_F(Description, FileExistsAlsoWhenItCannotBeRead) {
  // Run without root's rights, which would read the file anyway.
  EXPECT_EQ(run_without_root(dir,
                             [&] {
                               dir.put("locked.AP1", "x");
                               fs::permissions(dir / "locked.AP1", fs::perms::owner_write);
                               std::string content;
                               // Result 2 means the file could be read after all, so the case was
                               // not tested; 1 means file_exists missed it.
                               if (platform::files::read_file(dir / "locked.AP1", content)) return 2;
                               return file_exists(dir / "locked.AP1") ? 0 : 1;
                             }),
            0);
}
