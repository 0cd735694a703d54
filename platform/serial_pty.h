// Pseudo-terminal for the simulated radio: the master side it speaks on,
// a slave device the program opens as its serial port, and process exit
// on signals or when the parent goes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class pty_line {
 public:
  pty_line() = default;
  ~pty_line();
  pty_line(const pty_line &) = delete;
  pty_line &operator=(const pty_line &) = delete;

  // Creates the pseudo-terminal, sets its line raw and keeps a handle on
  // the slave side, so the program may close and reopen its port without
  // hanging the line up. 0 on success, 1 with error() set.
  int open();
  // Device path of the slave side (/dev/pts/N).
  const std::string &name() const { return name_; }
  const std::string &error() const { return error_; }

  // Makes `path` a symbolic link to the device, replacing an old link (but
  // never a file or directory that stands there); the link is removed again
  // by the destructor. 0 on success, 1 with error() set.
  int link(const std::string &path);

  // Waits for input until `deadline` (monotonic_ms scale; -1 waits without
  // end) and reads what is there. Bytes read, 0 on time-out, -1 on error.
  int read_some(std::uint8_t *buf, std::size_t cap, std::int64_t deadline);
  // Writes all bytes (waiting while the line is full). 0 on success.
  int write_all(const std::uint8_t *data, std::size_t n);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
  std::string error_;
  std::string link_;
};

// Ends the process with code 0 on SIGTERM, SIGINT and SIGHUP, and (when
// `with_parent`) as soon as the parent process ends; `link_path`, when not
// empty, is removed first.
void exit_on_signals(const std::string &link_path, bool with_parent);

}  // namespace platform
