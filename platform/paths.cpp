// The current directory, the executable's path and the program directory.
#include "platform/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace platform::paths {

// Builds directory names ending in '/', so that a file name can be appended directly. program_dir
// prefers the home it is given, then lets program_dir_of choose from the executable's directory,
// and falls back on the current directory when the executable's path is unknown.
std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

path_parts split_path(const std::string &path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string current_dir() {
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return with_slash(buf.data());
    // Only ERANGE means the buffer was too small; other errors would repeat, so they give the
    // relative "./" at once.
    if (errno != ERANGE || buf.size() > (1u << 20)) return "./";
    buf.resize(buf.size() * 2);
  }
}

std::string exe_path() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path silently and adds no null byte, so a completely filled buffer
    // counts as cut.
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string program_dir(const std::string &quor_home) {
  if (!quor_home.empty()) return with_slash(quor_home);
  const std::string exe = exe_path();
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return current_dir();
  return program_dir_of(exe.substr(0, slash + 1));
}

std::string program_dir_of(const std::string &exe_dir) {
  if (files::file_exists(exe_dir + "QUOR.CFG")) return exe_dir;
  // <prefix>/bin/ -> <prefix>/share/quor/, where the install puts the data.
  const std::string dir = exe_dir.size() > 1 ? exe_dir.substr(0, exe_dir.size() - 1) : std::string();
  // For "/usr/bin/", dropping the final slash first makes this find the one before "bin", giving
  // "/usr/share/quor/".
  const auto slash = dir.rfind('/');
  if (slash == std::string::npos) return exe_dir;
  const std::string shared = dir.substr(0, slash + 1) + "share/quor/";
  return files::file_exists(shared + "QUOR.CFG") ? shared : exe_dir;
}

}  // namespace platform::paths
