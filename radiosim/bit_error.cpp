// Where a memory byte stands in the frames of a memory command.
#include "radiosim/bit_error.h"

using namespace sim_proto;

int mem_data_index(const sim_frame &req, std::uint16_t addr) {
  const auto &d = req.data;
  if (req.dest != addr_mem || req.cmd != cmd_mem || d.size() < 4) return -1;
  if (d[0] != sub_read && d[0] != sub_write) return -1;
  const int start = d[1] << 8 | d[2];
  const int count = static_cast<int>(d.size()) - 3;
  const int off = static_cast<int>(addr) - start;
  return off >= 0 && off < count ? 3 + off : -1;
}

int encoded_index(const sim_frame &f, int index) {
  // Destination, source, the length unless the command makes it implicit,
  // the command, then the data.
  const bool has_len = f.cmd != sim_ack && f.cmd != sim_three;
  return (has_len ? 4 : 3) + index;
}
