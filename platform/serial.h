// Serial port to the radio: exclusive, raw 9600 8N1, one write per frame,
// waits for input with poll on the monotonic clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct termios;

namespace platform {

// Why a serial device cannot be used. The words for the user come from the
// language texts, with the device (and the group) as their parameters.
enum class port_fault {
  none,
  none_selected,        // no device: the configuration selects no port
  no_device,            // no such device
  busy,                 // held by another program
  no_permission,        // no permission; `group` names the group to join, if any
  cannot_open,          // any other open error
  not_serial,           // not a serial device
  settings_unreadable,  // the line settings cannot be read
  line_not_set,         // the line cannot be set to 9600 baud 8N1
  modem_lines,          // RTS and DTR cannot be switched on
  own_terminal,         // the terminal the program runs in
};
struct port_reason {
  port_fault fault = port_fault::none;
  std::string device;
  std::string group;  // the group owning the device; "" when none is worth naming
};

// Why `device` cannot be used, for the open error `err` (errno): no such
// device; busy; no permission (with the group that owns the device, which
// the user would need to join, unless that is root).
port_reason serial_open_reason(const std::string &device, int err);

// Results of serial_port::read_byte besides a byte 0..255.
inline constexpr int serial_timeout = -1;  // nothing came before the deadline
inline constexpr int serial_gone = -2;     // the device went away (hang-up, error)

class serial_port {
 public:
  serial_port();
  ~serial_port();
  serial_port(const serial_port &) = delete;
  serial_port &operator=(const serial_port &) = delete;

  // Opens and configures the device. 0 on success; 1 when it cannot be
  // opened or set up, with the reason in error().
  int open(const std::string &device);
  // Puts back the line settings found at open (and the adapter's latency
  // mode) and lets the device go.
  void close();
  bool is_open() const { return fd_ >= 0; }
  const std::string &device() const { return device_; }
  // Why the last open failed (port_fault::none after a successful one).
  const port_reason &error() const { return error_; }

  // Writes the bytes in one go and waits until they have left (tcdrain).
  // 0 on success, 1 when the device refused them or is gone.
  int write_all(const std::uint8_t *data, std::size_t n);

  // Next received byte, waiting at most until `deadline` (monotonic_ms()
  // scale). Returns the byte, serial_timeout or serial_gone.
  int read_byte(std::int64_t deadline);

  // True once a read or write found the device gone.
  bool gone() const { return gone_; }

 private:
  int fd_ = -1;
  bool gone_ = false;
  std::string device_;
  port_reason error_;
  std::unique_ptr<termios> found_;  // the line settings found at open
  bool latency_set_ = false;        // open switched low latency on
  bool exclusive_ = false;          // open set the exclusive mark
  std::uint8_t in_[2048] = {};
  std::size_t in_pos_ = 0, in_end_ = 0;
};

}  // namespace platform
