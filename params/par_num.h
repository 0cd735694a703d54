// The numeric parameter classes: par_byte, par_bit, par_trim, par_word and
// par_dword.
#pragma once
#include <cstdint>

#include "params/par_value.h"

// Value byte: the byte (0).
class par_byte : public par_value<std::uint8_t, 1> {
 public:
  // Hands the type code to the protected constructor, which par_bit and par_trim also use with
  // their own codes. The code must name the real class of the object, because with_class casts by
  // it.
  par_byte() : par_byte(t_byte) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  // Not virtual: each class has its own overload for its own type. Where only a parameter
  // reference is at hand, assign_parameter finds the right one.
  void assign(const par_byte &src, bool value_only);
  // A byte has no "not present": only the values count.
  bool differs(const par_byte &other) const { return v_[0] != other.v_[0]; }

  std::uint8_t value() const { return v_[0]; }
  std::uint8_t ref_value() const { return ref_[0]; }
  std::uint8_t min() const { return min_; }
  std::uint8_t max() const { return max_; }
  // Changes the value byte alone. The reference byte, the present flag and the changed state stay
  // as they are, so a caller that wants those updated does it separately.
  void set_value(std::uint8_t v) { v_[0] = v; }

 protected:
  explicit par_byte(std::uint8_t type) : par_value(type) {}
  // The value columns that par_byte and par_bit share.
  void parse_value(qv_str &line, bool full);
  void format_value(qv_str &line, bool full) const;

  std::uint8_t min_ = 0;
  std::uint8_t max_ = 0;
};

class par_bit : public par_byte {
 public:
  par_bit() : par_byte(t_bit) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  std::uint16_t bit_text(int k) const override;

  void assign(const par_bit &src, bool value_only);

 private:
  std::uint16_t bit_txt_[8] = {};
};

// A byte without bounds (min 0, max 255).
class par_trim : public par_byte {
 public:
  // This class declares no assign, differs or out_of_range of its own, so those of par_byte serve
  // it, also when it is reached through with_class.
  par_trim() : par_byte(t_trim) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  int to_radio() override;
  int from_radio() override;
};

// Value bytes: the word (0-1).
class par_word : public par_value<std::uint8_t, 2> {
 public:
  par_word() : par_value(t_word) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_word &src, bool value_only);

  std::uint16_t value() const { return get16(v_); }
  std::uint16_t ref_value() const { return get16(ref_); }
  std::uint16_t min() const { return min_; }
  std::uint16_t max() const { return max_; }
  // Writes into the byte array, so value_ptr(), commit() and revert() handle a word like any other
  // value.
  void set_value(std::uint16_t v) { put16(v_, v); }

 private:
  void value_part(qv_str &line) const;

  // The bounds lie outside the value bytes: the commit(), revert() and differs() taken from
  // par_value do not touch or compare them.
  std::uint16_t min_ = 0;
  std::uint16_t max_ = 0;
};

// Value bytes: the double word (0-3).
class par_dword : public par_value<std::uint8_t, 4> {
 public:
  par_dword() : par_value(t_dword) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_dword &src, bool value_only);

  std::uint32_t value() const { return get32(v_); }
  std::uint32_t ref_value() const { return get32(ref_); }
  void set_value(std::uint32_t v) { put32(v_, v); }

 private:
  void value_part(qv_str &line) const;

  std::uint32_t min_ = 0;
  // A fresh object spans the full 32 bits, whereas the upper bound of par_byte and par_word starts
  // at 0.
  std::uint32_t max_ = 0xFFFFFFFFu;
};
