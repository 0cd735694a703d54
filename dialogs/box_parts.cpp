// The parts the transfer box and the file box share.
#include "dialogs/box_parts.h"

#include <vector>

#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/txt.h"

// Builds the pieces dialogs are put together from: a reason window of at most two rows, groups of
// check boxes and buttons over values held here, and the question file 2 needs. The file boxes
// start from file_flags and change it only through store.
void open_reason(qv_win &win, const std::string &why) {
  const int cols = 74;
  std::string first = why.substr(0, cols), second;
  if (why.size() > static_cast<std::size_t>(cols)) {
    // Breaks at the last blank past index 20, else hard at 74: a blank at index 70 leaves 70
    // characters, and the second row starts at 71. Text beyond the second row is dropped.
    std::size_t cut = first.rfind(' ');
    if (cut != std::string::npos && cut > 20) first.resize(cut);
    second = why.substr(first.size() + (why[first.size()] == ' ' ? 1 : 0), cols);
  }
  std::vector<std::string> rows{first};
  if (!second.empty()) rows.push_back(second);
  open_message(win, 5, static_cast<int>(rows.size()), cols, rows);
}

file_checks::file_checks(int row, int col) {
  for (int i = 0; i < file_kinds; ++i) {
    vals_[i] = file_flags[i + 1];
    // Points into this same object, so a moved object would still refer to the old values.
    ptrs_[i] = &vals_[i];
    texts_[i] = text_of(set_file_text(i + 1));
  }
  group_ = std::make_unique<dial_grp>(GRP_CHECK, "", row, col, file_kinds, ptrs_, texts_);
}

bool file_checks::ticked(int j) const {
  return j >= 1 && j <= file_kinds && ptrs_[j - 1] && *ptrs_[j - 1] == file_selected;
}

void file_checks::tick(int j) {
  if (j >= 1 && j <= file_kinds && ptrs_[j - 1] && *ptrs_[j - 1] != file_not_offered) *ptrs_[j - 1] = file_selected;
}

// A 2 is written back like any other value, so a file not offered stays so.
void file_checks::store() const {
  for (int j = 1; j <= file_kinds; ++j)
    if (ptrs_[j - 1]) file_flags[j] = *ptrs_[j - 1];
}

option_check::option_check(int text, int row, int col, std::int16_t initial) : val_(initial) {
  ptr_[0] = &val_;
  text_[0] = text_of(text);
  group_ = std::make_unique<dial_grp>(GRP_CHECK, "", row, col, 1, ptr_, text_);
}

// Each button gets a group of its own, so the two values are kept apart.
button_pair::button_pair(int ok_text, int ok_row, int ok_col, int cancel_text, int cancel_row,
                         int cancel_col) {
  ok_ptr_[0] = &ok_val_;
  cancel_ptr_[0] = &cancel_val_;
  ok_text_[0] = text_of(ok_text);
  cancel_text_[0] = text_of(cancel_text);
  ok_ = std::make_unique<dial_grp>(GRP_BUTTON, "", ok_row, ok_col, 1, ok_ptr_, ok_text_);
  cancel_ = std::make_unique<dial_grp>(GRP_BUTTON, "", cancel_row, cancel_col, 1, cancel_ptr_, cancel_text_);
}

void button_pair::add_to(dial_box &box) {
  box.add(ok_.get());
  box.add(cancel_.get());
}

bool file_two_agreed(const file_checks &files) {
  if (!files.ticked(2)) return true;
  qv_error question;
  return ask_key(question, txt_alignment_question, txt_alignment_question_hint, 4, 40) == 0;
}
