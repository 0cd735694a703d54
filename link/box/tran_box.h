// The transfer box: the dialog in which the parameter files to move between
// the program and the radio are chosen, the progress of each file, the
// closing message, the word at radio address 600 and the radio's history
// records.
#pragma once
#include <vector>
#include <cstdint>
#include <string>

#include "link/radio/qv_rlink.h"
#include "screen/qv_win.h"

class file_checks;

// The box's closing and error messages, and the progress of one file, the
// word and the history; each keeps its place and colours from one use to
// the next.
extern qv_win xfer_msg_win;
extern qv_win xfer_prog_win;
struct tran_report;

class tran_box {
 public:
  // Operation codes.
  static constexpr int op_write = 4;
  static constexpr int op_read = 5;
  static constexpr int op_compare = 6;
  static constexpr int op_word = 7;  // word and history

  tran_box(int title_text, int operation);

  // Shows the file choice, runs the transfers, shows the closing message.
  void run_transfer();
  // Reads and shows the word at radio address 600; the engine's result.
  int show_word();
  // Reads and shows the radio's history records; the engine's result.
  int show_history();

  // One file each: the transfer engine's result for file index j.
  int write_one(int j, bool only_changed, bool ask, int &refusal, int &go_on);
  int read_one(int j, bool ask, int &refusal, int &go_on);
  int compare_one(int j, int &difference, int &go_on);

 private:
  // How the transfers of one box ended.
  struct transfer_outcome {
    int result = rl_done;
    bool differs = false, refused = false;
  };
  transfer_outcome transfer_files(const file_checks &files, bool only_changed, bool ask, tran_report &report);
  void closing_message(const transfer_outcome &out);
  void report_unkept(const std::vector<int> &files);
  void progress_open(int text, int j);
  void progress_close();
  void no_answer();

  std::int16_t operation_;
  const char *title_;
};
