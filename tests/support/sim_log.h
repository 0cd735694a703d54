// Test scaffolding: radiosim's frame log as tests read it -- the frame
// lines of a log file, and a frame with its checksum, as bytes and in the
// log's hex form.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "radiosim/sim_frame.h"

// Every line of the log at `path`: frames and remarks, in order.
inline std::vector<std::string> sim_log_lines(const std::string &path) {
  std::vector<std::string> lines;
  platform::files::read_lines(path, lines);
  return lines;
}

// The "in ..." and "out ..." lines of the log at `path`, in order.
inline std::vector<std::string> sim_log_frames(const std::string &path) {
  std::vector<std::string> out;
  for (auto &l : sim_log_lines(path))
    if (l.rfind("in ", 0) == 0 || l.rfind("out ", 0) == 0) out.push_back(l);
  return out;
}

// The bytes of a frame with its checksum (the XOR of every byte before it)
// appended.
inline std::vector<std::uint8_t> sim_framed(std::vector<std::uint8_t> bytes_wo_sum) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes_wo_sum) sum ^= b;
  bytes_wo_sum.push_back(sum);
  return bytes_wo_sum;
}

// A frame in the log's form: "in  " for frames the program sent, "out "
// for frames the radio sent; the checksum is worked out here.
inline std::string frame_line(bool from_program, std::vector<std::uint8_t> bytes_wo_sum) {
  return (from_program ? "in  " : "out ") + sim_hex(sim_framed(std::move(bytes_wo_sum)));
}
