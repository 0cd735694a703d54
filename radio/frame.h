// Frame layer: frames and acknowledgements on the serial line to the radio,
// reception filters, sequence numbers and the debug.dat trace.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "radio/byte_link.h"
#include "radio/link_clock.h"
#include "radio/link_state.h"
#include "platform/serial.h"

// Line addresses and the two command bytes that change the framing.
inline constexpr std::uint8_t addr_pc = 0x30;    // the program, sender of every frame
inline constexpr std::uint8_t cmd_ack = 0x7F;    // acknowledgement: no length, no data
inline constexpr std::uint8_t cmd_three = 0x7E;  // no length byte, three data bytes

// Size of ctrl_buf, the buffer for acknowledgements and access replies.
inline constexpr std::size_t ctrl_buf_size = 80;

// A received frame's head, stored beside its data.
struct frame_head {
  std::uint8_t dest = 0, src = 0, len = 0, cmd = 0, seq = 0;
};

// Acknowledgements and the replies to access start and end land here.
extern std::uint8_t ctrl_buf[ctrl_buf_size];
extern frame_head ctrl_head;

// Trace switch (the DEBUG word of the command line): while set, each transfer
// operation's frames are appended to debug.dat in the current directory.
extern std::uint8_t debug_on;

// Opens and configures the serial device (see link_device). 0 on success;
// 1 when the device cannot be opened, or is empty (no port is selected in
// the configuration), with the reason in link_error().
int link_open(const std::string &device);
int link_close();
// Which device failed and why after link_open returned 1 (the transfer box
// puts it into words).
const platform::port_reason &link_error();
// The device name of a port index (QUOR_COM1/QUOR_COM2 or /dev/ttyS0/1).
std::string link_device(int port);

// Sends one frame; advances the sequence counter first unless cmd is the
// acknowledgement. 0 on success, 1 when the port is closed or gone.
int frame_send(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
               const std::uint8_t *data);

// Asked while a receive waits -- between frames once 50 ms have passed,
// and after every 50 ms without a byte -- so that a line that never goes
// quiet or never answers can be left at once; true ends the receive.
// Empty: never asked.
using stop_fn = std::function<bool()>;

// Receives until a frame passes the filters (0), the reply time-out has
// passed since the call began -- however many frames were refused
// meanwhile -- or the device is gone (1), or `stop` asked to stop (2).
// Data bytes beyond `cap` are read and dropped.
int frame_recv(std::uint8_t &dest, std::uint8_t &src, std::uint8_t &len, std::uint8_t &cmd,
               std::uint8_t *data, std::size_t cap, std::uint8_t &seq, const stop_fn &stop = {});

std::uint8_t frame_sum(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                       const std::uint8_t *data, std::uint8_t seq);

// Next byte 0..255, or -1 when none came within 10 seconds (or the device
// is gone).
int recv_byte();

// The line and the clock of the frame layer: the serial port and the
// monotonic clock unless others are given (while the port is closed); null
// gives the real one back.
void set_link_line(byte_link *line);
void set_link_clock(link_clock *clock);

// Filters: each byte of the text is one accepted value. A text of 40
// characters or more is refused with 2 and the filter stays as it was.
int set_dest_filter(std::string_view text);
int set_cmd_filter(std::string_view text);
void set_seq_filter(std::uint8_t seq);
void clear_filters();

void set_reply_timeout(std::uint16_t seconds);
std::uint8_t get_seq();
void set_seq(std::uint8_t seq);

// Waits for the radio's acknowledgement of the frame just sent: 0 yes, 1 no,
// 2 stopped.
int wait_ack(std::uint8_t addr, const stop_fn &stop = {});
// Acknowledges a received frame; returns 1.
int send_ack(std::uint8_t dest, std::uint8_t seq);

void trace_open();
void trace_close();
void trace_frame(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                 const std::uint8_t *data, std::uint8_t seq, char dir);

// Waits `ms` milliseconds; 0. With a stop check it is asked after every
// 50 ms of the pause (and at the end of a shorter one) -- the clock sleeps
// between -- and the pause ends as soon as it says true: 2.
int link_pause(std::uint32_t ms, const stop_fn &stop = {});
