// Frames as the simulated radio sees them on the line: encoding, checksum,
// and hex text for the log and the state file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint8_t sim_ack = 0x7F;    // acknowledgement: no length, no data
inline constexpr std::uint8_t sim_three = 0x7E;  // no length byte, three data bytes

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
