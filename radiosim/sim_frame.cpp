// Frame encoding and hex text of the simulated radio.
#include "radiosim/sim_frame.h"

#include <cstdio>
#include <utility>

// An exclusive-or of the frame's other bytes. The length is left out for the two commands that
// sim_encode() sends without one, and both places must agree. Bytes 1, 2, 1, 4, 8 and 0 give 0x0E.
std::uint8_t sim_checksum(const sim_frame &f) {
  const bool no_len = f.cmd == sim_ack || f.cmd == sim_three;
  std::uint8_t s = f.dest ^ f.src ^ (no_len ? 0 : f.len) ^ f.cmd ^ f.seq;
  for (std::uint8_t b : f.data) s ^= b;
  return s;
}

std::vector<std::uint8_t> sim_encode(const sim_frame &f, bool sum_fault) {
  std::vector<std::uint8_t> out{f.dest, f.src};
  if (f.cmd != sim_ack && f.cmd != sim_three) out.push_back(f.len);
  out.push_back(f.cmd);
  out.insert(out.end(), f.data.begin(), f.data.end());
  out.push_back(f.seq);
  std::uint8_t sum = sim_checksum(f);
  // A change by a nonzero constant can never give the right sum by chance.
  out.push_back(sum_fault ? static_cast<std::uint8_t>(sum ^ 0x5A) : sum);
  return out;
}

std::string sim_hex(const std::vector<std::uint8_t> &bytes) {
  std::string s;
  char b[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    if (i) s += ' ';
    s += b;
  }
  return s;
}

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Separators may stand between pairs but not inside one: "0aff" and "0a, ff" are equal, "0 a" and
// "0af" fail. Text without digits gives no bytes and succeeds; on failure `out` is untouched.
bool sim_parse_hex(std::string_view text, std::vector<std::uint8_t> &out) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    i += 2;
  }
  out = std::move(bytes);
  return true;
}
