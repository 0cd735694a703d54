// Frame layer: frames and acknowledgements on the serial line to the radio,
// reception filters, sequence numbers and the debug.dat trace. Each function
// works on the link_port it is handed: its line, its clock and its state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "radio/link_port.h"
#include "platform/serial.h"

// Line addresses and the two command bytes that change the framing.
inline constexpr std::uint8_t addr_pc = 0x30;    // the program, sender of every frame
inline constexpr std::uint8_t cmd_ack = 0x7F;    // acknowledgement: no length, no data
inline constexpr std::uint8_t cmd_three = 0x7E;  // no length byte, three data bytes

// Opens and configures the serial device. 0 on success;
// 1 when the device cannot be opened, or is empty (no port is selected in
// the configuration), with the reason in link_error().
int link_open(link_port &p, const std::string &device);
int link_close(link_port &p);
// Which device failed and why after link_open returned 1 (the transfer box
// puts it into words).
const platform::port_reason &link_error(const link_port &p);

// Sends one frame; advances the sequence counter first unless cmd is the
// acknowledgement. 0 on success, 1 when the port is closed or gone.
int frame_send(link_port &p, std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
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
int frame_recv(link_port &p, std::uint8_t &dest, std::uint8_t &src, std::uint8_t &len, std::uint8_t &cmd,
               std::uint8_t *data, std::size_t cap, std::uint8_t &seq, const stop_fn &stop = {});

std::uint8_t frame_sum(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                       const std::uint8_t *data, std::uint8_t seq);

// Next byte 0..255, or -1 when none came within 10 seconds (or the device
// is gone).
int recv_byte(link_port &p);

// Filters: each byte of the text is one accepted value. A text of 40
// characters or more is refused with 2 and the filter stays as it was.
int set_dest_filter(link_port &p, std::string_view text);
int set_cmd_filter(link_port &p, std::string_view text);
void set_seq_filter(link_port &p, std::uint8_t seq);
void clear_filters(link_port &p);

void set_reply_timeout(link_port &p, std::uint16_t seconds);
std::uint8_t get_seq(link_port &p);
void set_seq(link_port &p, std::uint8_t seq);

// Waits for the radio's acknowledgement of the frame just sent: 0 yes, 1 no,
// 2 stopped.
int wait_ack(link_port &p, std::uint8_t addr, const stop_fn &stop = {});
// Acknowledges a received frame; returns 1.
int send_ack(link_port &p, std::uint8_t dest, std::uint8_t seq);

void trace_open(link_port &p);
void trace_close(link_port &p);
void trace_frame(link_port &p, std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                 const std::uint8_t *data, std::uint8_t seq, char dir);

// Waits `ms` milliseconds; 0. With a stop check it is asked after every
// 50 ms of the pause (and at the end of a shorter one) -- the clock sleeps
// between -- and the pause ends as soon as it says true: 2.
int link_pause(link_port &p, std::uint32_t ms, const stop_fn &stop = {});
