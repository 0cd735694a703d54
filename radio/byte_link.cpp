// The serial port as the frame layer's line: deadlines of the link clock
// (milliseconds since start) turned into those of the monotonic clock.
#include "radio/byte_link.h"

#include "platform/clock.h"
#include "platform/serial.h"

namespace {

class serial_line final : public byte_link {
 public:
  int open(const std::string &device) override { return port_.open(device); }
  void close() override { port_.close(); }
  const platform::port_reason &error() const override { return port_.error(); }
  int write_frame(const std::uint8_t *data, std::size_t n) override { return port_.write_all(data, n); }
  int read_byte(std::int64_t deadline) override {
    const int b = port_.read_byte(deadline + platform::start_ms());
    if (b >= 0) return b;
    return b == platform::serial_timeout ? link_timeout : link_gone;
  }

 private:
  platform::serial_port port_;
};

}  // namespace

std::unique_ptr<byte_link> make_serial_line() { return std::make_unique<serial_line>(); }
