// The radio addressing parameter classes: par_call_nbr, par_secur,
// par_channel, par_nor_channel, par_aad and par_ccir.
#pragma once
#include <cstdint>

#include "params/par_value.h"

// MPT 1327 call number: prefix and individual ident.
// Value bytes: prefix (0), ident (1-2).
class par_call_nbr : public par_value<std::uint8_t, 3> {
 public:
  par_call_nbr() : par_value(t_call_nbr) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  std::uint8_t prefix() const { return v_[0]; }
  std::uint16_t ident() const { return get16(v_ + 1); }
  void set_value(std::uint8_t prefix, std::uint16_t ident);

 private:
  void value_part(qv_str &line) const;
};

// Security code, read from the radio only.
// Value bytes: first byte (0), second byte (1), spare (2), code (3-6).
class par_secur : public par_value<std::uint8_t, 7> {
 public:
  par_secur() : par_value(t_secur) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;  // writes nothing
  int from_radio() override;

  // The spare byte stays 0.
  void assign(const par_secur &src, bool value_only);
  // Read from the radio only: never a difference to write.
  bool differs(const par_secur &) const { return false; }

  std::uint8_t first() const { return v_[0]; }
  std::uint8_t second() const { return v_[1]; }
  std::uint32_t code() const { return get32(v_ + 3); }
  void set_value(std::uint8_t first, std::uint8_t second, std::uint32_t code);
};

// Two channel words. Value bytes: first (0-1), second (2-3).
class par_channel : public par_value<std::uint8_t, 4> {
 public:
  par_channel() : par_value(t_channel) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override { return false; }
  int to_radio() override;
  int from_radio() override;

  std::uint16_t first() const { return get16(v_); }
  std::uint16_t second() const { return get16(v_ + 2); }
  void set_value(std::uint16_t first, std::uint16_t second);
};

// Channel number 0..1023 with an optional one-bit flag in the radio word's
// top bit. Value bytes: channel (0-1), flag (2).
class par_nor_channel : public par_value<std::uint8_t, 3> {
 public:
  par_nor_channel() : par_value(t_nor_channel) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  std::uint16_t channel() const { return get16(v_); }
  std::uint8_t flag() const { return v_[2]; }
  void set_value(std::uint16_t channel, std::uint8_t flag);

 private:
  void value_part(qv_str &line) const;
};

// An address entry whose first radio byte is the selector byte of its file.
// Value bytes: key byte (0), byte (1), word (2-3); the key byte is no part
// of the committed value.
class par_aad : public par_value<std::uint8_t, 4, 1> {
 public:
  par_aad() : par_value(t_aad) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  std::uint8_t key() const { return v_[0]; }
  std::uint8_t byte() const { return v_[1]; }
  std::uint16_t word() const { return get16(v_ + 2); }
  void set_value(std::uint8_t byte, std::uint16_t word);

 private:
  void value_part(qv_str &line) const;
};

// Selective-calling (CCIR) number 0..999999. Value bytes: number (0-3).
class par_ccir : public par_value<std::uint8_t, 4> {
 public:
  par_ccir() : par_value(t_ccir) {}

  void parse(qv_str &line, bool full) override;
  void format_line(qv_str &line, bool full) override;
  void format_view(qv_str &line) const override;
  int format_print(qv_str &line) const override;
  bool out_of_range() const override;
  int to_radio() override;
  int from_radio() override;

  std::uint32_t number() const { return get32(v_); }
  void set_value(std::uint32_t number) { put32(v_, number); }
};
