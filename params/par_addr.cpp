// The radio addressing parameter classes: file columns, view and print
// lines, range checks and their bytes in the radio's memory.
#include "params/par_addr.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "radio/qv_rlink.h"
#include "params/par_db.h"
#include "radio/charset.h"
#include "screen/qv_str.h"

namespace {

std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t lo(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
// Words travel high byte first, so bytes 0x12 0x34 give 0x1234; hi and lo split a word back into
// the same two bytes.
std::uint16_t word_at(const std::uint8_t *b) { return static_cast<std::uint16_t>(b[0] << 8 | b[1]); }

// A security code on screen and paper: unsigned, at least 6 digits with
// leading zeros (a code of 2^31 or more is shown as the number it is).
void append_code(qv_str &line, std::uint32_t code) {
  // The largest 32-bit code, 4294967295, has ten digits, so the buffer has room to spare.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06lu", static_cast<unsigned long>(code));
  append_text(line, digits);
}

}  // namespace

// --- par_call_nbr -----------------------------------------------------------

void par_call_nbr::set_value(std::uint8_t prefix, std::uint16_t ident) {
  v_[0] = prefix;
  put16(v_ + 1, ident);
}

// Takes the columns in the order format_line writes them, so the two must change together. The new
// value is committed only for a full line.
void par_call_nbr::parse(qv_str &line, bool full) {
  parse_common(line, full);
  // The limits are those of the byte and the word that hold the value, not the narrower valid
  // ranges; out_of_range tests those.
  auto p = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  auto id = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  set_value(p, id);
  if (full) commit();
}

void par_call_nbr::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(prefix(), 3);
  // A valid ident has at most four digits, so its padding separates it from
  // the prefix; an ident of five digits (one read from a radio that holds
  // no valid number) gets a blank of its own, or it would read back as part
  // of the prefix.
  if (ident() > 9999) line.append_char(' ');
  line.append_num(ident(), 5);
  line.rewind();
}

void par_call_nbr::value_part(qv_str &line) const {
  line.append_num(prefix(), 6);
  line.append_char(' ');
  line.append_num(ident(), 5);
}

void par_call_nbr::format_view(qv_str &line) const {
  if (present_view_prefix(line)) value_part(line);
}

// The value is appended only when the prefix helper returns true. The result is the width of the
// value column: the listing hands it to wrapped_line, which sends 43 blanks, so a continued line
// goes on in column 44.
int par_call_nbr::format_print(qv_str &line) const {
  if (present_print_prefix(line, i_ != 0)) value_part(line);
  return 43;
}

// The MPT 1327 ranges of prefix and individual ident.
bool par_call_nbr::out_of_range() const { return callnbr_valid({prefix(), ident()}) != 0; }

// An absent number goes out as FF 00 FF FF. The last two bytes are the mark that from_radio looks
// for, so the two methods must agree on them.
int par_call_nbr::to_radio() {
  std::uint8_t b[4] = {0xFF, 0x00, 0xFF, 0xFF};
  if (is_present()) callnbr_to_radio({prefix(), ident()}, b);
  return the_rlink.write_mem(num_, b, 4);
}

// mark_changed comes before the read, so it has taken effect even when the read fails. Value and
// presence are set only after a read that ended with rl_done.
int par_call_nbr::from_radio() {
  mark_changed();
  std::uint8_t b[4] = {};
  if (const int got = the_rlink.read_mem(num_, b, 4); got != rl_done) return got;  // a refusal stays one
  if (b[2] == 0xFF && b[3] == 0xFF) {
    revert();
    clear_present();
  } else {
    callnbr_val v;
    callnbr_from_radio(v, b);
    set_value(v.prefix, v.ident);
    set_present();
  }
  return rl_done;
}

// --- par_secur --------------------------------------------------------------

void par_secur::set_value(std::uint8_t first, std::uint8_t second, std::uint32_t code) {
  // The spare byte is cleared with each new value, and the code starts after it, at byte 3.
  v_[0] = first;
  v_[1] = second;
  v_[2] = 0;
  put32(v_ + 3, code);
}

void par_secur::parse(qv_str &line, bool full) {
  parse_common(line, full);
  auto a = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  auto b = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  // Read as a signed number because format_line writes it as one: code 0xFFFFFFFF stands in the
  // file as -1, and the cast turns -1 back into 0xFFFFFFFF.
  auto c = static_cast<std::uint32_t>(read_col(line, 0, INT32_MIN, INT32_MAX));
  set_value(a, b, c);
  if (full) commit();
}

void par_secur::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(first(), 3);
  line.append_char(' ');
  line.append_num(second(), 3);
  line.append_char(' ');
  // A code of 2^31 or more (an erased radio gives 0xFFFFFFFF) is written as
  // the negative decimal of its 32-bit pattern; zeros before its sign would
  // read back as 0, so it is padded with blanks instead.
  const auto v = static_cast<std::int32_t>(code());
  // Code 123 becomes 000123, while 0xFFFFFFFF becomes -1 behind four blanks; both fill six
  // columns.
  if (v >= 0)
    append_padded(line, v, 6, '0');
  else
    line.append_num(v, 6);
  line.rewind();
}

// Unlike the other classes here, the value is shown without asking whether the parameter is
// present; from_radio does not set or clear presence either.
void par_secur::format_view(qv_str &line) const {
  view_prefix(line, false);
  line.append_num(first(), 6);
  line.append_char(' ');
  line.append_num(second(), 3);
  line.append_char(' ');
  line.append_char(' ');
  append_code(line, code());
}

int par_secur::format_print(qv_str &line) const {
  print_prefix(line, false);
  // The prefix is filled up to the value column by hand, so that the 43 returned below holds for
  // this class too.
  pad_to(line, 43);
  for (int k = 0; k < 3; ++k) line.append_char(' ');
  append_padded(line, first(), 3, '0');
  line.append_char(' ');
  append_padded(line, second(), 2, '0');
  line.append_char(' ');
  append_code(line, code());
  return 43;
}

// The highest code that passes is 0x3FFFF, or 262143, which fits the six digits of the layouts.
// The first byte is not tested, so each of its values passes.
bool par_secur::out_of_range() const { return second() > 15 || code() > 0x3FFFF; }

// Gives the same result as a completed write, although the radio is not addressed.
int par_secur::to_radio() { return rl_done; }

// The radio keeps the code first and the two single bytes after it, the reverse of the value
// bytes. Bytes 00 01 E2 40 03 05 give code 123456, first 3 and second 5; the seventh byte read is
// not used.
int par_secur::from_radio() {
  mark_changed();
  std::uint8_t b[7] = {};
  if (const int got = the_rlink.read_mem(num_, b, 7); got != rl_done) return got;  // a refusal stays one
  // The bytes are widened before the shift, since a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  std::uint32_t c = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                    static_cast<std::uint32_t>(b[2]) << 8 | b[3];
  set_value(b[4], b[5], c);
  return rl_done;
}

// The spare byte is cleared after the base class has copied, so that the copy cannot bring in
// another value.
void par_secur::assign(const par_secur &src, bool value_only) {
  par_value::assign(src, value_only);
  v_[2] = 0;
}

// --- par_channel ------------------------------------------------------------

void par_channel::set_value(std::uint16_t first, std::uint16_t second) {
  put16(v_, first);
  put16(v_ + 2, second);
}

void par_channel::parse(qv_str &line, bool full) {
  parse_common(line, full);
  auto a = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  auto b = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  set_value(a, b);
  if (full) commit();
}

void par_channel::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(first(), 5);
  line.append_char(' ');
  line.append_num(second(), 5);
  line.rewind();
}

void par_channel::format_view(qv_str &line) const {
  if (!present_view_prefix(line)) return;
  line.append_num(first(), 6);
  line.append_char(' ');
  line.append_num(second(), 5);
}

int par_channel::format_print(qv_str &line) const {
  if (present_print_prefix(line, true)) {
    line.append_num(first(), 5);
    line.append_char(' ');
    line.append_num(second(), 5);
  }
  return 43;
}

int par_channel::to_radio() {
  // FFFF in the first word marks an absent entry. The second word is sent as it stands in either
  // case.
  std::uint8_t b[4] = {0xFF, 0xFF, hi(second()), lo(second())};
  if (is_present()) {
    b[0] = hi(first());
    b[1] = lo(first());
  }
  return the_rlink.write_mem(num_, b, 4);
}

int par_channel::from_radio() {
  mark_changed();
  std::uint8_t b[4] = {};
  if (const int got = the_rlink.read_mem(num_, b, 4); got != rl_done) return got;  // a refusal stays one
  // Only the first word decides about presence; when it is FFFF, the second word from the radio is
  // dropped.
  if (b[0] == 0xFF && b[1] == 0xFF) {
    revert();
    clear_present();
  } else {
    set_value(word_at(b), word_at(b + 2));
    set_present();
  }
  return rl_done;
}

// --- par_nor_channel --------------------------------------------------------

void par_nor_channel::set_value(std::uint16_t channel, std::uint8_t flag) {
  put16(v_, channel);
  v_[2] = flag;
}

// The flag column is read, and written by format_line, whether or not chan_flag() holds, so the
// file layout is the same for both kinds.
void par_nor_channel::parse(qv_str &line, bool full) {
  parse_common(line, full);
  auto c = static_cast<std::uint16_t>(read_col(line, 0, 0, 1023));
  auto f = static_cast<std::uint8_t>(read_col(line, 0, 0, 1));
  set_value(c, f);
  if (full) commit();
}

void par_nor_channel::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(channel(), 5);
  line.append_char(' ');
  line.append_num(flag(), 5);
  line.rewind();
}

// The flag appears only where chan_flag() says the parameter has one, the same test that to_radio
// and from_radio make.
void par_nor_channel::value_part(qv_str &line) const {
  line.append_num(channel(), 6);
  if (chan_flag()) {
    line.append_char(' ');
    line.append_num(flag(), 5);
  }
}

void par_nor_channel::format_view(qv_str &line) const {
  if (present_view_prefix(line)) value_part(line);
}

int par_nor_channel::format_print(qv_str &line) const {
  if (present_print_prefix(line, true)) value_part(line);
  return 43;
}

// A word from the radio can bring 15 bits of channel, or 16 without a flag, so a value above 1023
// can arrive even though parse asks for no more.
bool par_nor_channel::out_of_range() const { return channel() > 1023 || flag() > 1; }

// A word of 0 stands for an absent entry here, not FFFF. Channel 100 with its flag set goes out as
// 0x8064.
int par_nor_channel::to_radio() {
  std::uint8_t b[2] = {0, 0};
  if (is_present()) {
    std::uint16_t w = channel();
    if (chan_flag() && flag() != 0) w |= 0x8000;
    b[0] = hi(w);
    b[1] = lo(w);
  }
  return the_rlink.write_mem(num_, b, 2);
}

int par_nor_channel::from_radio() {
  mark_changed();
  std::uint8_t b[2] = {};
  if (const int got = the_rlink.read_mem(num_, b, 2); got != rl_done) return got;  // a refusal stays one
  if (b[0] == 0 && b[1] == 0) {
    revert();
    clear_present();
  } else {
    set_present();
  }
  // With a flag, 0x8064 splits into channel 100 and flag 1. Without one the whole word is the
  // channel, and the flag keeps its present value. A word of 0 passes through here too and gives
  // channel 0.
  std::uint16_t w = word_at(b);
  if (chan_flag())
    set_value(w & 0x7FFF, (w & 0x8000) ? 1 : 0);
  else
    set_value(w, flag());
  return rl_done;
}

// --- par_aad ----------------------------------------------------------------

void par_aad::set_value(std::uint8_t byte, std::uint16_t word) {
  // Leaves the key byte at v_[0] alone; to_radio and from_radio set it themselves.
  v_[1] = byte;
  put16(v_ + 2, word);
}

void par_aad::parse(qv_str &line, bool full) {
  parse_common(line, full);
  auto b = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  // The upper limit 32768 is the 0x8000 that out_of_range still accepts. The byte may be read up
  // to 255, though only 0 to 3 are in range.
  auto w = static_cast<std::uint16_t>(read_col(line, 0, 0, 32768));
  set_value(b, w);
  if (full) commit();
}

// The key byte is left out of the file line, as to_radio fetches it anew.
void par_aad::format_line(qv_str &line, bool full) {
  format_common(line, full);
  line.append_num(byte(), 3);
  line.append_char(' ');
  line.append_num(word(), 5);
  line.rewind();
}

void par_aad::value_part(qv_str &line) const {
  line.append_num(byte(), 6);
  line.append_char(' ');
  line.append_char(' ');
  line.append_num(word(), 5);
}

void par_aad::format_view(qv_str &line) const {
  if (present_view_prefix(line)) value_part(line);
}

int par_aad::format_print(qv_str &line) const {
  if (present_print_prefix(line, true)) value_part(line);
  return 43;
}

bool par_aad::out_of_range() const { return byte() > 3 || word() > 0x8000; }

int par_aad::to_radio() {
  // The key is looked up at each write, so the entry carries the selector byte that the database
  // now gives for its sg_. It is sent for an absent entry as well, followed by three FF bytes.
  v_[0] = the_db.key_value(sg_);
  std::uint8_t b[4] = {v_[0], 0xFF, 0xFF, 0xFF};
  if (is_present()) {
    b[1] = byte();
    b[2] = hi(word());
    b[3] = lo(word());
  }
  return the_rlink.write_mem(num_, b, 4);
}

int par_aad::from_radio() {
  mark_changed();
  std::uint8_t b[4] = {};
  if (const int got = the_rlink.read_mem(num_, b, 4); got != rl_done) return got;  // a refusal stays one
  // Byte 1 marks absence, since byte 0 holds the key even then. The key from the radio is stored
  // only for a present entry.
  if (b[1] == 0xFF) {
    revert();
    clear_present();
  } else {
    v_[0] = b[0];
    set_value(b[1], word_at(b + 2));
    set_present();
  }
  return rl_done;
}

// --- par_ccir ---------------------------------------------------------------

void par_ccir::parse(qv_str &line, bool full) {
  parse_common(line, full);
  set_value(static_cast<std::uint32_t>(read_col(line, 0, 0, 999999)));
  if (full) commit();
}

void par_ccir::format_line(qv_str &line, bool full) {
  format_common(line, full);
  // Leading zeros are written to the file only: 1234 is 001234 there, but is padded to width 6 by
  // append_num on screen and paper.
  append_padded(line, static_cast<std::int32_t>(number()), 6, '0');
  line.rewind();
}

void par_ccir::format_view(qv_str &line) const {
  if (present_view_prefix(line)) line.append_num(static_cast<std::int32_t>(number()), 6);
}

int par_ccir::format_print(qv_str &line) const {
  if (present_print_prefix(line, i_ != 0)) line.append_num(static_cast<std::int32_t>(number()), 6);
  return 43;
}

bool par_ccir::out_of_range() const { return number() > 999999; }

// The digits fill the bytes from the left without leading zeros, and the rest stay FF: 1234 takes
// four bytes and leaves two. The loop also stops at six digits, which keeps a larger number inside
// the array.
int par_ccir::to_radio() {
  std::uint8_t b[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  if (is_present()) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(number()));
    for (int k = 0; k < 6 && digits[k]; ++k) b[k] = dial_to_val(digits[k]);
  }
  return the_rlink.write_mem(num_, b, 6);
}

int par_ccir::from_radio() {
  mark_changed();
  std::uint8_t b[6] = {};
  int r = the_rlink.read_mem(num_, b, 6);
  if (r != rl_done) return r;
  // Even the number 0 takes one digit, so a first byte of FF means there is no number at all.
  if (b[0] == 0xFF) {
    revert();
    clear_present();
    return rl_done;
  }
  std::uint32_t n = 0;
  // The first byte of 10 or more ends the number, the FF filler included. Digits 1 2 3 4 FF FF
  // build up as 1, 12, 123, 1234.
  for (int k = 0; k < 6 && b[k] < 10; ++k) n = n * 10 + static_cast<std::uint32_t>(val_to_dial(b[k]) - '0');
  set_value(n);
  set_present();
  return rl_done;
}
