// tran_driver: one transfer command with the radio, as the transfer box and
// the commands without the screen both run it: the record made ready
// first, the files run through the engine one after another (each its own
// access), the stop looked for between them, the outcome, the report and
// its record. What differs between the screen and the shell -- drawing,
// keys, questions, progress, messages -- comes through the listener.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tran_report.h"
#include "radio/qv_rlink.h"

class parameter;
class tran_eng;
class tran_listener;

class tran_driver {
 public:
  // How a run of files ended: the engine's last result, whether the radio
  // refused a parameter, whether a comparison found a difference (or a
  // refusal), and whether the listener said to go on every time.
  struct files_result {
    int result = rl_done;
    bool refused = false;
    bool differs = false;
    bool go_on = true;
  };
  // What a run of files does besides moving them.
  struct file_options {
    bool only_changed = false;  // a write writes the changed parameters only
    bool ask = false;           // a refusal is asked about
    // The parameters a read takes; empty: all.
    std::function<bool(const parameter &)> only;
    bool note_files = false;         // each file begun is added to the report's files
    bool count_differences = false;  // a comparison's differences go into the report
  };

  tran_driver(tran_eng &eng, tran_listener &l, tran_report &report) : eng_(eng), l_(l), report_(report) {}

  // Before the transfer: whether its record can be kept; false, saying
  // why, when not (the transfer is then not begun).
  bool ready(std::string &why);
  // The files in turn, as an operation `kind` (read, write or compare),
  // until one does not end done, the listener stops the transfer before a
  // file, or says not to go on.
  files_result run_files(tran_kind kind, const std::vector<int> &files, const file_options &o);
  // The word at radio address 600, noted in the report as read.
  int read_word(std::uint16_t &value);
  // The radio's five history records.
  int read_history(radio_record rec[radio_history_count]);
  // After the transfer: its outcome and port in the report, and the report
  // kept; false, saying why, when it cannot be.
  bool finish(int outcome, std::string &why);

 private:
  // An engine result, a radio left in its access mode noted in the report.
  int noted(int result);
  int run_one(tran_kind kind, int file, const file_options &o, int &code, int &go_on);

  tran_eng &eng_;
  tran_listener &l_;
  tran_report &report_;
};
