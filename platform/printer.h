// Print destinations: the PC printer names go to the system's print spooler
// (`lp`, started without a shell, the listing on its standard input); any
// other name is a file that the listing is appended to.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// True for "PRN", "LPT1", "LPT2" and "LPT3" in any case, with or without
// the colon DOS allowed after a device name.
bool is_printer_device(std::string_view dest);

// One open print destination. Bytes are buffered and handed on in blocks;
// the first failure sticks and makes `close` report it.
class print_dest {
public:
  print_dest() = default;
  print_dest(const print_dest &) = delete;
  print_dest &operator=(const print_dest &) = delete;
  ~print_dest();

  // Opens the destination. False when it cannot be opened; `reason` then
  // says why in words.
  bool open(std::string_view dest);
  bool is_open() const { return fd_ >= 0; }

  void put(unsigned char c);
  void write(std::string_view bytes);

  // Hands on what is buffered, closes the destination and, for the spooler,
  // waits for it. True when every byte reached the destination (and the
  // spooler accepted the job).
  bool close();

  const std::string &reason() const { return reason_; }

private:
  void flush();
  void fail(const std::string &why);

  int fd_ = -1;
  pid_t child_ = -1;
  int err_fd_ = -1;  // the spooler's error output, read when it ends
  bool failed_ = false;
  std::string reason_;
  char buf_[4096];
  std::size_t used_ = 0;
};
