// The parts the transfer box and the file box share: the eleven set-file
// check boxes, a single option check box, the confirming and cancelling
// buttons, the question about file 2, and the window that says why a device
// could not be used.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "screen/qv_win.h"
#include "texts/run_flags.h"

// Opens `win` above the question boxes, showing `why` (why a device could
// not be used), for the question that follows; the caller closes it.
void open_reason(qv_win &win, const std::string &why);

// The eleven set-file check boxes (set_file_text 1 to 11), starting from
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
  button_pair(int ok_text, int ok_row, int ok_col, int cancel_text, int cancel_row, int cancel_col);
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

// With file 2 (the radio's alignment) ticked, asks txt_alignment_question
// first: true to go on, false when the answer was not the first of the two
// letters.
bool file_two_agreed(const file_checks &files);
