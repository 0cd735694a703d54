// The parameter base class: common fields, common line columns, view and
// print prefixes, and the base behaviour of the virtual operations.
#include "params/parameter.h"

#include <cstring>

#include "radio/qv_rlink.h"
#include "screen/qv_str.h"
#include "texts/txt.h"

namespace {
constexpr unsigned char changed_mark = 0xF9;  // small centred dot
}

// A negative max_chars means no limit. A null text appends nothing.
void append_text(qv_str &line, const char *s, int max_chars) {
  if (!s) return;
  for (int n = 0; s[n] && (max_chars < 0 || n < max_chars); ++n) line.append_char(s[n]);
}

int line_length(const qv_str &line) { return static_cast<int>(std::strlen(line.text())); }

void pad_to(qv_str &line, int column) {
  const char *text = line.text();
  for (int n = line_length(line); n < column; ++n) {
    line.append_char(' ');
    if (text[n] == 0) break;  // the buffer is full: the line is still n long
  }
}

void append_padded(qv_str &line, std::int32_t v, int width, char fill) {
  line.set_fill(fill);
  line.append_num(v, width);
  // The fill character is a setting of the line and outlasts this call, so it goes back to blank
  // for the numbers that follow.
  line.set_fill(' ');
}

void append_quoted(qv_str &line, const char *s) {
  line.append_char('"');
  // A quote inside would end the text early and shift every column behind
  // it; it is written as an apostrophe. A line end would split the line; it
  // is written as a blank.
  for (const char *c = s ? s : ""; *c; ++c)
    line.append_char(*c == '"' ? '\'' : *c == '\n' || *c == '\r' ? ' ' : *c);
  line.append_char('"');
}

std::int32_t read_col(qv_str &line, std::int32_t def, std::int32_t lo, std::int32_t hi) {
  std::int32_t v = line.read_num(def, lo, hi);
  // Leaves the cursor at the next column, so parse functions can call this once per column in line
  // order.
  line.skip_sep();
  return v;
}

const char *title_text(std::uint16_t number) {
  // Turns a missing text into an empty one, so callers can use the result without a null test.
  const char *s = the_txt.get(number);
  return s ? s : "";
}

// `cap` counts the terminator and must be at least 1. With cap 21, a text of 25 characters is cut
// to 20 and a zero. The whole rest of the field is zeroed, and a null `src` empties it.
void copy_text(char *dst, int cap, const char *src) {
  int n = 0;
  if (src)
    for (; n < cap - 1 && src[n]; ++n) dst[n] = src[n];
  std::memset(dst + n, 0, static_cast<std::size_t>(cap - n));
}

parameter::parameter(std::uint8_t type) : t_(type) {}

parameter::~parameter() = default;

void parameter::parse_common(qv_str &line, bool full) {
  // A short line carries only the number and the flags of these fields; the others keep what the
  // object already has. The order of columns has to match format_common.
  if (full) {
    fg_ = static_cast<std::uint8_t>(read_col(line, 1, 0, 99));
    vg_ = static_cast<std::uint8_t>(read_col(line, 1, 0, 99));
    sg_ = static_cast<std::uint16_t>(read_col(line, 1, 0, 99));
  }
  num_ = static_cast<std::uint16_t>(read_col(line, 1, 0, 999));
  if (full) txt_ = static_cast<std::uint16_t>(read_col(line, 1, 0, 999));
  e_ = static_cast<std::uint8_t>(read_col(line, 1, 0, 999));
  if (full) i_ = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  state_ = full ? st_master : st_set;
}

void parameter::format_common(qv_str &line, bool full) {
  // Each column is a number and the blank after it.
  const auto column = [&line](std::int32_t value, int width) {
    line.append_num(value, width);
    line.append_char(' ');
  };
  line.set_fill(' ');
  line.append_char('>');
  column(t_, 2);
  if (full) {
    column(fg_, 2);
    column(vg_, 2);
    column(sg_, 2);
  }
  column(num_, 3);
  if (full) column(txt_, 3);
  column(e_, 2);
  if (full) column(i_, 3);
  state_ = full ? st_master : st_set;
}

void parameter::view_prefix(qv_str &line, bool want_index) const {
  line.set_fill(' ');
  line.append_num(num_, 3);
  line.append_char(static_cast<char>(is_changed() ? changed_mark : ' '));
  // Measured behind the number and the mark, so width_ covers just the title and the index, and
  // values line up below each other whatever the title's length.
  int start = line_length(line);
  append_text(line, title_text(txt_));
  if (want_index && i_ != 0) {
    line.append_char(' ');
    line.append_num(i_, 3);
  }
  pad_to(line, start + width_);
  line.append_char(' ');
}

int parameter::print_prefix(qv_str &line, bool want_index) const {
  line.clear();
  line.set_fill(' ');
  line.append_num(num_, 3);
  line.append_char(' ');
  // Number and blank take 4 columns. With an index the title gets 31 characters and ends at 35,
  // and a blank and three digits lead to 39; without one it gets 35 and also ends at 39. Unlike in
  // the view, an index of 0 is printed too.
  append_text(line, title_text(txt_), (want_index ? 35 : 39) - line_length(line));
  if (want_index) {
    line.append_char(' ');
    line.append_num(i_, 3);
  }
  return line_length(line);
}

bool parameter::present_view_prefix(qv_str &line) const {
  view_prefix(line, true);
  if (is_present()) return true;
  for (int k = 0; k < 5; ++k) line.append_char(' ');
  line.append_char('-');
  return false;
}

bool parameter::present_print_prefix(qv_str &line, bool want_index) const {
  print_prefix(line, want_index);
  pad_to(line, 43);
  if (is_present()) return true;
  line.append_char('-');
  return false;
}

void parameter::title_line(qv_str &line, bool with_index) const {
  line.set_fill(' ');
  line.append_num(num_, 3);
  line.append_char(' ');
  append_text(line, title_text(txt_));
  if (with_index && i_ != 0) {
    line.append_char(' ');
    line.append_num(i_, 3);
  }
}

// Only the two unchanged states move, each to its own changed form. Any other state stays, so
// repeated calls do no more than the first.
void parameter::mark_changed() {
  if (state_ == st_master)
    state_ = st_master_changed;
  else if (state_ == st_set)
    state_ = st_set_changed;
}

void parameter::set_present() {
  e_ |= e_present;
  mark_changed();
}

void parameter::clear_present() {
  e_ &= static_cast<std::uint8_t>(~e_present);
  mark_changed();
}

void parameter::parse(qv_str &line, bool full) { parse_common(line, full); }

void parameter::format_line(qv_str &line, bool full) { format_common(line, full); }

void parameter::format_view(qv_str &line) const { view_prefix(line, false); }

int parameter::format_print(qv_str &line) const { return print_prefix(line, false); }

// The base class has no value bytes, so a caller must be ready for null. par_value returns its
// array instead.
std::uint8_t *parameter::value_ptr() { return nullptr; }

// Saves the flags only; par_value calls this and then copies its value bytes. The state is not
// reset here.
void parameter::commit() { ref_e_ = e_; }

void parameter::revert() {
  // The entry counts as changed after a revert, even when the restored flags are the same as
  // before.
  mark_changed();
  e_ = ref_e_;
}

bool parameter::out_of_range() const { return false; }

int parameter::spare_op() { return 0; }

void parameter::copy_from(const parameter &src, bool value_only) {
  if (!value_only) {
    t_ = src.t_;
    fg_ = src.fg_;
    vg_ = src.vg_;
    sg_ = src.sg_;
    num_ = src.num_;
    txt_ = src.txt_;
    i_ = src.i_;
    state_ = src.state_;
    // Left out for value_only, so a later revert() returns to the target's own committed flags and
    // not to those of the source.
    ref_e_ = src.ref_e_;
  }
  // Runs after state_ has been copied, so a full copy of an st_master source ends up as
  // st_master_changed.
  mark_changed();
  e_ = src.e_;
}

// With no value to transfer, the base class reports success.
int parameter::to_radio() { return rl_done; }

int parameter::from_radio() {
  mark_changed();
  return rl_done;
}

std::uint16_t parameter::bit_text(int) const { return 0; }
