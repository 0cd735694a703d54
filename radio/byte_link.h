// The line to the radio as the frame layer sees it: open a device, write a
// frame in one go, read a byte by a deadline. The serial port is the real
// one; tests give the frame layer a simulated radio instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial.h"

// Results of byte_link::read_byte besides a byte 0..255.
inline constexpr int link_timeout = -1;  // nothing came before the deadline
inline constexpr int link_gone = -2;     // the device went away

class byte_link {
 public:
  virtual ~byte_link() = default;

  // Opens the device: 0, or 1 with the reason in error().
  virtual int open(const std::string &device) = 0;
  virtual void close() = 0;
  // Why the last open failed.
  virtual const platform::port_reason &error() const = 0;

  // Puts the bytes on the line as one unbroken burst: 0, or 1 when the line
  // refused them or is gone.
  virtual int write_frame(const std::uint8_t *data, std::size_t n) = 0;

  // The next received byte, waiting at most until `deadline` (milliseconds
  // of the link clock); link_timeout or link_gone otherwise.
  virtual int read_byte(std::int64_t deadline) = 0;
};

// A serial port of the platform of its own, with deadlines on the monotonic
// link clock.
std::unique_ptr<byte_link> make_serial_line();
