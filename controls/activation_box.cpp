// Push button drawing and focus.
#include "controls/activation_box.h"

#include <string>

#include "controls/dial_io.h"

activation_box::activation_box() = default;

void activation_box::set_text(const char *t) { dial_io::copy_cut(label_, LABEL_MAX, t); }

void activation_box::draw() {
  const int label_len = static_cast<int>(dial_io::bounded_len(label_, LABEL_MAX));
  if (width_ < label_len + 1) width_ = static_cast<std::int16_t>(label_len + 1);
  // Code page 437 frames: double line when lit, single line when dark.
  const bool lit = state_ == 1;
  const char tl = lit ? '\xC9' : '\xDA', tr = lit ? '\xBB' : '\xBF';
  const char bl = lit ? '\xC8' : '\xC0', br = lit ? '\xBC' : '\xD9';
  const char hz = lit ? '\xCD' : '\xC4', vt = lit ? '\xBA' : '\xB3';
  const std::size_t inner = static_cast<std::size_t>(width_ - 1);
  std::string middle(label_, static_cast<std::size_t>(label_len));
  middle.resize(inner, ' ');
  dial_io::highlight();
  dial_io::at(row(), col());
  dial_io::text(tl + std::string(inner, hz) + tr);
  dial_io::at(row() + 1, col());
  dial_io::text(vt + middle + vt);
  dial_io::at(row() + 2, col());
  dial_io::text(bl + std::string(inner, hz) + br);
  dial_io::normal();
}

key_code activation_box::run() {
  dial_io::hide_cursor();
  draw();
  return 0;
}
