// The text and table parameter classes: file columns, view and print lines,
// range checks and their transfer to and from the radio.
#include "params/par_text.h"

#include <cstring>
#include <string>

#include "radio/qv_rlink.h"
#include "radio/charset.h"
#include "screen/qv_str.h"

namespace {

constexpr char more_mark = static_cast<char>(0xAF);  // right guillemet

// Appends `s`, or when it is longer than `max`, its first max - 1 characters
// and the guillemet.
void append_cut(qv_str &line, const char *s, int max) {
  // The mark counts towards `max`, so the column width holds. With max 14, a name of 14 characters
  // is shown whole, and one of 20 gives 13 characters and the mark.
  if (static_cast<int>(std::strlen(s)) <= max) {
    append_text(line, s);
  } else {
    append_text(line, s, max - 1);
    line.append_char(more_mark);
  }
}

void read_text(qv_str &line, char *field, int cap) {
  line.read_quoted(field, cap);
  // read_quoted leaves a missing text empty; make sure the field is
  // terminated and its tail clean whatever happened.
  field[cap - 1] = 0;
  // The forced terminator bounds strlen, so n is at most cap - 1 and at least one byte is left to
  // clear.
  std::size_t n = std::strlen(field);
  std::memset(field + n, 0, static_cast<std::size_t>(cap) - n);
}

bool is_dial_char(char c) { return (c >= '0' && c <= '9') || c == '#' || c == '*' || c == '_'; }

std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t lo(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
// Words travel to and from the radio high byte first: 0x03, 0xE8 gives 1000. hi() and lo() split
// them the same way.
std::uint16_t word_at(const std::uint8_t *b) { return static_cast<std::uint16_t>(b[0] << 8 | b[1]); }

}  // namespace

// --- short_code -------------------------------------------------------------

short_code::short_code() : par_value(t_short_code) { width_ = 33; }

// copy_text clears the rest of each field, so nothing of a longer earlier text remains. The flags
// and the state are not touched.
void short_code::set_value(const char *digits, const char *name) {
  copy_text(v_, digits_max + 1, digits);
  copy_text(v_ + digits_max + 1, name_max + 1, name);
}

void short_code::parse(qv_str &line, bool full) {
  parse_common(line, full);
  // In the line the name comes before the digits, the reverse of their order in v_. format_line
  // writes the same order, and the two must stay in step.
  read_text(line, v_ + digits_max + 1, name_max + 1);
  read_text(line, v_, digits_max + 1);
  // Only a full line sets the reference. A short one changes the value and leaves revert() the way
  // back to the last committed one.
  if (full) commit();
}

bool short_code::out_of_range() const {
  for (const char *c = digits(); *c; ++c)
    if (!is_dial_char(*c)) return true;
  return false;
}

void short_code::format_line(qv_str &line, bool full) {
  format_common(line, full);
  append_quoted(line, name());
  line.append_char(' ');
  append_quoted(line, digits());
  line.rewind();
}

void short_code::format_view(qv_str &line) const {
  view_prefix(line, true);
  int start = line_length(line);
  append_text(line, digits());
  // Counted from the end of the prefix, whose width depends on width_. Up to 21 digits in 23
  // columns leave at least two blanks before the name.
  pad_to(line, start + 23);
  if (!no_name()) append_cut(line, name(), 14);
}

int short_code::format_print(qv_str &line) const {
  print_prefix(line, true);
  pad_to(line, 32);
  append_text(line, digits());
  // 21 digits counted from column 32 end at 53, so two blanks separate them from the name.
  pad_to(line, 55);
  if (!no_name()) append_text(line, name());
  return 32;
}

int short_code::to_radio() {
  auto index = static_cast<std::uint8_t>(num_);
  // The name goes first, and a failure there returns before the digits are sent. An entry flagged
  // as having no name writes its digits only.
  if (!no_name()) {
    int r = the_rlink.write_code_text(index, name());
    if (r != rl_done) return r;
  }
  return the_rlink.write_digits(index, digits());
}

int short_code::from_radio() {
  // Marked before the transfer, so the entry counts as changed even when a read below fails.
  mark_changed();
  auto index = static_cast<std::uint8_t>(num_);
  std::string d, n;
  int r = the_rlink.read_digits(index, d);
  if (r != rl_done) return r;
  if (!no_name()) {
    r = the_rlink.read_code_text(index, n);
    if (r != rl_done) return r;
  }
  // Both texts are collected in local strings and stored only after every read has succeeded, so a
  // failure never leaves new digits beside an old name. Without a name, n is still empty and the
  // name field is cleared.
  set_value(d.c_str(), n.c_str());
  return rl_done;
}

bool short_code::differs(const short_code &other) const {
  return std::strcmp(name(), other.name()) != 0 || std::strcmp(digits(), other.digits()) != 0;
}

// --- status_txt, data_txt ---------------------------------------------------

template <std::uint8_t Type, int Max>
void par_table_text<Type, Max>::set_value(const char *text) {
  // The base class depends on the template arguments, so its members are found only through
  // this->.
  copy_text(this->v_, Max + 1, text);
}

template <std::uint8_t Type, int Max>
void par_table_text<Type, Max>::parse(qv_str &line, bool full) {
  this->parse_common(line, full);
  read_text(line, this->v_, Max + 1);
  if (full) this->commit();
}

template <std::uint8_t Type, int Max>
void par_table_text<Type, Max>::format_line(qv_str &line, bool full) {
  this->format_common(line, full);
  append_quoted(line, this->v_);
  line.rewind();
}

template <std::uint8_t Type, int Max>
void par_table_text<Type, Max>::format_view(qv_str &line) const {
  this->view_prefix(line, true);
  // A data message can have 100 characters and is cut to 27 columns. A status text has at most 17
  // and is shown whole.
  if constexpr (Type == t_data_txt)
    append_cut(line, this->v_, 27);
  else
    append_text(line, this->v_);
}

template <std::uint8_t Type, int Max>
int par_table_text<Type, Max>::format_print(qv_str &line) const {
  this->print_prefix(line, true);
  pad_to(line, 32);
  append_text(line, this->v_);
  return 32;
}

template <std::uint8_t Type, int Max>
int par_table_text<Type, Max>::to_radio() {
  if constexpr (Type == t_data_txt)
    return the_rlink.write_data_text(this->i_, this->v_);
  else
    return the_rlink.write_status_text(this->i_, this->v_);
}

template <std::uint8_t Type, int Max>
int par_table_text<Type, Max>::from_radio() {
  this->mark_changed();
  std::string buf;
  int r;
  if constexpr (Type == t_data_txt)
    r = the_rlink.read_data_text(this->i_, buf);
  else
    r = the_rlink.read_status_text(this->i_, buf);
  // After a failed read the old text stays, though the entry has already been marked as changed.
  if (r == rl_done) set_value(buf.c_str());
  return r;
}

template <std::uint8_t Type, int Max>
bool par_table_text<Type, Max>::differs(const par_table_text &other) const {
  return std::strcmp(this->v_, other.v_) != 0;
}

// The member bodies are in this source file, so other files can link only against the
// instantiations named here. A further table type needs its own line.
template class par_table_text<t_status_txt, 17>;
template class par_table_text<t_data_txt, 100>;

// --- par_sel_table ----------------------------------------------------------

void par_sel_table::set_value(std::uint16_t first, std::uint8_t prefix, std::uint16_t ident,
                              std::uint16_t second) {
  // Seven packed bytes: the prefix takes one byte, so the words behind it start at the odd offsets
  // 3 and 5. The accessors in the class use the same offsets.
  put16(v_, first);
  v_[2] = prefix;
  put16(v_ + 3, ident);
  put16(v_ + 5, second);
}

void par_sel_table::parse(qv_str &line, bool full) {
  parse_common(line, full);
  // The column limits are those of the field types and wider than what out_of_range accepts. A
  // first number of 1000 lies within the column limit and is then reported as out of range.
  auto a = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  auto p = static_cast<std::uint8_t>(read_col(line, 0, 0, 255));
  auto id = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  auto b = static_cast<std::uint16_t>(read_col(line, 0, 0, 65535));
  set_value(a, p, id, b);
  if (full) commit();
}

void par_sel_table::format_line(qv_str &line, bool full) {
  format_common(line, full);
  append_values(line, 5);
  line.rewind();
}

void par_sel_table::append_values(qv_str &line, int first_width) const {
  line.append_num(first(), first_width);
  line.append_char(' ');
  line.append_num(prefix(), 5);
  line.append_char(' ');
  line.append_num(ident(), 5);
  line.append_char(' ');
  line.append_num(second(), 5);
}

void par_sel_table::value_part(qv_str &line) const { append_values(line, 6); }

void par_sel_table::format_view(qv_str &line) const {
  if (present_view_prefix(line)) value_part(line);
}

int par_sel_table::format_print(qv_str &line) const {
  if (present_print_prefix(line, true)) value_part(line);
  return 43;
}

bool par_sel_table::out_of_range() const {
  // The highest accepted values are 999 for both numbers, 127 for the prefix and 8100 for the
  // ident.
  return first() >= 1000 || prefix() >= 128 || ident() > 8100 || second() >= 1000;
}

int par_sel_table::to_radio() {
  // Not present: the entry's prefix byte reads 0xFF; byte 4 carries no
  // meaning and is written as 0xFF too.
  std::uint8_t b[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The radio's entry has eight bytes against seven in v_, because a zero byte follows the prefix.
  // A first number of 999 is sent as 0x03, 0xE7. Byte 2 alone tells from_radio whether the entry
  // is present, which works because accepted prefixes end at 127.
  if (is_present()) {
    b[0] = hi(first());
    b[1] = lo(first());
    b[2] = prefix();
    b[3] = 0x00;
    b[4] = hi(ident());
    b[5] = lo(ident());
    b[6] = hi(second());
    b[7] = lo(second());
  }
  return the_rlink.write_mem(num_, b, 8);
}

int par_sel_table::from_radio() {
  mark_changed();
  std::uint8_t b[8] = {};
  if (const int got = the_rlink.read_mem(num_, b, 8); got != rl_done) return got;  // a refusal stays one
  if (b[2] == 0xFF) {
    revert();
    clear_present();
  } else {
    set_value(word_at(b), b[2], word_at(b + 4), word_at(b + 6));
    set_present();
  }
  return rl_done;
}

// --- par_quick_code ---------------------------------------------------------

void par_quick_code::set_value(const char *digits) { copy_text(v_, digits_max + 1, digits); }

void par_quick_code::parse(qv_str &line, bool full) {
  parse_common(line, full);
  read_text(line, v_, digits_max + 1);
  if (full) commit();
}

void par_quick_code::format_line(qv_str &line, bool full) {
  format_common(line, full);
  append_quoted(line, v_);
  line.rewind();
}

void par_quick_code::format_view(qv_str &line) const {
  view_prefix(line, true);
  append_text(line, v_);
}

int par_quick_code::format_print(qv_str &line) const {
  print_prefix(line, true);
  pad_to(line, 43);
  append_text(line, v_);
  return 43;
}

bool par_quick_code::out_of_range() const {
  // An empty digit string passes, since the loop finds nothing to object to.
  for (const char *c = v_; *c; ++c)
    if (!is_dial_char(*c)) return true;
  return false;
}

int par_quick_code::to_radio() {
  std::uint8_t b[digits_max];
  // Unused positions hold 0x20, which from_radio takes as the end of the digits.
  std::memset(b, 0x20, sizeof b);
  for (int k = 0; k < digits_max && v_[k]; ++k) b[k] = dial_to_val(v_[k]);
  return the_rlink.write_mem(num_, b, digits_max);
}

int par_quick_code::from_radio() {
  std::uint8_t b[digits_max] = {};
  if (const int got = the_rlink.read_mem(num_, b, digits_max); got != rl_done) return got;  // a refusal stays one
  mark_changed();
  char d[digits_max + 1] = {};
  for (int k = 0; k < digits_max && b[k] != 0x20; ++k) {
    switch (b[k]) {
      case 10: d[k] = '#'; break;
      case 11: d[k] = '*'; break;
      case 12: d[k] = '_'; break;
      default: d[k] = static_cast<char>(b[k] + 0x30); break;
    }
  }
  set_value(d);
  set_present();
  return rl_done;
}

bool par_quick_code::differs(const par_quick_code &other) const {
  // Two absent entries count as equal whatever digits they still hold.
  if (is_present() != other.is_present()) return true;
  return is_present() && std::strcmp(v_, other.v_) != 0;
}

// --- par_oper_name ----------------------------------------------------------

void par_oper_name::set_value(const char *name) {
  // The spare byte is outside what par_value commits, reverts and assigns (First is 1), so it is
  // set to 0 here.
  v_[0] = 0;
  copy_text(v_ + 1, name_max + 1, name);
}

void par_oper_name::parse(qv_str &line, bool full) {
  parse_common(line, full);
  // The length limit stands before the name and only in full lines. A short line keeps the limit
  // the object already has, and format_line follows the same rule.
  if (full) max_len_ = static_cast<std::uint16_t>(read_col(line, 24, 1, 24));
  read_text(line, v_ + 1, name_max + 1);
  if (full) commit();
}

void par_oper_name::format_line(qv_str &line, bool full) {
  format_common(line, full);
  if (full) {
    line.append_num(max_len_, 3);
    line.append_char(' ');
  }
  append_quoted(line, name());
  line.rewind();
}

void par_oper_name::format_view(qv_str &line) const {
  view_prefix(line, true);
  append_text(line, name(), 27);
}

int par_oper_name::format_print(qv_str &line) const {
  print_prefix(line, true);
  pad_to(line, 43);
  append_text(line, name());
  return 43;
}

// A name of exactly max_len_ characters is still in range.
bool par_oper_name::out_of_range() const { return std::strlen(name()) > max_len_; }

int par_oper_name::to_radio() {
  std::uint8_t b[name_max];
  const char *n = name();
  if (!*n) {
    // An empty name is marked by 0xFF; the rest of the field carries no
    // meaning and is written as 0xFF too.
    std::memset(b, 0xFF, sizeof b);
  } else {
    // Shorter names are filled up with blanks, and no terminator is sent: a name of 24 characters
    // takes the whole field.
    std::memset(b, 0x20, sizeof b);
    for (int k = 0; k < name_max && n[k]; ++k) b[k] = static_cast<std::uint8_t>(n[k]);
  }
  return the_rlink.write_mem(num_, b, name_max);
}

int par_oper_name::from_radio() {
  mark_changed();
  std::uint8_t b[name_max] = {};
  int r = the_rlink.read_mem(num_, b, name_max);
  if (r != rl_done) return r;
  if (b[0] == 0xFF) {
    revert();
    return rl_done;
  }
  // One byte longer than the radio's field and zeroed, so a full 24-character name is still
  // terminated.
  char n[name_max + 1] = {};
  std::memcpy(n, b, name_max);
  // Strips the padding from the end only: "AB CD" followed by blanks becomes "AB CD". Blanks that
  // a name itself ends with are therefore lost on the way through the radio.
  for (int k = name_max - 1; k >= 0 && (n[k] == ' ' || n[k] == 0); --k) n[k] = 0;
  set_value(n);
  return rl_done;
}

void par_oper_name::assign(const par_oper_name &src, bool value_only) {
  copy_from(src, value_only);
  // With value_only the target keeps its own limit, and a longer source name is cut to fit it.
  if (!value_only) max_len_ = src.max_len_;
  // Room for the allowed characters and the terminator: a limit of 10 gives 11, and the full 24
  // gives 25, the size of the name field.
  int cap = max_len_ < name_max ? max_len_ + 1 : name_max + 1;
  // Clears the whole field first, because the next copy clears only up to `cap` and would leave
  // the tail of a longer old name behind it. `src` must be a different object, or its name is gone
  // before it is copied.
  copy_text(v_ + 1, name_max + 1, "");
  copy_text(v_ + 1, cap, src.name());
  if (!value_only) {
    // The reference gets the same treatment, so a later revert() cannot bring back a name longer
    // than the limit.
    std::memset(ref_ + 1, 0, name_max + 1);
    copy_text(ref_ + 1, cap, src.ref_ + 1);
  }
}

bool par_oper_name::differs(const par_oper_name &radio) const {
  // The test is not symmetric. If this entry is absent, only the radio's present flag counts; if
  // it is present, the names are compared whatever the radio's flag says.
  if (!is_present()) return radio.is_present();
  return std::strcmp(name(), radio.name()) != 0;
}
