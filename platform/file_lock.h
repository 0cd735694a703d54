// A record file held under an exclusive lock: read whole and appended to by
// one program at a time, for files that several programs (on one machine
// or on several sharing the file) must change one after the other, such as
// a ledger of rows given out. Lines are only ever appended, each in one
// write; the file is never rewritten.
#pragma once
#include <string>
#include <string_view>

namespace platform::files {

class locked_file {
 public:
  locked_file() = default;
  ~locked_file();
  locked_file(const locked_file &) = delete;
  locked_file &operator=(const locked_file &) = delete;

  // Opens `path` (made when missing) for reading and appending and waits
  // for its exclusive lock (flock). A file that is still empty then gets
  // `header` first. A stop request ends the wait. False, with the reason in
  // `why`, when it cannot be done; only a regular file is taken.
  bool open(const std::string &path, std::string_view header, std::string &why);
  // The whole file as it is now.
  bool read_all(std::string &out, std::string &why) const;
  // Appends `line` (which ends with its line end) in one write.
  bool append(std::string_view line, std::string &why);
  // Gives the lock back and closes the file.
  void close();

 private:
  bool fail(std::string &why) const;

  int fd_ = -1;
  std::string path_;
};

}  // namespace platform::files
