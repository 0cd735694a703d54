// Editor box drawing and key loop.
#include "controls/editor_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/dial_io.h"

editor_box::editor_box() = default;

// The line width divides the index, so it is at least 1; the maximum length
// stays within the buffer (1..101), since inserting shifts up to it.
void editor_box::set_width(std::uint16_t w) {
  line_width_ = static_cast<std::int16_t>(std::clamp<int>(w, 1, 0x7FFF));
}

void editor_box::set_limit(std::uint16_t n) {
  max_len_ = static_cast<std::int16_t>(std::clamp<int>(n, 1, TEXT_MAX));
  index_ = static_cast<std::int16_t>(std::min<int>(index_, len()));
}

void editor_box::set_text(const char *t) { take_text(t); }

// End of the text, but never at or past the maximum length.
int editor_box::end_index() const { return std::max(0, std::min(len(), max_len_ - 1)); }

void editor_box::draw() {
  dial_io::highlight();
  const int n = len();
  for (int k = 0; k < SHOWN_LINES; ++k) {
    std::string line(SHOWN_WIDTH, ' ');
    for (int j = 0; j < SHOWN_WIDTH; ++j) {
      const int p = SHOWN_WIDTH * k + j;
      if (p < n) line[j] = text_[p];
    }
    dial_io::at(row() + k, col());
    dial_io::text(line);
  }
  dial_io::normal();
}

void editor_box::place() { dial_io::cursor_to(row() + index_ / line_width_, col() + index_ % line_width_); }

void editor_box::insert(char c) {
  if (index_ >= max_len_) return;
  if (upper_ && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const int n = len();
  if (index_ < n) {
    // The characters from the index up to position max - 2 move one place
    // right; the one at max - 1 is lost, anything beyond stays.
    std::string s(text_, n);
    s.insert(static_cast<std::size_t>(index_), 1, c);
    if (static_cast<int>(s.size()) > max_len_) s.erase(static_cast<std::size_t>(max_len_), 1);
    dial_io::copy_cut(text_, TEXT_MAX, s.c_str());
    ++index_;
    draw();
  } else {
    text_[index_] = c;
    text_[index_ + 1] = '\0';
    place();
    dial_io::highlight();
    dial_io::chr(c);
    dial_io::normal();
    ++index_;
  }
}

bool editor_box::key(key_code k) {
  const int n = len();
  switch (k) {
    case K_BS:
      if (back_one()) draw();
      return false;
    case K_DEL:
      if (index_ < n) {
        dial_io::remove_at(text_, n, index_);
        draw();
      }
      return false;
    case K_RIGHT:
      if (index_ < n && index_ < max_len_ - 1) ++index_;
      return false;
    case K_UP:
      if (index_ >= line_width_) index_ = static_cast<std::int16_t>(index_ - line_width_);
      return false;
    case K_DOWN:
      // Never beyond the text: the place below must hold a character.
      if (index_ < max_len_ - line_width_ && index_ + line_width_ < n)
        index_ = static_cast<std::int16_t>(index_ + line_width_);
      return false;
    case K_CTRL_BS:
      clear_text();
      return false;
    case K_ENTER: return true;
    default: break;
  }
  if (const char c = dial_io::typed(k)) insert(c);
  return false;
}

key_code editor_box::run() {
  return edit([this] { place(); });
}
