// The parameter edit dialogs. Every routine follows one pattern: a box with
// the parameter's name, one input group per field, an optional present box,
// OK and Cancel; the typed numbers are checked, stored into the value bytes
// of the edit copy, range-checked by the parameter itself and only then
// written back into the database.
#include "dialogs/edit_box.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/box_parts.h"
#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "params/par_db.h"
#include "params/par_twins.h"
#include "params/par_types.h"
#include "screen/num_chk.h"
#include "screen/opt_array.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/txt.h"

namespace {

void message(int first, int second) { ask_key(msg_win, first, second, 4, 40); }

// How a field maps onto the value bytes.
enum field_kind {
  f_u8,     // one byte
  f_u16,    // two bytes, low byte first
  f_s32,    // four bytes as a signed number, checked by num_chk
  f_long,   // four bytes as a signed number, read by the plain text-to-long rule
  f_text,   // a zero-terminated text
  f_editor  // a zero-terminated text in the flowing editor
};

struct field_spec {
  int label;  // group title text; 0 for the one field titled by the heading
  int row;
  field_kind kind;
  int offset;     // first value byte
  int chars;      // numbers: first text cut to this; texts: most characters
  int width = 0;  // box width when the table sets one
  bool upper = false;
  int chk = 0;  // num_chk kind of a number field
};

struct dialog_spec {
  int heading = index_never;
  std::vector<field_spec> fields;
  int present_row = -1;        // -1: no present box
  bool present_first = false;  // present decides whether the range check runs
  int box_row = 2, box_col = 2, box_rows = 10, box_cols = 60;
  int ok_row = 1, ok_col = 49, cancel_row = 5, cancel_col = 49;
};

// The plain decimal text-to-long rule: leading blanks, a sign, digits up to
// the first other character; no digits give 0. Saturates at the 32-bit range.
std::int32_t text_to_long(const char *s) {
  while (*s == ' ' || *s == '\t') ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  std::int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (neg) v = -v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  return static_cast<std::int32_t>(v);
}

std::string number_text(const std::uint8_t *bytes, const field_spec &f) {
  std::int64_t v = 0;
  switch (f.kind) {
    case f_u8: v = bytes[f.offset]; break;
    case f_u16: v = get16(bytes + f.offset); break;
    case f_s32:
    case f_long: v = static_cast<std::int32_t>(get32(bytes + f.offset)); break;
    default: break;
  }
  std::string s = std::to_string(v);
  if (f.chars > 0 && static_cast<int>(s.size()) > f.chars) s.resize(static_cast<std::size_t>(f.chars));
  return s;
}

std::string stored_text(const std::uint8_t *bytes, const field_spec &f) {
  const char *s = reinterpret_cast<const char *>(bytes + f.offset);
  std::size_t n = 0;
  while (n < static_cast<std::size_t>(f.chars) && s[n]) ++n;
  return std::string(s, n);
}

int field_bytes(const field_spec &f) {
  switch (f.kind) {
    case f_u8: return 1;
    case f_u16: return 2;
    case f_s32:
    case f_long: return 4;
    default: return f.chars + 1;
  }
}

// One group with its arrays (they must stay where the group can reach them).
struct group_slot {
  std::string init;
  const char *texts[1] = {nullptr};
  std::int16_t value = 0;
  std::int16_t *values[1] = {nullptr};
  std::unique_ptr<dial_grp> grp;
};

// Closes a dialog box when the routine ends, so that it stays behind a
// message shown after it.
struct box_closer {
  dial_box &box;
  ~box_closer() { box.close(); }
};

// A field without a label is the dialog's only field and carries the
// heading as its title; labelled fields stand under a heading prompt.
bool single_field(const dialog_spec &spec) { return !spec.fields.empty() && spec.fields[0].label == 0; }

// The input groups of the fields, holding the stored values as texts.
void add_fields(dial_box &box, const dialog_spec &spec, const std::uint8_t *bytes, const char *heading,
                std::vector<group_slot> &fields) {
  const bool single = single_field(spec);
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const field_spec &f = spec.fields[i];
    group_slot &g = fields[i];
    const bool text = f.kind == f_text || f.kind == f_editor;
    g.init = text ? stored_text(bytes, f) : number_text(bytes, f);
    g.texts[0] = g.init.c_str();
    const char *title = single ? heading : text_of(f.label);
    g.grp = std::make_unique<dial_grp>(f.kind == f_editor ? GRP_EDITOR : GRP_INPUT, title, f.row, 1, 1,
                                       g.values, g.texts);
    if (dialog *c = g.grp->item(0)) {
      if (f.width > 0) c->set_width(static_cast<std::uint16_t>(f.width));
      if (f.upper) c->set_upper(1);
    }
    box.add(g.grp.get());
  }
}

const char *typed_text(const group_slot &g) { return g.texts[0] ? g.texts[0] : ""; }

// Checks and converts every number field into `numbers`; false when the
// number check refused one.
bool typed_numbers(const dialog_spec &spec, const std::vector<group_slot> &fields,
                   std::vector<std::int32_t> &numbers) {
  bool refused = false;
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const field_spec &f = spec.fields[i];
    const char *typed = typed_text(fields[i]);
    if (f.kind == f_u8 || f.kind == f_u16 || f.kind == f_s32) {
      num_chk chk(f.chk);
      numbers[i] = chk.check(typed);
      if (chk.result() != 0) refused = true;
    } else if (f.kind == f_long) {
      num_chk chk(num_chk::any);
      numbers[i] = text_to_long(typed);
      chk.range_check(numbers[i]);
    }
  }
  return !refused;
}

// Stores the typed values into the value bytes; returns the bytes they
// replaced, for a refusal by the range check.
std::vector<std::vector<std::uint8_t>> store_fields(std::uint8_t *bytes, const dialog_spec &spec,
                                                    const std::vector<group_slot> &fields,
                                                    const std::vector<std::int32_t> &numbers) {
  std::vector<std::vector<std::uint8_t>> before(spec.fields.size());
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const field_spec &f = spec.fields[i];
    std::uint8_t *at = bytes + f.offset;
    before[i].assign(at, at + field_bytes(f));
    switch (f.kind) {
      case f_u8: *at = static_cast<std::uint8_t>(numbers[i]); break;
      case f_u16: put16(at, static_cast<std::uint16_t>(numbers[i])); break;
      case f_s32:
      case f_long: put32(at, static_cast<std::uint32_t>(numbers[i])); break;
      case f_text:
      case f_editor: {
        const char *typed = typed_text(fields[i]);
        std::size_t n = std::strlen(typed);
        if (n > static_cast<std::size_t>(f.chars)) n = static_cast<std::size_t>(f.chars);
        std::memcpy(at, typed, n);
        at[n] = 0;
        break;
      }
    }
  }
  return before;
}

void restore_fields(std::uint8_t *bytes, const dialog_spec &spec,
                    const std::vector<std::vector<std::uint8_t>> &before) {
  for (std::size_t i = 0; i < spec.fields.size(); ++i)
    std::memcpy(bytes + spec.fields[i].offset, before[i].data(), before[i].size());
}

// The present mark and the parameter's own range check; false when the
// value is out of range. With present_first a value marked not present goes
// back unchecked.
bool settle_present(parameter &copy, const dialog_spec &spec, bool marked) {
  if (spec.present_first) {
    if (!marked) {
      copy.clear_present();
      return true;
    }
    copy.set_present();
    return !copy.out_of_range();
  }
  if (copy.out_of_range()) return false;
  if (spec.present_row >= 0) {
    if (marked)
      copy.set_present();
    else
      copy.clear_present();
  }
  return true;
}

// The box of a dialog of `spec` with its groups, which must stay as long as
// the box: the heading prompt above labelled fields, the fields, the present
// box (it starts marked whatever the parameter's present bit) and the
// buttons.
struct spec_box {
  spec_box(const dialog_spec &spec, const std::uint8_t *bytes, const char *heading)
      : box(text_of(txt_edit_title), spec.box_row, spec.box_col, spec.box_rows, spec.box_cols),
        fields(spec.fields.size()),
        buttons(txt_ok, spec.ok_row, spec.ok_col, txt_cancel, spec.cancel_row, spec.cancel_col) {
    if (!single_field(spec)) {
      head.texts[0] = "";
      head.grp = std::make_unique<dial_grp>(GRP_PROMPT, heading, 1, 1, 1, head.values, head.texts);
      box.add(head.grp.get());
    }
    add_fields(box, spec, bytes, heading, fields);
    if (spec.present_row >= 0) {
      present.emplace(txt_value_in_use, spec.present_row, 1, 1);
      box.add(&present->group());
    }
    buttons.add_to(box);
  }
  bool present_ticked() const { return present && present->ticked(); }

  dial_box box;
  group_slot head;
  std::vector<group_slot> fields;
  std::optional<option_check> present;
  button_pair buttons;
};

// Runs the dialog of `spec` on `copy`; true when the copy was written back.
bool run_spec(parameter &copy, const dialog_spec &spec) {
  parameter *cur = the_db.list_item();
  if (!cur) return false;
  std::uint8_t *bytes = copy.value_ptr();
  if (!bytes) return false;

  char heading[128];
  edit_heading(copy, spec.heading, heading, sizeof heading);
  spec_box d(spec, bytes, heading);

  const int result = d.box.run();
  const bool accepted = result == dial_box::confirmed && d.buttons.ok_lit();
  box_closer close_at_end{d.box};
  if (!accepted) return false;

  std::vector<std::int32_t> numbers(spec.fields.size(), 0);
  if (!typed_numbers(spec, d.fields, numbers)) {
    message(txt_not_a_number, txt_not_a_number_hint);
    return false;
  }
  const auto before = store_fields(bytes, spec, d.fields, numbers);
  if (!settle_present(copy, spec, d.present_ticked())) {
    restore_fields(bytes, spec, before);
    message(txt_out_of_range, txt_out_of_range_hint);
    return false;
  }
  assign_parameter(*cur, copy, false);
  return true;
}

}  // namespace

void edit_heading(const parameter &p, int rule, char *out, int cap) {
  std::string s = text_of(p.txt());
  if (rule == index_always || (rule == index_when_set && p.i() != 0)) s += std::to_string(p.i());
  std::snprintf(out, static_cast<std::size_t>(cap), "%s", s.c_str());
}

void edit_box::edit() {
  parameter *cur = the_db.list_item();
  if (!cur) return;
  const int t = cur->t();
  void (edit_box::*routine)() = nullptr;
  switch (t) {
    case t_byte:
    case t_trim: routine = &edit_box::edit_byte; break;
    case t_bit: routine = &edit_box::edit_bit; break;
    case t_word: routine = &edit_box::edit_word; break;
    case t_call_nbr: routine = &edit_box::edit_call_nbr; break;
    case t_secur: break;
    case t_channel: routine = &edit_box::edit_channel; break;
    case t_nor_channel: routine = &edit_box::edit_nor_channel; break;
    case t_aad: routine = &edit_box::edit_aad; break;
    case t_short_code: routine = &edit_box::edit_short_code; break;
    case t_status_txt: routine = &edit_box::edit_status_txt; break;
    case t_data_txt: routine = &edit_box::edit_data_txt; break;
    case t_ccir: routine = &edit_box::edit_ccir; break;
    case t_sel_table: routine = &edit_box::edit_sel_table; break;
    case t_dword: routine = &edit_box::edit_dword; break;
    case t_quick_code: routine = &edit_box::edit_quick_code; break;
    case t_oper_name: routine = &edit_box::edit_oper_name; break;
    default: return;
  }
  std::unique_ptr<parameter> copy = new_parameter(t);
  if (!copy) return;
  assign_parameter(*copy, *cur, false);
  copy_ = copy.get();
  if (t == t_secur)
    message(txt_security_code, txt_security_code_hint);
  else
    (this->*routine)();
  the_db.store_key_value(*copy_);
  copy_ = nullptr;
}

void edit_box::edit_byte() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{0, 1, f_u8, 0, 4, 0, false, num_chk::u8}};
  // An accepted byte reaches parameter 950 and its twin too.
  if (run_spec(*copy_, s)) link_twins(the_db, *the_db.list_item());
}

void edit_box::edit_bit() {
  parameter *cur = the_db.list_item();
  std::uint8_t *bytes = copy_->value_ptr();
  if (!cur || !bytes) return;
  char heading[128];
  edit_heading(*copy_, index_never, heading, sizeof heading);

  std::int16_t bits[8];
  byte_to_bits(bytes[0], bits);
  std::int16_t *bit_values[8];
  ptr_array(bits, bit_values, 8);
  const char *labels[8];
  for (int k = 0; k < 8; ++k) labels[k] = text_of(copy_->bit_text(k));

  dial_box box(text_of(txt_edit_title), 2, 1, 10, 78);
  dial_grp g_bits(GRP_CHECK, heading, 1, 1, 8, bit_values, labels);
  button_pair buttons(txt_ok, 1, 67, txt_cancel, 5, 67);
  box.add(&g_bits);
  buttons.add_to(box);
  const int result = box.run();
  box_closer close_at_end{box};
  if (result != dial_box::confirmed || !buttons.ok_lit()) return;

  std::uint8_t byte = 0;
  bits_to_byte(bit_values, byte);
  num_chk chk(num_chk::u8);
  chk.range_check(byte);
  const std::uint8_t old = bytes[0];
  bytes[0] = byte;
  if (copy_->out_of_range()) {
    bytes[0] = old;
    message(txt_out_of_range, txt_out_of_range_hint);
    return;
  }
  assign_parameter(*cur, *copy_, false);
}

void edit_box::edit_word() {
  dialog_spec s;
  s.fields = {{0, 1, f_u16, 0, 6, 0, false, num_chk::u16}};
  if (copy_->ones_unset()) s.present_row = 4;
  run_spec(*copy_, s);
}

void edit_box::edit_call_nbr() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{txt_call_prefix, 3, f_u8, 0, 6, 0, false, num_chk::u8},
              {txt_call_ident, 5, f_u16, 1, 6, 0, false, num_chk::u16}};
  s.present_row = 7;
  s.present_first = true;
  run_spec(*copy_, s);
}

void edit_box::edit_channel() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{txt_first_channel, 3, f_u16, 0, 5, 0, false, num_chk::u16},
              {txt_second_channel, 5, f_u16, 2, 5, 0, false, num_chk::u16}};
  s.present_row = 7;
  run_spec(*copy_, s);
}

void edit_box::edit_nor_channel() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{txt_channel, 3, f_u16, 0, 5, 0, false, num_chk::u16}};
  if (copy_->chan_flag()) s.fields.push_back({txt_channel_flag, 5, f_u8, 2, 5, 0, false, num_chk::u8});
  if (copy_->ones_unset()) s.present_row = 7;
  run_spec(*copy_, s);
}

void edit_box::edit_aad() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{txt_aad_type, 3, f_u8, 1, 6, 0, false, num_chk::u8},
              {txt_aad_value, 5, f_u16, 2, 6, 0, false, num_chk::u16}};
  s.present_row = 7;
  run_spec(*copy_, s);
}

void edit_box::edit_short_code() {
  dialog_spec s;
  s.heading = index_always;
  s.fields = {{txt_short_code_digits, 3, f_text, 0, 21, 22}};
  const bool no_name = (copy_->e() & e_no_name) != 0;
  if (!no_name) s.fields.push_back({txt_short_code_name, 5, f_text, 22, 20, 21, true});
  run_spec(*copy_, s);
}

void edit_box::edit_status_txt() {
  dialog_spec s;
  s.heading = index_always;
  s.fields = {{0, 1, f_text, 0, 17, 18, true}};
  run_spec(*copy_, s);
}

void edit_box::edit_data_txt() {
  dialog_spec s;
  s.heading = index_always;
  s.fields = {{0, 1, f_editor, 0, 100, 0, true}};
  run_spec(*copy_, s);
}

void edit_box::edit_ccir() {
  dialog_spec s;
  s.fields = {{0, 1, f_long, 0, 7}};
  s.present_row = 3;
  run_spec(*copy_, s);
}

void edit_box::edit_sel_table() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{txt_table_first_number, 3, f_u16, 0, 6, 0, false, num_chk::u16},
              {txt_table_prefix, 5, f_u8, 2, 6, 0, false, num_chk::u8},
              {txt_table_ident, 7, f_u16, 3, 6, 0, false, num_chk::u16},
              {txt_table_last_number, 9, f_u16, 5, 6, 0, false, num_chk::u16}};
  s.present_row = 11;
  s.box_rows = 14;
  s.ok_row = 5;
  s.cancel_row = 9;
  run_spec(*copy_, s);
}

void edit_box::edit_dword() {
  dialog_spec s;
  s.fields = {{0, 1, f_s32, 0, 10, 0, false, num_chk::any}};
  if (copy_->ones_unset()) s.present_row = 4;
  run_spec(*copy_, s);
}

void edit_box::edit_quick_code() {
  dialog_spec s;
  s.heading = index_always;
  s.fields = {{0, 1, f_text, 0, 21, 22}};
  run_spec(*copy_, s);
}

void edit_box::edit_oper_name() {
  dialog_spec s;
  s.heading = index_when_set;
  s.fields = {{0, 1, f_text, 1, 24, 25}};
  run_spec(*copy_, s);
}
