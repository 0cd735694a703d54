// Input box drawing and key loop.
#include "controls/input_box.h"

#include <cstring>
#include <string>

#include "controls/dial_io.h"

namespace {
// Code page 437 0x11, a small arrow pointing left.
constexpr char scrolled_mark = '\x11';
}  // namespace

input_box::input_box() = default;

void input_box::set_text(const char *t) { dial_io::copy_cut(text_, TEXT_MAX, t); }

std::size_t input_box::taken() const {
  const std::size_t n = limit_ != 0 ? limit_ : width_;
  return n < static_cast<std::size_t>(TEXT_MAX) ? n : static_cast<std::size_t>(TEXT_MAX);
}

void input_box::draw() {
  const std::size_t len = dial_io::bounded_len(text_, TEXT_MAX);
  dial_io::at(row(), col());
  dial_io::highlight();
  std::size_t caret = len;
  if (scrolls() && len >= width_) {
    // The end of the text and the cell after it, where the next character
    // goes; a mark in the first cell tells that the text begins further left.
    dial_io::chr(scrolled_mark);
    dial_io::text(text_ + (len - (width_ - 2u)));
    dial_io::chr(' ');
    caret = width_ - 1u;
  } else {
    dial_io::text(text_);
    if (len < width_) dial_io::text(std::string(width_ - len, ' '));
  }
  dial_io::normal();
  if (suffix_) {
    dial_io::chr(' ');
    dial_io::text(suffix_);
  }
  dial_io::cursor_to(row(), col() + static_cast<int>(caret));
}

bool input_box::key(key_code k, const char *kept) {
  std::size_t len = dial_io::bounded_len(text_, TEXT_MAX);
  switch (k) {
    case K_BS:
    case K_LEFT:
      if (len > 0) {
        edited_ = 1;
        text_[len - 1] = '\0';
      }
      return false;
    case K_TAB:
    case K_ENTER:
    case K_SHIFT_TAB:
    case K_UP:
    case K_DOWN: return true;
    case K_ESC: dial_io::copy_cut(text_, TEXT_MAX, kept); return true;
    case K_CTRL_BS:
      edited_ = 1;
      text_[0] = '\0';
      return false;
    default: break;
  }
  // Only character keys: the whole key word is tested, so extended keys
  // (scan code in the high byte) never pass.
  if (k < 32 || k > 165) return false;
  if (!edited_) {
    edited_ = 1;
    text_[0] = '\0';
    len = 0;
  }
  // The box takes its width or its limit in characters, and never more
  // than its buffer holds.
  if (len >= taken()) return false;
  char c = static_cast<char>(k);
  if (upper_ && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  text_[len] = c;
  text_[len + 1] = '\0';
  return false;
}

key_code input_box::run() {
  dial_io::focus(row(), col() + 1);
  char kept[TEXT_MAX + 1];
  std::memcpy(kept, text_, sizeof kept);
  for (;;) {
    draw();
    const key_code k = dial_io::read_key();
    if (key(k, kept)) {
      if (k == K_ESC) draw();
      return k;
    }
  }
}

void input_box::leave() { dial_io::unfocus(); }
