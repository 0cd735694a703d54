// Multi-line editor layout, drawing and key loop.
#include "controls/mledit_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/dial_io.h"

mledit_box::mledit_box() = default;

std::vector<mledit_box::span> mledit_box::layout(const char *text) {
  std::vector<span> lines;
  const int n = static_cast<int>(dial_io::bounded_len(text, TEXT_MAX));
  int pos = 0;
  for (;;) {
    const int start = pos;
    int count = 0;
    while (pos < n && text[pos] != '\n' && count < WIDTH) {
      ++pos;
      ++count;
    }
    bool closed = false;
    if (pos < n && text[pos] == '\n') {
      ++pos;  // the break ends this line, also right after 60 characters
      closed = true;
    } else if (count == WIDTH) {
      closed = true;
    }
    lines.push_back({start, count});
    if (!closed) break;
    if (pos >= n) {
      lines.push_back({n, 0});
      break;
    }
  }
  return lines;
}

void mledit_box::set_text(const char *t) {
  take_text(t);
  locate();
}

int mledit_box::line_of(int pos) const {
  const auto lines = layout(text_);
  int k = static_cast<int>(lines.size()) - 1;
  while (k > 0 && lines[k].start > pos) --k;
  return k;
}

void mledit_box::locate() {
  const auto lines = layout(text_);
  int k = static_cast<int>(lines.size()) - 1;
  while (k > 0 && lines[k].start > index_) --k;
  line_ = static_cast<std::int16_t>(k);
  column_ = static_cast<std::int16_t>(index_ - lines[k].start);
}

// After the last character; when that place lies beyond the fifth display
// line, on the last character of line 4 instead.
int mledit_box::end_index() const {
  const int n = len();
  const auto lines = layout(text_);
  if (line_of(n) < LINES) return n;
  const span &l4 = lines[LINES - 1];
  return std::max(l4.start, l4.start + l4.len - 1);
}

// The place in display line `target_line` reached by stepping right from its
// start up to column `col`, stopping at its line break or the end of the text
// and never running into the line after it.
int mledit_box::in_line(int target_line, int col) const {
  const auto lines = layout(text_);
  const span &l = lines[target_line];
  int p = l.start + std::min(col, l.len);
  if (target_line + 1 < static_cast<int>(lines.size())) p = std::min(p, lines[target_line + 1].start - 1);
  return std::max(p, l.start);
}

void mledit_box::draw() {
  const auto lines = layout(text_);
  dial_io::highlight();
  for (int k = 0; k < LINES; ++k) {
    std::string shown(WIDTH, ' ');
    if (k < static_cast<int>(lines.size())) std::memcpy(shown.data(), text_ + lines[k].start, lines[k].len);
    dial_io::at(row() + k, col());
    dial_io::text(shown);
  }
  dial_io::normal();
}

void mledit_box::place() { dial_io::cursor_to(row() + line_, col() + column_); }

void mledit_box::insert(char c) {
  if (line_ * WIDTH + column_ >= ROOM) return;
  const int n = len();
  if (index_ < n) {
    // Everything from the index moves one place right; the buffer keeps 305
    // characters, a character pushed beyond is lost.
    std::string s(text_, n);
    s.insert(static_cast<std::size_t>(index_), 1, c);
    dial_io::copy_cut(text_, TEXT_MAX, s.c_str());
    ++index_;
    draw();
  } else if (n < TEXT_MAX) {
    text_[n] = c;
    text_[n + 1] = '\0';
    ++index_;
    if (c == '\n') {
      draw();
    } else {
      dial_io::highlight();
      dial_io::chr(c);  // the cursor already stands at the end of the text
      dial_io::normal();
    }
  }
}

bool mledit_box::key(key_code k) {
  const int n = len();
  switch (k) {
    case K_BS:
      back_one();
      draw();
      return false;
    case K_DEL:
      dial_io::remove_at(text_, n, index_);
      draw();
      return false;
    case K_RIGHT:
      // Only the first five display lines are reachable.
      if (index_ < n && index_ < ROOM - 1 && line_of(index_ + 1) < LINES) ++index_;
      return false;
    case K_UP: index_ = static_cast<std::int16_t>(line_ == 0 ? 0 : in_line(line_ - 1, column_)); return false;
    case K_DOWN: {
      const int count = static_cast<int>(layout(text_).size());
      if (line_ >= LINES - 1 || line_ + 1 >= count)
        index_ = static_cast<std::int16_t>(end_index());
      else
        index_ = static_cast<std::int16_t>(in_line(line_ + 1, column_));
      return false;
    }
    case K_ENTER:
      if (line_ != LINES - 1) insert('\n');
      return false;
    default: break;
  }
  if (const char c = dial_io::typed(k)) insert(c);
  return false;
}

key_code mledit_box::run() {
  const key_code k = edit([this] {
    locate();
    place();
  });
  locate();
  return k;
}

