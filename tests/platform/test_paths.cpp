// The current directory, the executable and the program directory.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_dir.h"

namespace {

// Sets or unsets QUOR_HOME for one test and puts back what was there.
class home_env {
 public:
  explicit home_env(const char *value) {
    if (const char *old = getenv("QUOR_HOME")) old_ = old;
    if (value)
      setenv("QUOR_HOME", value, 1);
    else
      unsetenv("QUOR_HOME");
  }
  ~home_env() {
    if (old_)
      setenv("QUOR_HOME", old_->c_str(), 1);
    else
      unsetenv("QUOR_HOME");
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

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
  {
    home_env e(nullptr);
    EXPECT_EQ(platform::paths::program_dir(), QUOR_BIN_DIR);
  }
  {
    home_env e("");
    EXPECT_EQ(platform::paths::program_dir(), QUOR_BIN_DIR);
  }
  {
    home_env e("/srv/quor");
    EXPECT_EQ(platform::paths::program_dir(), "/srv/quor/");
  }
  {
    home_env e("/srv/quor/");
    EXPECT_EQ(platform::paths::program_dir(), "/srv/quor/");
  }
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
