// The frame layer's module state: port, time-out, sequence numbers, filters, trace.
#pragma once
#include <cstdint>

struct link_state {
  std::uint16_t port = 0;           // 0 COM1, 1 COM2
  std::uint16_t reply_timeout = 3;  // seconds to wait for the first byte of a frame
  std::uint8_t seq = 1;             // number of the last frame the program sent
  std::uint8_t last_seq = 0;        // of the last accepted frame that was not an ack
  std::uint8_t last_src = 0xFF;     // source of the last accepted frame
  char dest_filter[40] = {};        // accepted destinations, zero-terminated; empty: all
  char cmd_filter[40] = {};         // accepted commands, zero-terminated; empty: all
  std::uint8_t seq_filter = 0;      // accepted sequence number; 0: all
  std::uint32_t trace_mark = 0;     // clock at the last elapsed-time line of the trace
};

// The one link of the program; lives for the whole run.
extern link_state the_link;
