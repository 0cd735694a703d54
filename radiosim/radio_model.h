// What the simulated radio keeps and how it answers each request: a 64 KiB
// memory, the status, data and code text tables, the digit strings, the
// history records and refusals at chosen addresses.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "radiosim/sim_frame.h"

class radio_model {
 public:
  static constexpr int status_len = 17, data_len = 100, code_len = 20, digits_len = 21;
  static constexpr std::uint16_t history_addr = 620;
  static constexpr int history_count = 5, history_len = 5;

  radio_model();

  // Builds the reply to a request (the acknowledgement is the caller's).
  // False when the radio has no answer for it. `changed` tells whether the
  // request changed what the radio keeps.
  bool answer(const sim_frame &req, sim_frame &reply, bool &changed);

  // Memory commands at the address are answered with this status (7 or 9).
  void refuse(std::uint16_t addr, std::uint8_t status) { refusals_[addr] = status; }

  // Bytes as the memory commands see them (history records at 620..624).
  std::uint8_t peek(std::uint16_t addr, int offset) const;
  void poke(std::uint16_t addr, int offset, std::uint8_t b);

  // The kept contents as text, and back. load() gives a reason on failure.
  std::string save() const;
  bool load(const std::string &text, std::string &why);

  bool access() const { return access_; }

 private:
  std::array<std::uint8_t, 65536> mem_;
  std::array<std::array<std::uint8_t, status_len>, 256> status_;
  std::array<std::array<std::uint8_t, data_len>, 256> data_;
  std::array<std::array<std::uint8_t, code_len>, 256> code_;
  std::array<std::array<std::uint8_t, digits_len>, 256> digits_;
  std::array<std::array<std::uint8_t, history_len>, history_count> history_;
  std::map<std::uint16_t, std::uint8_t> refusals_;
  bool access_ = false;
};
