// Radio button drawing and focus.
#include "controls/radio_button.h"

#include "controls/dial_io.h"

radio_button::radio_button() = default;

void radio_button::draw() {
  dial_io::at(row(), col());
  // Selected: a small filled square (code page 437 0xFE) between the parentheses.
  dial_io::text(state_ == 1 ? "(\xFE) " : "( ) ");
  dial_io::at(row(), col() + 4);
  dial_io::text(label_);
}

key_code radio_button::run() {
  dial_io::focus(row(), col() + 1);
  return 0;
}

void radio_button::leave() { dial_io::unfocus(); }

void radio_button::set_text(const char *t) { dial_io::copy_cut(label_, LABEL_MAX, t); }
