// Prompt drawing.
#include "controls/prompt_box.h"

#include "controls/dial_io.h"

prompt_box::prompt_box() = default;

void prompt_box::set_text(const char *t) {
  dial_io::copy_cut(text_, TEXT_MAX, t);
  width_ = static_cast<std::int16_t>(dial_io::bounded_len(text_, TEXT_MAX));
}

void prompt_box::draw() {
  dial_io::at(row(), col());
  dial_io::highlight();
  dial_io::text(text_);
  dial_io::normal();
}

void prompt_box::leave() { dial_io::unfocus(); }
