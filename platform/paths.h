// Where things are: the current directory, the running executable and the
// program directory. Every directory is returned with a trailing '/'.
#pragma once
#include <string>

namespace platform::paths {

// The current working directory with a trailing '/' ("./" when it cannot be
// found out).
std::string current_dir();

// Absolute path of the running executable, empty when it cannot be found.
std::string exe_path();

// The program directory: `quor_home` (QUOR_HOME's value) when it is not
// empty, otherwise `program_dir_of` the executable's directory (the current
// directory when that is unknown); always with a trailing '/'.
std::string program_dir(const std::string &quor_home);

// The program directory of an executable in `exe_dir` (with its trailing
// '/'): `exe_dir` itself when it holds QUOR.CFG or when there is no installed
// data directory; otherwise, for an installed executable in <prefix>/bin/,
// <prefix>/share/quor/ when that holds QUOR.CFG.
std::string program_dir_of(const std::string &exe_dir);

// `dir` with a trailing '/' added when it has none ("" stays "").
std::string with_slash(std::string dir);

// A path cut after its last '/': `dir` up to and including that '/' (""
// for a bare name) and `name`, the rest.
struct path_parts {
  std::string dir, name;
};
path_parts split_path(const std::string &path);

}  // namespace platform::paths
