// Fuzz target: the frame receiver on any byte stream from the radio. The
// first two bytes choose the reception filters (none, an acknowledgement
// from one address, or a reply to one request as the radio commands wait
// for it) and the size of the caller's data buffer; the rest is the line.
// Besides not crashing or writing past the buffer, every frame it accepts
// passes the filters that were set, and it returns once the line is quiet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "radio/byte_link.h"
#include "radio/frame.h"
#include "radio/link_clock.h"
#include "radio/link_port.h"
#include "radio/qv_rlink.h"

namespace {

// The fuzzer's bytes as the line: all there at once, then silence. Time
// stands still, so only the end of the bytes can end a receive.
class fuzz_line final : public byte_link, public link_clock {
 public:
  void feed(const std::uint8_t *bytes, std::size_t n) {
    next_ = bytes;
    left_ = n;
    read_ = 0;
  }
  std::size_t left() const { return left_; }
  std::size_t read() const { return read_; }

  int open(const std::string &) override { return 0; }
  void close() override {}
  const platform::port_reason &error() const override { return error_; }
  int write_frame(const std::uint8_t *, std::size_t) override { return 0; }
  int read_byte(std::int64_t) override {
    if (left_ == 0) return link_timeout;
    --left_;
    ++read_;
    return *next_++;
  }
  std::int64_t now_ms() override { return 0; }
  void pause_ms(std::uint32_t) override {}

 private:
  const std::uint8_t *next_ = nullptr;
  std::size_t left_ = 0, read_ = 0;
  platform::port_reason error_;
};

fuzz_line line;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0] % 3;
  const std::size_t cap = data[1] % 128;
  line.feed(data + 2, size - 2);

  link_port port(line, line);
  std::uint8_t want_dest = 0, want_cmd = 0, want_seq = 0;
  if (mode == 1) {  // an acknowledgement from the memory handler
    want_dest = addr_pc;
    want_cmd = cmd_ack;
    want_seq = 7;
  } else if (mode == 2) {  // a memory reply
    want_dest = addr_pc;
    want_cmd = cmd_mem_reply;
    want_seq = 0;
  }
  if (want_dest) {
    const char d[2] = {static_cast<char>(want_dest), 0};
    const char c[2] = {static_cast<char>(want_cmd), 0};
    check(set_dest_filter(port, d) == 0 && set_cmd_filter(port, c) == 0);
    set_seq_filter(port, want_seq);
  }

  // The caller's buffer is exactly `cap` bytes on the heap, so a write past
  // it is caught.
  std::vector<std::uint8_t> buf(cap);
  for (;;) {
    const std::size_t before = line.read();
    std::uint8_t dest = 0, src = 0, len = 0, cmd = 0, seq = 0;
    const int r = frame_recv(port, dest, src, len, cmd, buf.data(), cap, seq);
    if (r != 0) {
      check(r == 1);
      check(line.left() == 0);  // only the end of the line ends reception
      break;
    }
    check(line.read() - before >= 5);  // an acknowledgement is the shortest frame
    check(len <= 127);
    if (want_dest) {
      check(dest == want_dest);
      check(cmd == want_cmd);
      if (want_seq) check(seq == want_seq);
    }
  }
  return 0;
}
