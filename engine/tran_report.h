// What one transfer command did with a radio, handed to whoever keeps the
// record (the service log): the transfer box and the commands that run
// without the screen report the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "params/tran_listener.h"

// How a transfer command ended. The commands without the screen exit with
// these codes.
enum tran_outcome : int {
  out_done = 0,         // and, where the radio was compared, no difference
  out_no_answer = 1,    // no or a bad answer, or the port cannot be used
  out_stopped = 2,      // stopped (Esc, or a stop signal)
  out_refused = 3,      // the radio refused a parameter or a command
  out_differences = 4,  // a comparison found differences
  out_failed = 5,       // a file on the computer could not be read or written
};

// The set of a record made with no set loaded.
inline constexpr const char *no_set_loaded = "(no set)";

struct tran_report {
  tran_kind kind = tran_kind::read;
  std::string set;          // the parameter set's name; empty for none
  std::vector<int> files;   // the set files transferred, in order (1..11)
  bool wrote_word = false;  // the word at radio address 600 was written ...
  std::uint16_t written = 0;
  bool read_word = false;  // ... or read
  std::uint16_t read = 0;
  int outcome = out_done;
  // No access end of some operation was acknowledged by the radio that
  // took part in it (rl_in_access): it may still be in its programming
  // mode. The outcome is then out_no_answer.
  bool left_in_access = false;
  int differences = -1;  // parameters found to differ; -1 when none were compared
  std::string port;      // the device of the port the radio was on
  // The radio's identity parameters as read at the start, "20=12 345;24=...";
  // empty when none were read.
  std::string identity;
  std::string identity_row;  // the identity table's row written, "TABLE:ROW"; empty for none
  std::string identity_label;  // that row's label (UTF-8)
};

// Notes in `r` the word a write of its files sent (the caller saw the
// engine write it: the word is logged only once it has reached the radio),
// when one of them sends it at all (every set file but 4 and 5: those a
// write runs between access start and end).
void note_sent_word(tran_report &r, std::uint16_t word);

// The outcome of a transfer: the engine's last result (rl_done ...
// rl_in_access; a radio left in its access mode counts as no answer),
// whether the radio refused some parameter, and how many
// differences were found (-1 for none compared).
int outcome_of(int result, bool refused, int differences);

// Whoever keeps the records of the transfers (the service log): whether
// it can keep one, asked before a transfer begins, and the report kept
// after it; false, saying why, when not.
class tran_record {
 public:
  virtual ~tran_record() = default;
  virtual bool ready(std::string &why) = 0;
  virtual bool keep(const tran_report &r, std::string &why) = 0;
};
