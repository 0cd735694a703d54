// Making directories and appending records: a record file starts with its
// header, later lines are only appended, and what cannot be done says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FilesRecord, MakeDirsMakesEveryMissingParent) {
  temp_dir dir;
  EXPECT_TRUE(platform::files::make_dirs(dir / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  // Only a trailing slash is new here and nothing is left to make, so neither the empty last part
  // nor the existing directory may count as a failure.
  EXPECT_TRUE(platform::files::make_dirs(dir / "a/b/c/")) << "an existing directory is fine";
  dir.put("file", "x");
  EXPECT_FALSE(platform::files::make_dirs(dir / "file")) << "a file is no directory";
  // A regular file stands where a parent directory is needed, so nothing can be made below it.
  EXPECT_FALSE(platform::files::make_dirs(dir / "file/d"));
  EXPECT_FALSE(platform::files::make_dirs(""));
}

TEST(FilesRecord, ANewFileStartsWithItsHeaderAndLinesAreAppended) {
  temp_dir dir;
  std::string why;
  ASSERT_TRUE(platform::files::append_record(dir / "log", "head\n", "", why)) << why;
  EXPECT_EQ(dir.get("log"), "head\n") << "an empty line only starts the file";
  ASSERT_TRUE(platform::files::append_record(dir / "log", "head\n", "one\n", why)) << why;
  // The different header shows that the header counts only when the file is created: "other head"
  // must not turn up in the contents compared below.
  ASSERT_TRUE(platform::files::append_record(dir / "log", "other head\n", "two\n", why)) << why;
  EXPECT_EQ(dir.get("log"), "head\none\ntwo\n");
  EXPECT_EQ(dir.count(), 1) << "no temporary file is left";
}

TEST(FilesRecord, AnExistingFileKeepsWhatItHolds) {
  temp_dir dir;
  dir.put("log", "begun by hand\n");
  std::string why;
  // The file's first line is not the header passed here, and the header is neither inserted nor
  // demanded.
  ASSERT_TRUE(platform::files::append_record(dir / "log", "head\n", "line\n", why)) << why;
  EXPECT_EQ(dir.get("log"), "begun by hand\nline\n");
}

TEST(FilesRecord, WhatCannotBeWrittenSaysWhy) {
  temp_dir dir;
  std::filesystem::create_directories(dir / "sub");
  // The first two texts are the system's own wording for ENOENT and EISDIR, so they match only
  // while messages are untranslated. Each is searched for as a part of the reason, which may say
  // more.
  const struct {
    std::string path;
    const char *why;
  } cases[] = {
      {dir / "missing/log", "No such file or directory"},
      {dir / "sub", "Is a directory"},
      {"", "no file is named"},
  };
  for (const auto &c : cases) {
    // A fresh string for each case, so that the reason of an earlier case cannot satisfy the
    // search.
    std::string why;
    EXPECT_FALSE(platform::files::append_record(c.path, "head\n", "line\n", why)) << c.path;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
  }
}

TEST(FilesRecord, APipeThatNobodyReadsIsRefusedAtOnce) {
  temp_dir dir;
  ASSERT_EQ(mkfifo((dir / "log").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "read").c_str(), 0600), 0);
  // In a child that may live ten seconds: an append that waits fails.
  EXPECT_EQ(within_a_child([&] {
              // O_NONBLOCK lets the reading end open although no writer exists. While it stays
              // open a writer could connect, so the second append has to be refused for what the
              // file is, not for want of a reader. Each return value names the step that failed.
              const int reader = open((dir / "read").c_str(), O_RDONLY | O_NONBLOCK);  // reads nothing
              if (reader < 0) return 9;
              std::string why;
              if (platform::files::append_record(dir / "log", "head\n", "line\n", why)) return 1;
              if (why.find(dir / "log") == std::string::npos) return 2;
              if (platform::files::append_record(dir / "read", "head\n", "line\n", why)) return 3;
              return why.find("not a regular file") == std::string::npos ? 4 : 0;
            }),
            0)
      << "1000 + SIGALRM: the append waited";
}

}  // namespace
