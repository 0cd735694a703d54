// The radio addressing parameter classes: par_call_nbr, par_secur,
// par_channel, par_nor_channel, par_aad and par_ccir.
#pragma once
#include <cstdint>

#include "params/parameter.h"

// MPT 1327 call number: prefix and individual ident.
// Value bytes: prefix (0), ident (1-2).
class par_call_nbr : public parameter {
 public:
  par_call_nbr() : parameter(t_call_nbr) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_call_nbr &src, bool value_only);
  bool differs(const par_call_nbr &other) const;

  std::uint8_t prefix() const { return v_[0]; }
  std::uint16_t ident() const { return get16(v_ + 1); }
  void set_value(std::uint8_t prefix, std::uint16_t ident);

 private:
  std::uint8_t v_[3] = {};
  std::uint8_t ref_[3] = {};
};

// Security code, read from the radio only.
// Value bytes: first byte (0), second byte (1), spare (2), code (3-6).
class par_secur : public parameter {
 public:
  par_secur() : parameter(t_secur) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override;
  int to_radio() override;  // writes nothing
  int from_radio() override;

  void assign(const par_secur &src, bool value_only);
  bool differs(const par_secur &) const { return false; }

  std::uint8_t first() const { return v_[0]; }
  std::uint8_t second() const { return v_[1]; }
  std::uint32_t code() const { return get32(v_ + 3); }
  void set_value(std::uint8_t first, std::uint8_t second, std::uint32_t code);

 private:
  std::uint8_t v_[7] = {};
  std::uint8_t ref_[7] = {};
};

// Two channel words. Value bytes: first (0-1), second (2-3).
class par_channel : public parameter {
 public:
  par_channel() : parameter(t_channel) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override { return false; }
  int to_radio() override;
  int from_radio() override;

  void assign(const par_channel &src, bool value_only);
  bool differs(const par_channel &other) const;

  std::uint16_t first() const { return get16(v_); }
  std::uint16_t second() const { return get16(v_ + 2); }
  void set_value(std::uint16_t first, std::uint16_t second);

 private:
  std::uint8_t v_[4] = {};
  std::uint8_t ref_[4] = {};
};

// Channel number 0..1023 with an optional one-bit flag in the radio word's
// top bit. Value bytes: channel (0-1), flag (2).
class par_nor_channel : public parameter {
 public:
  par_nor_channel() : parameter(t_nor_channel) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_nor_channel &src, bool value_only);
  bool differs(const par_nor_channel &other) const;

  std::uint16_t channel() const { return get16(v_); }
  std::uint8_t flag() const { return v_[2]; }
  void set_value(std::uint16_t channel, std::uint8_t flag);

 private:
  void value_part(qv_str &line) const;

  std::uint8_t v_[3] = {};
  std::uint8_t ref_[3] = {};
};

// An address entry whose first radio byte is the selector byte of its file.
// Value bytes: key byte (0), byte (1), word (2-3).
class par_aad : public parameter {
 public:
  par_aad() : parameter(t_aad) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_aad &src, bool value_only);
  bool differs(const par_aad &other) const;

  std::uint8_t key() const { return v_[0]; }
  std::uint8_t byte() const { return v_[1]; }
  std::uint16_t word() const { return get16(v_ + 2); }
  void set_value(std::uint8_t byte, std::uint16_t word);

 private:
  void value_part(qv_str &line) const;

  std::uint8_t v_[4] = {};
  std::uint8_t ref_[4] = {};  // byte 0 unused: the key byte has no reference
};

// Selective-calling (CCIR) number 0..999999. Value bytes: number (0-3).
class par_ccir : public parameter {
 public:
  par_ccir() : parameter(t_ccir) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  std::uint8_t *value_ptr() override { return v_; }
  void commit() override;
  void revert() override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  void assign(const par_ccir &src, bool value_only);
  bool differs(const par_ccir &other) const;

  std::uint32_t number() const { return get32(v_); }
  void set_value(std::uint32_t number) { put32(v_, number); }

 private:
  std::uint8_t v_[4] = {};
  std::uint32_t ref_ = 0;
};
