// qv_str: a bounded text buffer with a read/write cursor, used to build and
// parse view, print and file lines.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

class qv_str {
 public:
  // Room for `capacity` characters plus the terminator. A buffer that cannot
  // be had leaves the flag at 1 and the text empty.
  explicit qv_str(int capacity);
  qv_str(const qv_str &) = delete;
  qv_str &operator=(const qv_str &) = delete;

  // The terminated text. Writable up to capacity characters plus the
  // terminator; after writing into it directly, rewind before reading.
  char *text() { return buf_ ? buf_.get() : &empty_; }
  const char *text() const { return buf_ ? buf_.get() : &empty_; }

  void clear();   // empty text, cursor at start, count 0
  void rewind();  // cursor at start, count 0, text kept
  // Moves the cursor to the end of the text, counting; when the count
  // reaches the capacity the buffer is rewound instead.
  void to_end();

  // Writing at the cursor. The text stays terminated; writing stops once
  // the count has reached capacity - 1.
  void append_char(char c);
  void set_fill(char c) { fill_ = c; }
  // Decimal form right-aligned in `width` cells, padded on the left with
  // the fill character (the fill goes before a minus sign).
  void append_num(std::int32_t value, int width);

  // Reading at the cursor.
  void skip_sep();   // over blanks, tabs and commas; the flag is set at the end
  char next_char();  // the character at the cursor (0 at the end), then on
  // A decimal number with optional sign. No digits: flag 1, `def`, cursor
  // unchanged. Outside lo..hi: `def`, cursor past the number.
  std::int32_t read_num(std::int32_t def, std::int32_t lo, std::int32_t hi);
  // After skip_sep, copies a text in double quotes into `out` (at most
  // size - 1 characters, always terminated) and moves past the closing
  // quote: 0. No opening or no closing quote: 1 (with what was read).
  int read_quoted(char *out, int size);

  // Replaces the text by `s` (cut at the capacity) and rewinds.
  void assign(std::string_view s);

  int capacity() const { return cap_; }
  int count() const { return count_; }
  int flag() const { return flag_; }
  // Reads since the text was last set or rewound that found nothing to
  // read: read_num without digits, read_quoted without a whole quoted text.
  // A line with none gave every column it was asked for.
  int misses() const { return misses_; }
  // Reads since then that found a value they could not take: a number
  // outside lo..hi (read as `def`), a quoted text longer than its field
  // (cut).
  int outside() const { return outside_; }
  char fill() const { return fill_; }
  int length() const;  // characters before the terminator
  // Clears a read or number flag; a buffer that could not be had keeps 1.
  void clear_flag() { flag_ = buf_ ? 0 : 1; }

 private:
  // The cursor only moves together with the count, so the count is also
  // the cursor's index into the buffer.
  char at() const { return text()[count_]; }
  void advance() {
    if (count_ < cap_) ++count_;
  }

  std::unique_ptr<char[]> buf_;
  int cap_ = 0;
  int count_ = 0;
  int flag_ = 0;
  int misses_ = 0;
  int outside_ = 0;
  char fill_ = ' ';
  char empty_ = 0;  // the text of a buffer that could not be had
};
