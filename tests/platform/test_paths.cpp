// The current directory, the executable and the program directory.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

TEST(Paths, WithSlash) {
  EXPECT_EQ(platform::paths::with_slash(""), "");
  EXPECT_EQ(platform::paths::with_slash("/"), "/");
  EXPECT_EQ(platform::paths::with_slash("/opt/quor"), "/opt/quor/");
  EXPECT_EQ(platform::paths::with_slash("/opt/quor/"), "/opt/quor/");
}

TEST(Paths, CurrentDirHasATrailingSlash) {
  EXPECT_EQ(platform::paths::current_dir(), std::filesystem::current_path().string() + "/");
}

TEST(Paths, ExecutableIsThisTestProgram) {
  const std::string exe = platform::paths::exe_path();
  EXPECT_EQ(exe, std::string(QUOR_BIN_DIR) + "test_platform");
}

TEST(Paths, ProgramDirIsTheExecutablesDirectoryUnlessQuorHomeIsSet) {
  const struct {
    const char *quor_home;
    std::string dir;
  } cases[] = {{"", QUOR_BIN_DIR}, {"/srv/quor", "/srv/quor/"}, {"/srv/quor/", "/srv/quor/"}};
  for (const auto &c : cases) EXPECT_EQ(platform::paths::program_dir(c.quor_home), c.dir) << c.quor_home;
}

// An installed executable in <prefix>/bin/ finds its data in
// <prefix>/share/quor/; one that has QUOR.CFG beside it (the build tree, a
// copied program directory) keeps its own directory.
TEST(Paths, InstalledExecutableFindsTheSharedDataDirectory) {
  temp_dir t;
  std::filesystem::create_directories(t / "bin");
  std::filesystem::create_directories(t / "share/quor");
  const std::string bin = t / "bin/";
  const std::string shared = t / "share/quor/";

  EXPECT_EQ(platform::paths::program_dir_of(bin), bin) << "no QUOR.CFG anywhere";
  t.put("share/quor/QUOR.CFG", "1\n");
  EXPECT_EQ(platform::paths::program_dir_of(bin), shared);
  t.put("bin/QUOR.CFG", "1\n");
  EXPECT_EQ(platform::paths::program_dir_of(bin), bin) << "QUOR.CFG beside the executable wins";
  EXPECT_EQ(platform::paths::program_dir_of("/"), "/");
}
