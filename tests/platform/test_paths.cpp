// The current directory, the executable and the program directory.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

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
  EXPECT_EQ(paths::with_slash(""), "");
  EXPECT_EQ(paths::with_slash("/"), "/");
  EXPECT_EQ(paths::with_slash("/opt/quor"), "/opt/quor/");
  EXPECT_EQ(paths::with_slash("/opt/quor/"), "/opt/quor/");
}

TEST(Paths, CurrentDirHasATrailingSlash) {
  EXPECT_EQ(paths::current_dir(), std::filesystem::current_path().string() + "/");
}

TEST(Paths, ExecutableIsThisTestProgram) {
  const std::string exe = paths::exe_path();
  EXPECT_EQ(exe, std::string(QUOR_BIN_DIR) + "test_platform");
}

TEST(Paths, ProgramDirIsTheExecutablesDirectoryUnlessQuorHomeIsSet) {
  {
    home_env e(nullptr);
    EXPECT_EQ(paths::program_dir(), QUOR_BIN_DIR);
  }
  {
    home_env e("");
    EXPECT_EQ(paths::program_dir(), QUOR_BIN_DIR);
  }
  {
    home_env e("/srv/quor");
    EXPECT_EQ(paths::program_dir(), "/srv/quor/");
  }
  {
    home_env e("/srv/quor/");
    EXPECT_EQ(paths::program_dir(), "/srv/quor/");
  }
}
