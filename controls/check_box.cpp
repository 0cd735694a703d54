// Check box drawing, focus and state changes.
#include "controls/check_box.h"

#include "controls/dial_io.h"

// Draws the box and puts the cursor in it; toggling changes the state word alone, so the caller
// draws afterwards.
check_box::check_box() = default;

void check_box::draw() {
  if (state_ != CLEAR && state_ != MARKED) return;  // hidden: nothing at all
  dial_io::at(row(), col());
  dial_io::text(state_ == MARKED ? "[X] " : "[ ] ");
  dial_io::at(row(), col() + 4);
  dial_io::text(label_);
}

key_code check_box::run() {
  // One column in is the cell between the brackets.
  dial_io::focus(row(), col() + 1);
  return 0;
}

void check_box::leave() { dial_io::unfocus(); }

void check_box::set_text(const char *t) { dial_io::copy_cut(label_, LABEL_MAX, t); }

// A hidden box stays hidden.
void check_box::toggle() {
  if (state_ == CLEAR)
    state_ = MARKED;
  else if (state_ == MARKED)
    state_ = CLEAR;
}
