// The transfer box: the dialog in which the parameter files to move between
// the program and the radio are chosen, the progress of each file, the
// closing message, the word at radio address 600 and the radio's history
// records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/dial_box.h"
#include "dialogs/dial_grp.h"
#include "screen/qv_win.h"
#include "shell/run_flags.h"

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
  void progress_open(int text, int j);
  void progress_close();
  void no_answer();

  std::int16_t operation_;
  const char *title_;
};

// Window of the closing and error messages, and of the progress of one
// file, the word and the history.
extern qv_win xfer_msg_win;
extern qv_win xfer_prog_win;

// One line of the history as the box shows it: the word in hexadecimal,
// "h", the day, month and year of the record.
std::string history_line(std::uint16_t word, std::uint8_t day, std::uint8_t month,
                         std::uint8_t year);

// Opens `win` above the question boxes, showing `why` (why a device could
// not be used), for the question that follows; the caller closes it.
void open_reason(qv_win &win, const std::string &why);

// The parts the transfer box and the file box share.

// The eleven set-file check boxes (texts 611 to 621), starting from
// file_flags; a file not offered (2) stays hidden.
class file_checks {
public:
  file_checks(int row, int col);
  dial_grp &group() { return *group_; }
  bool ticked(int j) const;  // j 1..11
  void tick(int j);          // unless the file is not offered
  void store() const;        // the states back into file_flags 1..11

private:
  std::int16_t vals_[file_kinds];
  std::int16_t *ptrs_[file_kinds];
  const char *texts_[file_kinds];
  std::unique_ptr<dial_grp> group_;
};

// One check box with its own group, for the options of a box.
class option_check {
public:
  option_check(int text, int row, int col, std::int16_t initial);
  dial_grp &group() { return *group_; }
  bool ticked() const { return ptr_[0] && *ptr_[0] == 1; }

private:
  std::int16_t val_;
  std::int16_t *ptr_[1];
  const char *text_[1];
  std::unique_ptr<dial_grp> group_;
};

// The confirming and the cancelling push button, the first lit at the start.
class button_pair {
public:
  button_pair(int ok_text, int ok_row, int ok_col, int cancel_text, int cancel_row,
              int cancel_col);
  void add_to(dial_box &box);
  bool ok_lit() const { return ok_ptr_[0] && *ok_ptr_[0] == 1; }
  bool cancel_dark() const { return cancel_ptr_[0] && *cancel_ptr_[0] == 0; }

private:
  std::int16_t ok_val_ = 1, cancel_val_ = 0;
  std::int16_t *ok_ptr_[1];
  std::int16_t *cancel_ptr_[1];
  const char *ok_text_[1];
  const char *cancel_text_[1];
  std::unique_ptr<dial_grp> ok_, cancel_;
};

// With file 2 (the radio's alignment) ticked, asks 890/891 first: true to go
// on, false when the answer was not the first of the two letters.
bool file_two_agreed(const file_checks &files);
