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
// the first failure sticks and makes `close` report it. Nothing waits
// without end: opening never blocks, and while the destination keeps the
// program waiting (a slow reader, a spooler that does not finish) the stop
// check is asked, so that the user can end the print.
class print_dest {
public:
  // Asked while the destination keeps the program waiting: true when the
  // user wants the print to stop (Esc was pressed).
  using stop_fn = bool (*)();
  print_dest() = default;
  print_dest(const print_dest &) = delete;
  print_dest &operator=(const print_dest &) = delete;
  ~print_dest();

  // Opens the destination. False when it cannot be opened; `reason` then
  // says why in words (a pipe that nobody reads, a name that is no file and
  // no device).
  bool open(std::string_view dest);
  bool is_open() const { return fd_ >= 0; }

  void set_stop_check(stop_fn f) { stop_ = f; }
  // The stop check said yes once while bytes were waiting to be taken: the
  // listing should come to its end, which is still handed on.
  bool stop_asked() const { return stop_asked_; }
  // The print was given up on the user's word: the stop check said yes
  // again while the destination was still not taking bytes, or while the
  // spooler had not finished. What was not yet taken is lost; the spooler
  // is ended.
  bool stopped() const { return stopped_; }

  void put(unsigned char c);
  void write(std::string_view bytes);

  // Hands on what is buffered, closes the destination and, for the spooler,
  // waits for it. True when every byte reached the destination (and the
  // spooler accepted the job); false too after `stopped`.
  bool close();

  const std::string &reason() const { return reason_; }

private:
  void flush();
  void fail(const std::string &why);
  bool user_stops();
  void wait_writable();
  void wait_spooler();

  int fd_ = -1;
  stop_fn stop_ = nullptr;
  bool stop_asked_ = false;
  bool stopped_ = false;
  pid_t child_ = -1;
  int err_fd_ = -1;  // the spooler's error output, read when it ends
  bool failed_ = false;
  std::string reason_;
  char buf_[4096];
  std::size_t used_ = 0;
};
