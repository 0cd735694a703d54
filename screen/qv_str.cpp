// qv_str: bounded text buffer with a read/write cursor.
#include "screen/qv_str.h"

#include <cstring>
#include <new>

qv_str::qv_str(int capacity) {
  cap_ = capacity < 0 ? 0 : capacity;
  buf_.reset(new (std::nothrow) char[static_cast<std::size_t>(cap_) + 1]);
  if (!buf_) {
    cap_ = 0;
    flag_ = 1;
    return;
  }
  std::memset(buf_.get(), 0, static_cast<std::size_t>(cap_) + 1);
}

void qv_str::clear() {
  text()[0] = 0;
  count_ = 0;
  misses_ = 0;
  outside_ = 0;
}

void qv_str::rewind() {
  count_ = 0;
  misses_ = 0;
  outside_ = 0;
}

int qv_str::length() const {
  // Never past the last byte of the buffer, even if a caller wrote into
  // text() without a terminator.
  const char *t = text();
  int n = 0;
  while (n < cap_ && t[n] != 0) ++n;
  return n;
}

void qv_str::to_end() {
  while (count_ < cap_ && at() != 0) advance();
  if (count_ >= cap_) rewind();
}

void qv_str::append_char(char c) {
  if (count_ >= cap_ - 1) return;
  char *t = text();
  t[count_] = c;
  advance();
  t[count_] = 0;
}

void qv_str::append_num(std::int32_t value, int width) {
  char digits[16];
  int n = 0;
  // Digits from the lowest, on the magnitude as 64-bit so that the most
  // negative value has one too.
  std::int64_t v = value;
  bool neg = v < 0;
  if (neg) v = -v;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (neg) digits[n++] = '-';
  for (int i = n; i < width; ++i) append_char(fill_);
  while (n > 0) append_char(digits[--n]);
}

void qv_str::skip_sep() {
  // A tab counts as a blank: files edited by hand often line columns up
  // with tabs.
  while (count_ < cap_ && (at() == ' ' || at() == '\t' || at() == ',')) advance();
  if (at() == 0) flag_ = 1;
}

char qv_str::next_char() {
  char c = at();
  // Stops at the terminator: what lies behind it is not part of the text.
  if (c != 0 && count_ < cap_) advance();
  return c;
}

std::int32_t qv_str::read_num(std::int32_t def, std::int32_t lo, std::int32_t hi) {
  const char *t = text();
  int i = count_;
  while (i < cap_ &&
         (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\v' || t[i] == '\f'))
    ++i;
  bool neg = false;
  if (i < cap_ && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  if (i >= cap_ || t[i] < '0' || t[i] > '9') {
    flag_ = 1;
    ++misses_;
    return def;
  }
  // Accumulate with a ceiling well above the 32-bit range, so an overlong
  // number counts as out of bounds instead of wrapping.
  std::int64_t v = 0;
  while (i < cap_ && t[i] >= '0' && t[i] <= '9') {
    if (v < (std::int64_t{1} << 40)) v = v * 10 + (t[i] - '0');
    ++i;
  }
  if (neg) v = -v;
  count_ = i;
  if (v < lo || v > hi) {
    ++outside_;
    return def;
  }
  return static_cast<std::int32_t>(v);
}

int qv_str::read_quoted(char *out, int size) {
  int n = 0;
  bool cut = false;
  auto put_end = [&] {
    if (out && size > 0) out[n] = 0;
  };
  skip_sep();
  if (at() != '"') {
    put_end();
    ++misses_;
    return 1;
  }
  advance();
  while (count_ < cap_ && at() != 0 && at() != '"') {
    if (out && n < size - 1)
      out[n++] = at();
    else if (out && n == size - 1 && !cut) {
      cut = true;
      ++outside_;
    }
    advance();
  }
  put_end();
  if (at() != '"') {
    ++misses_;
    return 1;
  }
  advance();
  return 0;
}

void qv_str::assign(std::string_view s) {
  std::size_t n = s.size() < static_cast<std::size_t>(cap_) ? s.size() : static_cast<std::size_t>(cap_);
  char *t = text();
  if (n > 0) std::memcpy(t, s.data(), n);
  t[n] = 0;
  count_ = 0;
  misses_ = 0;
  outside_ = 0;
}
