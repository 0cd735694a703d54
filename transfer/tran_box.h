// The transfer box: the dialog in which the parameter files to move between
// the program and the radio are chosen, the progress of each file, the
// closing message, the word at radio address 600 and the radio's history
// records.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <string>

#include "radio/qv_rlink.h"
#include "screen/qv_win.h"

// The box's closing and error messages, and the progress of one file, the
// word and the history; each keeps its place and colours from one use to
// the next.
extern qv_win xfer_msg_win;
extern qv_win xfer_prog_win;
struct tran_report;
class tran_record;
class tran_listener;
class tran_driver;
enum class tran_kind;

class tran_box {
 public:
  // Operation codes.
  static constexpr int op_write = 4;
  static constexpr int op_read = 5;
  static constexpr int op_compare = 6;
  static constexpr int op_word = 7;  // word and history

  // The records of its transfers go to `record`; null keeps none. Esc and
  // the questions of a transfer are `answers`' (null: the keyboard and the
  // ask box, screen_listener).
  tran_box(int title_text, int operation, tran_record *record = nullptr, tran_listener *answers = nullptr);

  // Shows the file choice, runs the transfers, shows the closing message.
  void run_transfer();
  // Reads and shows the word at radio address 600; the engine's result.
  int show_word();
  // Reads and shows the radio's history records; the engine's result.
  int show_history();

 private:
  void closing_message(int result, bool differs, bool refused);
  void report_unkept(const std::vector<int> &files);
  void no_answer(int result);
  int read_info(tran_kind kind, const std::function<int(tran_driver &)> &read, const std::function<void()> &show);

  std::int16_t operation_;
  const char *title_;
  tran_record *record_;
  tran_listener *answers_;
};
