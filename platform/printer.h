// Print destinations: the PC printer names go to the system's print spooler
// (`lp`, started without a shell, the listing on its standard input); any
// other name is a file that the listing is appended to.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// True for "PRN", "LPT1", "LPT2" and "LPT3" in any case, with or without
// the colon DOS allowed after a device name.
bool is_printer_device(std::string_view dest);

// Why a listing did not reach its destination. The words for the user come
// from the language texts, with the file and the detail as parameters.
enum class print_fault {
  none,
  no_dest,              // no destination given
  no_directory,         // file: its directory does not exist
  no_permission,        // file: no permission to write there (or read-only)
  disk_full,            // file: the disk is full (or the file may not grow)
  file_error,           // file: another failure; `detail` holds the system's words
  spooler_missing,      // lp is not installed
  spooler_not_started,  // lp could not be started
  spooler_refused,      // lp ended with a failure and said nothing
  spooler_said,         // lp ended with a failure; `detail` holds its last line
  spooler_stopped,      // lp stopped reading the listing
  no_reader,            // file: a pipe that nobody reads
  not_file_or_device,   // file: the name is neither a file nor a device
};
struct print_reason {
  print_fault fault = print_fault::none;
  std::string file;    // the file of the file faults
  std::string detail;  // see print_fault
};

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
  // says why.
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

  const print_reason &reason() const { return reason_; }

 private:
  void flush();
  void fail(print_reason why);
  // The reason for a failed call on the destination file (errno `e`).
  print_reason file_fault(int e) const;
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
  std::string path_;  // the destination file ("" for the spooler)
  print_reason reason_;
  char buf_[4096];
  std::size_t used_ = 0;
};

}  // namespace platform
