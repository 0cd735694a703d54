// The numeric parameter classes: file columns, view and print lines, range
// checks and their bytes in the radio's memory.
#include "params/par_num.h"

#include <climits>

#include "radio/qv_rlink.h"
#include "screen/qv_str.h"

namespace {

// Fills six characters, the width that value_part gives a number, so an absent value takes the
// same room in a view or print line.
void not_present_part(qv_str &line) {
  for (int k = 0; k < 5; ++k) line.append_char(' ');
  line.append_char('-');
}

}  // namespace

// --- par_byte ---------------------------------------------------------------

void par_byte::parse_value(qv_str &line, bool full) {
  v_[0] = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  // The order value, minimum, maximum must match format_value. A set file's line has only the
  // value, so min_ and max_ stay as they are, and merge then copies nothing but the value into the
  // master parameter.
  if (full) {
    min_ = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
    max_ = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  }
}

void par_byte::format_value(qv_str &line, bool full) const {
  line.append_num(v_[0], 3);
  line.append_char(' ');
  if (full) {
    line.append_num(min_, 3);
    line.append_char(' ');
    line.append_num(max_, 3);
  }
}

void par_byte::parse(qv_str &line, bool full) {
  parse_common(line, full);
  parse_value(line, full);
  // Only a master file line sets the reference value. A value from a set file stays uncommitted.
  if (full) commit();
}

void par_byte::format_line(qv_str &line, bool full) {
  format_common(line, full);
  format_value(line, full);
  line.rewind();
}

void par_byte::format_view(qv_str &line) const {
  view_prefix(line, false);
  line.append_num(v_[0], 6);
}

// Returns the column the line is padded to before the value is written.
int par_byte::format_print(qv_str &line) const {
  print_prefix(line, false);
  pad_to(line, 43);
  line.append_num(v_[0], 6);
  return 43;
}

// Both limits are inclusive: with 10 and 20, the values 10 and 20 pass while 9 and 21 do not. A
// minimum above the maximum puts every value out of range.
bool par_byte::out_of_range() const { return v_[0] < min_ || v_[0] > max_; }

int par_byte::to_radio() { return the_rlink.write_mem(num_, v_, 1); }

int par_byte::from_radio() {
  std::uint8_t buf[4] = {};
  int r = has_key_code() ? the_rlink.read_mem(key_num, buf, 4) : the_rlink.read_mem(num_, buf, 1);
  if (r == rl_done) {
    v_[0] = buf[0];
    mark_changed();
  }
  return r;
}

// par_db::copy_value_at also calls this on bit and trim parameters, with value_only true, so their
// limits stay untouched.
void par_byte::assign(const par_byte &src, bool value_only) {
  par_value::assign(src, value_only);
  if (!value_only) {
    min_ = src.min_;
    max_ = src.max_;
  }
}

// --- par_bit ----------------------------------------------------------------

void par_bit::parse(qv_str &line, bool full) {
  par_byte::parse(line, full);
  if (!full) return;
  // The bit texts are separated by blanks only: a comma ends the row, and
  // every text after it takes its default.
  for (auto &b : bit_txt_) b = static_cast<std::uint16_t>(line.read_num(0, 0, 999));
}

// Repeats the steps of par_byte::format_line instead of calling it, because the bit texts must go
// in before the rewind.
void par_bit::format_line(qv_str &line, bool full) {
  format_common(line, full);
  format_value(line, full);
  if (full)
    for (auto b : bit_txt_) {
      line.append_char(' ');
      line.append_num(b, 3);
    }
  line.rewind();
}

// An index outside 0 to 7 gives 0, which is also what a text missing from the file gets.
std::uint16_t par_bit::bit_text(int k) const { return k >= 0 && k < 8 ? bit_txt_[k] : 0; }

void par_bit::assign(const par_bit &src, bool value_only) {
  par_byte::assign(src, value_only);
  if (!value_only)
    for (int k = 0; k < 8; ++k) bit_txt_[k] = src.bit_txt_[k];
}

// --- par_trim ---------------------------------------------------------------

void par_trim::parse(qv_str &line, bool full) {
  parse_common(line, full);
  v_[0] = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  // The line has no limit columns; these limits admit every byte.
  min_ = 0;
  max_ = 255;
  if (full) commit();
}

void par_trim::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(v_[0], 3);
  line.rewind();
}

void par_trim::format_view(qv_str &line) const {
  view_prefix(line, true);
  line.append_num(v_[0], 6);
}

int par_trim::format_print(qv_str &line) const {
  print_prefix(line, i_ != 0);
  pad_to(line, 43);
  line.append_num(v_[0], 6);
  return 43;
}

int par_trim::to_radio() { return the_rlink.write_mem(num_, v_, 1); }

int par_trim::from_radio() {
  std::uint8_t b = 0;
  if (const int got = the_rlink.read_mem(num_, &b, 1); got != rl_done) return got;  // a refusal stays one
  mark_changed();
  v_[0] = b;
  return rl_done;
}

// --- par_word ---------------------------------------------------------------

void par_word::parse(qv_str &line, bool full) {
  parse_common(line, full);
  set_value(static_cast<std::uint16_t>(read_col(line, 0, 0, 65535)));
  if (full) {
    min_ = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
    max_ = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
    commit();
  }
}

void par_word::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(value(), 5);
  line.append_char(' ');
  if (full) {
    line.append_num(min_, 5);
    line.append_char(' ');
    line.append_num(max_, 5);
  }
  line.rewind();
}

void par_word::value_part(qv_str &line) const {
  if (is_present())
    line.append_num(value(), 6);
  else
    not_present_part(line);
}

void par_word::format_view(qv_str &line) const {
  view_prefix(line, true);
  value_part(line);
}

int par_word::format_print(qv_str &line) const {
  print_prefix(line, i_ != 0);
  pad_to(line, 43);
  value_part(line);
  return 43;
}

bool par_word::out_of_range() const { return value() < min_ || value() > max_; }

int par_word::to_radio() {
  // An absent value goes out as all ones, the pattern from_radio can take for absent. Otherwise
  // the high byte goes first: 1000 is sent as 03 E8.
  std::uint8_t b[2] = {0xFF, 0xFF};
  if (is_present()) {
    b[0] = static_cast<std::uint8_t>(value() >> 8);
    b[1] = static_cast<std::uint8_t>(value());
  }
  return the_rlink.write_mem(num_, b, 2);
}

int par_word::from_radio() {
  std::uint8_t b[2] = {};
  if (const int got = the_rlink.read_mem(num_, b, 2); got != rl_done) return got;  // a refusal stays one
  mark_changed();
  if (b[0] == 0xFF && b[1] == 0xFF && ones_unset()) {
    revert();
    clear_present();
  } else {
    set_value(static_cast<std::uint16_t>(b[0] << 8 | b[1]));
    set_present();
  }
  return rl_done;
}

void par_word::assign(const par_word &src, bool value_only) {
  par_value::assign(src, value_only);
  if (!value_only) {
    min_ = src.min_;
    max_ = src.max_;
  }
}

// --- par_dword --------------------------------------------------------------

void par_dword::parse(qv_str &line, bool full) {
  parse_common(line, full);
  // Written as the signed decimal of the 32-bit pattern, read back to it.
  set_value(static_cast<std::uint32_t>(read_col(line, 0, INT32_MIN, INT32_MAX)));
  min_ = 0;
  max_ = 0xFFFFFFFFu;
  if (full) commit();
}

void par_dword::format_line(qv_str &line, bool full) {
  format_common(line, full);
  // Eleven characters hold the longest case, -2147483648. The pattern FFFFFFFF is written as -1,
  // and parse turns it back into the same pattern.
  line.append_num(static_cast<std::int32_t>(value()), 11);
  line.rewind();
}

void par_dword::value_part(qv_str &line) const {
  if (is_present())
    line.append_num(static_cast<std::int32_t>(value()), 6);
  else
    not_present_part(line);
}

void par_dword::format_view(qv_str &line) const {
  view_prefix(line, true);
  value_part(line);
}

int par_dword::format_print(qv_str &line) const {
  print_prefix(line, i_ != 0);
  pad_to(line, 43);
  value_part(line);
  return 43;
}

// Compares the unsigned pattern, so a value shown as -1 counts as 4294967295.
bool par_dword::out_of_range() const { return value() < min_ || value() > max_; }

int par_dword::to_radio() {
  std::uint8_t b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Shifts of 24, 16, 8 and 0 send the high byte first: 0x01020304 goes out as 01 02 03 04.
  if (is_present())
    for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(value() >> (24 - 8 * k));
  return the_rlink.write_mem(num_, b, 4);
}

int par_dword::from_radio() {
  std::uint8_t b[4] = {};
  if (const int got = the_rlink.read_mem(num_, b, 4); got != rl_done) return got;  // a refusal stays one
  mark_changed();
  if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF && ones_unset()) {
    revert();
    clear_present();
  } else {
    set_value(static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
              static_cast<std::uint32_t>(b[2]) << 8 | b[3]);
    set_present();
  }
  return rl_done;
}

void par_dword::assign(const par_dword &src, bool value_only) {
  par_value::assign(src, value_only);
  if (!value_only) {
    min_ = src.min_;
    max_ = src.max_;
  }
}
