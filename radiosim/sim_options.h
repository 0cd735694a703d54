// radiosim's options: where it links, logs and keeps its state, what its
// memory holds at the start, and the faults it puts on the line.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class radio_model;

struct sim_options {
  std::string link, state, log;
  bool help = false;
  bool pace = false, stay = false;
  int skip = 0, no_ack = 0, no_reply = 0, repeat = 0, bad_sum = 0, stall_ms = 0;
  int reply_dest = -1, reply_cmd = -1;
  std::vector<std::uint8_t> stray;
  std::vector<std::uint8_t> reply_data;
  bool has_reply_data = false;
  int gps_ms = 0;      // a GPS receiver's sentence this often (0: none)
  int noise_rate = 0;  // random bytes a second (0: none)
  std::vector<std::pair<std::uint16_t, std::uint8_t>> refusals;
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> presets;
};

// Reads the words of a command line, the program's name left out. "" when
// they are good (parsing ends at --help), else what is wrong with them.
std::string parse_sim_options(const std::vector<std::string> &words, sim_options &opt);

// Sets the radio up as the options say: the refusals, the contents of the
// state file, then the memory presets. "" or why it cannot be done.
std::string prepare_radio(const sim_options &opt, radio_model &radio);
