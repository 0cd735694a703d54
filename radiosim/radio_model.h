// What the simulated radio keeps and how it answers each request: a common
// memory and six network banks chosen by the bank selector inside an access,
// the status, data and code text tables, the digit strings, the history
// records and refusals at chosen addresses.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/sim_frame.h"

class radio_model {
 public:
  static constexpr int status_len = 17, data_len = 100, code_len = 20, digits_len = 21;
  static constexpr std::uint16_t history_addr = 620;
  static constexpr int history_count = 5, history_len = 5;
  // Memory 0 is the common memory, 1..banks the network banks.
  static constexpr int banks = 6;
  static constexpr std::size_t mem_size = 65536;
  // The layout of the state files this radio writes.
  static constexpr int state_version = 2;

  radio_model();

  // Builds the reply to a request (the acknowledgement is the caller's).
  // False when the radio has no answer for it. `changed` tells whether the
  // request changed what the radio keeps.
  bool answer(const sim_frame &req, sim_frame &reply, bool &changed);

  // Memory commands at the address are answered with this status (7 or 9),
  // whichever memory they would go to.
  void refuse(std::uint16_t addr, std::uint8_t status) { refusals_[addr] = status; }

  // Bytes as the memory commands see them in memory `bank` (0 the common
  // memory, whose addresses 620..624 hold the history records).
  std::uint8_t peek(std::uint16_t addr, int offset, int bank = 0) const;
  void poke(std::uint16_t addr, int offset, std::uint8_t b, int bank = 0);

  // The kept contents as text, and back. load() takes the files of every
  // version; on failure it gives a reason and leaves the radio as it was.
  std::string save() const;
  bool load(const std::string &text, std::string &why);

  bool access() const { return access_; }
  // The bank the memory commands of the running access go to; 0 none.
  int bank() const { return bank_; }

 private:
  // The answers to the memory commands, the digit strings and the text
  // tables (status, data and code texts), for `answer`.
  void answer_memory(const std::vector<std::uint8_t> &d, sim_frame &reply, bool &changed);
  void answer_digits(const std::vector<std::uint8_t> &d, sim_frame &reply, bool &changed);
  void answer_text(std::uint8_t cmd, const std::vector<std::uint8_t> &d, sim_frame &reply, bool &changed);

  // One line of a state file (not empty, no remark) into this blank radio:
  // "" when it is understood, else why not. `version` and `any_data` carry
  // what the lines before it said.
  std::string load_line(std::string_view line, int &version, bool &any_data);
  // A row of contents: `kind` (mem, bank, history, status, data, code,
  // digits), its bank, its address or index, its bytes.
  bool load_row(const std::string &kind, int bank, unsigned long at, const std::vector<std::uint8_t> &bytes);

  std::uint8_t *mem(int bank) { return mem_.data() + static_cast<std::size_t>(bank) * mem_size; }
  const std::uint8_t *mem(int bank) const { return mem_.data() + static_cast<std::size_t>(bank) * mem_size; }

  std::vector<std::uint8_t> mem_;  // the common memory, then the banks
  std::array<std::array<std::uint8_t, status_len>, 256> status_;
  std::array<std::array<std::uint8_t, data_len>, 256> data_;
  std::array<std::array<std::uint8_t, code_len>, 256> code_;
  std::array<std::array<std::uint8_t, digits_len>, 256> digits_;
  std::array<std::array<std::uint8_t, history_len>, history_count> history_;
  std::map<std::uint16_t, std::uint8_t> refusals_;
  bool access_ = false;
  int bank_ = 0;
};
