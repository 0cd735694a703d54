// The frame layer's state of one link: port, time-out, sequence numbers,
// filters, the buffer of acknowledgements and access replies, the trace and
// the reason of the last failed open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial.h"

// Size of a link's ctrl_buf, the buffer for acknowledgements and access replies.
inline constexpr std::size_t ctrl_buf_size = 80;

// A received frame's head, stored beside its data.
struct frame_head {
  std::uint8_t dest = 0, src = 0, len = 0, cmd = 0, seq = 0;
};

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
  // Trace switch (the DEBUG word of the command line): while set, each
  // transfer operation's frames are appended to debug.dat in the current
  // directory.
  bool trace_on = false;
  // Acknowledgements and the replies to access start and end land here.
  std::uint8_t ctrl_buf[ctrl_buf_size] = {};
  frame_head ctrl_head;
  std::string trace_path;  // the trace's file while it is open
  bool trace_is_open = false;
  platform::port_reason error;  // why the last open failed
};
