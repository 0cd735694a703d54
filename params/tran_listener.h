// The listener of a transfer: whoever runs an operation with the radio hands
// one to it, and the operation asks it whether to stop, tells it each
// parameter done and asks it what to do when the radio refuses a parameter
// or holds another value than the computer. The transfer box answers with
// the keyboard and its question boxes, the commands without the screen with
// the stop signal and their own rules.
#pragma once
#include <string>

class parameter;
struct tran_report;

// What one transfer command does with the radio.
enum class tran_kind { read, write, compare, word, history };

class tran_listener {
 public:
  virtual ~tran_listener() = default;

  // Asked after every parameter and while the link waits for the radio:
  // true stops the operation (a stop signal stops it whatever this says).
  virtual bool stop_asked() { return false; }
  // Told before every exchange with the radio, so that the line's activity
  // can be shown.
  virtual void line_busy() {}
  // Told after each parameter that the operation took, however it went.
  virtual void parameter_done(const parameter &) {}
  // `p` is the parameter; `radio` the radio's copy when a comparison found
  // a difference, null when the radio refused `p`. True to go on with the
  // next parameter, false to stop after this one.
  virtual bool go_on_after(const parameter &, const parameter *) { return true; }

  // Asked before each file of a transfer driven file by file (see
  // tran_driver), `first` for its first file: true stops the transfer there.
  virtual bool stop_before_file(bool /*first*/) { return false; }
  // Told when such a transfer begins an operation `kind` of file `file` (0
  // for the word and the history) and when it ends it with the engine's
  // result, so that the progress of that file can be shown.
  virtual void file_begins(tran_kind /*kind*/, int /*file*/) {}
  virtual void file_ends(int /*result*/) {}
  // The record of the transfer: whether it can be kept before the transfer
  // begins, and the report kept after it; false, saying why, when not.
  // Without a record kept, both say true.
  virtual bool record_ready(std::string & /*why*/) { return true; }
  virtual bool keep_record(const tran_report &, std::string & /*why*/) { return true; }
};
