// The text and table parameter classes: short_code, status_txt, data_txt,
// par_sel_table, par_quick_code and par_oper_name.
#pragma once
#include <cstdint>

#include "params/par_value.h"

// A short dialling code: digits and a name.
// Value bytes: digits (0-21, up to 21 characters), name (22-42, up to 20).
class short_code : public par_value<char, 43> {
 public:
  static constexpr int digits_max = 21;
  static constexpr int name_max = 20;
  static_assert(digits_max + 1 + name_max + 1 == 43);

  short_code();

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  // Digits that no dial has.
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  // Digits and name, present or not.
  bool differs(const short_code &other) const;

  const char *digits() const { return v_; }
  const char *name() const { return v_ + digits_max + 1; }
  void set_value(const char *digits, const char *name);

 private:
  bool no_name() const { return (e_ & e_no_name) != 0; }
};

// One text of a table that the radio addresses by the entry number `i`.
template <std::uint8_t Type, int Max>
class par_table_text : public par_value<char, Max + 1> {
 public:
  static constexpr int text_max = Max;

  par_table_text() : par_value<char, Max + 1>(Type) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override { return false; }
  int to_radio() override;
  int from_radio() override;

  // The texts, present or not.
  bool differs(const par_table_text &other) const;

  const char *text() const { return this->v_; }
  void set_value(const char *text);
};

using status_txt = par_table_text<t_status_txt, 17>;  // a status message
using data_txt = par_table_text<t_data_txt, 100>;     // a predefined data message

// One entry of a selection table.
// Value bytes: first number (0-1), prefix (2), ident (3-4), second number (5-6).
class par_sel_table : public par_value<std::uint8_t, 7> {
 public:
  par_sel_table() : par_value(t_sel_table) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  std::uint16_t first() const { return get16(v_); }
  std::uint8_t prefix() const { return v_[2]; }
  std::uint16_t ident() const { return get16(v_ + 3); }
  std::uint16_t second() const { return get16(v_ + 5); }
  void set_value(std::uint16_t first, std::uint8_t prefix, std::uint16_t ident, std::uint16_t second);

 private:
  // The four numbers, the first `first_width` wide, the others 5.
  void append_values(qv_str &line, int first_width) const;
  void value_part(qv_str &line) const;
};

// A quick-dial digit string. Value bytes: digits (0-21, up to 21 characters).
class par_quick_code : public par_value<char, 22> {
 public:
  static constexpr int digits_max = 21;
  static_assert(digits_max + 1 == 22);

  par_quick_code() : par_value(t_quick_code) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  bool differs(const par_quick_code &other) const;

  const char *digits() const { return v_; }
  void set_value(const char *digits);
};

// An operator name. Value bytes: spare (0, always 0), name (1-25, up to 24).
class par_oper_name : public par_value<char, 26, 1> {
 public:
  static constexpr int name_max = 24;
  static_assert(1 + name_max + 1 == 26);

  par_oper_name() : par_value(t_oper_name) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_oper_name &src, bool value_only);
  bool differs(const par_oper_name &radio) const;

  const char *name() const { return v_ + 1; }
  std::uint16_t max_len() const { return max_len_; }
  void set_value(const char *name);

 private:
  std::uint16_t max_len_ = name_max;
};
