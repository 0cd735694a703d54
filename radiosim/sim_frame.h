// Frames as the simulated radio sees them on the line: encoding, checksum,
// hex text for the log and the state file, and the numbers of the units
// and commands the radio answers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint8_t sim_ack = 0x7F;    // acknowledgement: no length, no data
inline constexpr std::uint8_t sim_three = 0x7E;  // no length byte, three data bytes

// The radio's units (the destinations of the frames it answers), the
// commands they take, and the sub-commands of the memory command that move
// bytes.
namespace sim_proto {
inline constexpr std::uint8_t addr_mem = 0x0A, addr_text = 0x0B, addr_digits = 0x0C;
inline constexpr std::uint8_t cmd_mem = 0x3F, cmd_mem_reply = 0x40;
inline constexpr std::uint8_t cmd_digits = 0x09, cmd_digits_reply = 0x0A;
inline constexpr std::uint8_t cmd_status = 0x50, cmd_data = 0x51, cmd_code = 0x52;
inline constexpr std::uint8_t sub_read = 1, sub_write = 3;
}  // namespace sim_proto

struct sim_frame {
  std::uint8_t dest = 0, src = 0, len = 0, cmd = 0, seq = 0;
  std::vector<std::uint8_t> data;
};

// XOR of destination, source, length (0 when it is not sent), command,
// data and sequence.
std::uint8_t sim_checksum(const sim_frame &f);
// The bytes on the line; `sum_fault` spoils the checksum.
std::vector<std::uint8_t> sim_encode(const sim_frame &f, bool sum_fault = false);

// "0a 30 7f" style text of bytes.
std::string sim_hex(const std::vector<std::uint8_t> &bytes);
// Parses hex bytes separated by blanks (or none: "0a307f"). False on bad text.
bool sim_parse_hex(std::string_view text, std::vector<std::uint8_t> &out);
