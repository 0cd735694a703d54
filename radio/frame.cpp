// Frame layer: sending frames in one burst, receiving them through the
// filters, the acknowledgement exchange and the debug.dat trace.
#include "radio/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/serial.h"

link_state the_link;
std::uint8_t ctrl_buf[ctrl_buf_size];
frame_head ctrl_head;
std::uint8_t debug_on = 0;

namespace {

byte_link *given_line = nullptr;
link_clock *given_clock = nullptr;
byte_link &line() { return given_line ? *given_line : serial_byte_link(); }
link_clock &link_time() { return given_clock ? *given_clock : monotonic_link_clock(); }

platform::port_reason port_error;

// Name of the trace file while a trace is open, empty otherwise.
std::string trace_path;
bool trace_is_open = false;

constexpr std::int64_t byte_gap_ms = 10 * 1000;  // longest gap inside a frame
constexpr std::int64_t stop_poll_ms = 50;        // how often a waiting receive asks to stop

void trace_write(const std::string &line) {
  if (!trace_is_open || !debug_on) return;
  platform::files::append_file(trace_path, line);
}

void trace_elapsed() {
  const auto now = static_cast<std::uint32_t>(link_time().now_ms());
  char line[48];
  std::snprintf(line, sizeof line, "   %02.2f\n", (now - the_link.trace_mark) / 1000.0);
  trace_write(line);
  the_link.trace_mark = now;
}

// One trace line for a frame with `n` data bytes shown.
void trace_line(const frame_head &h, const std::uint8_t *data, std::size_t n, char dir) {
  if (!trace_is_open) return;
  char buf[32];
  std::string line;
  std::snprintf(buf, sizeof buf, "%c> ", dir);
  line += buf;
  std::snprintf(buf, sizeof buf, "%02x  %02x %02x %02x %02x  ", h.seq, h.dest, h.src, h.len, h.cmd);
  line += buf;
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x ", data[i]);
    line += buf;
  }
  line += '\n';
  trace_write(line);
}

int set_filter(char (&filter)[40], std::string_view text) {
  // The filter is a zero-terminated byte string: a zero ends it.
  std::size_t n = text.find('\0');
  if (n == std::string_view::npos) n = text.size();
  if (n >= sizeof filter) return 2;
  std::memcpy(filter, text.data(), n);
  filter[n] = 0;
  return 0;
}

bool in_filter(const char (&filter)[40], std::uint8_t b) {
  if (b == 0) return false;
  return std::memchr(filter, b, std::strlen(filter)) != nullptr;
}

}  // namespace

std::string link_device(int port) { return platform::com_device(port); }

int link_open(const std::string &device) {
  port_error = platform::port_reason{};
  if (device.empty()) {
    port_error.fault = platform::port_fault::none_selected;
    return 1;
  }
  if (line().open(device) != 0) {
    port_error = line().error();
    return 1;
  }
  return 0;
}

int link_close() {
  line().close();
  return 0;
}

const platform::port_reason &link_error() { return port_error; }

std::uint8_t frame_sum(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                       const std::uint8_t *data, std::uint8_t seq) {
  std::uint8_t s = dest ^ src ^ len ^ cmd;
  for (int i = 0; i < (len & 0x7F); ++i) s ^= data[i];
  return s ^ seq;
}

int frame_send(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
               const std::uint8_t *data) {
  if (cmd != cmd_ack) the_link.seq = the_link.seq == 255 ? 1 : the_link.seq + 1;
  const bool no_len = cmd == cmd_ack || cmd == cmd_three;
  const int n = len & 0x7F;
  std::uint8_t out[4 + 127 + 2];
  std::size_t k = 0;
  out[k++] = dest;
  out[k++] = src;
  if (!no_len) out[k++] = len;
  out[k++] = cmd;
  for (int i = 0; i < n; ++i) out[k++] = data[i];
  out[k++] = the_link.seq;
  // A length byte that is not sent enters the sum as 0.
  std::uint8_t sum = frame_sum(dest, src, len, cmd, data, the_link.seq);
  if (no_len) sum ^= len;
  out[k++] = sum;
  // The whole frame is one write, so it leaves as one unbroken burst.
  link_time().pause_ms(10);
  int r = line().write_frame(out, k);
  frame_head h{dest, src, cmd == cmd_ack ? std::uint8_t(0) : len, cmd, the_link.seq};
  trace_line(h, data, n, 'W');
  return r;
}

void set_link_line(byte_link *given) { given_line = given; }
void set_link_clock(link_clock *given) { given_clock = given; }

namespace {

constexpr int got_stopped = -3;

// The next byte by `until`; -1 on a time-out or a vanished line. With a
// stop check, each 50 ms without a byte asks it (got_stopped).
int next_byte(std::int64_t until, const stop_fn &stop) {
  for (;;) {
    const std::int64_t slice = stop ? std::min(until, link_time().now_ms() + stop_poll_ms) : until;
    const int b = line().read_byte(slice);
    if (b >= 0) return b;
    if (b == link_gone || slice >= until) return -1;
    if (stop()) return got_stopped;
  }
}

// How the reading of one frame ended.
enum class frame_end { whole, cut };

// One frame as it is read: its head, every data byte read (for the trace),
// and its score against the filters, a point each for the destination, the
// command, the sequence filter, and for not repeating the last accepted
// frame.
struct frame_read {
  frame_head h;
  std::uint8_t seen[127];
  std::size_t nseen = 0;
  int score = 0;
  bool is_ack = false;
  frame_end end = frame_end::whole;
};

// The next byte inside a frame, after at most the longest gap: false when
// none came. A frame once begun is read to its end without asking to stop,
// so the exchange of the parameter under way completes; the gap bounds it.
bool frame_byte(int &b, frame_read &f) {
  b = line().read_byte(link_time().now_ms() + byte_gap_ms);
  if (b >= 0) return true;
  f.end = frame_end::cut;
  return false;
}

bool dest_passes(std::uint8_t dest) {
  return the_link.dest_filter[0] == 0 || in_filter(the_link.dest_filter, dest);
}
bool cmd_passes(std::uint8_t cmd) {
  return the_link.cmd_filter[0] == 0 || in_filter(the_link.cmd_filter, cmd);
}
bool seq_passes(std::uint8_t seq) { return the_link.seq_filter == 0 || the_link.seq_filter == seq; }

// True unless the frame repeats the last accepted one; a new frame becomes
// the last one (an acknowledgement leaves the sequence number as it was).
bool new_frame(const frame_head &h, bool is_ack) {
  if (h.seq == the_link.last_seq && h.src == the_link.last_src) return false;
  the_link.last_src = h.src;
  if (!is_ack) the_link.last_seq = h.seq;
  return true;
}

// The source, then the length and command: an acknowledgement and a
// three-byte frame carry no length byte, their command says it.
bool read_head(frame_read &f) {
  int b = 0;
  if (!frame_byte(b, f)) return false;
  f.h.src = static_cast<std::uint8_t>(b);
  if (!frame_byte(b, f)) return false;
  const int low = b & 0x7F;
  if (low == cmd_three) {
    f.h.cmd = cmd_three;
    f.h.len = 3;
  } else if (low == cmd_ack) {
    f.h.cmd = cmd_ack;
    f.h.len = 0;
    f.is_ack = true;
  } else {
    f.h.len = static_cast<std::uint8_t>(low);
    if (!frame_byte(b, f)) return false;
    f.h.cmd = static_cast<std::uint8_t>(b);
  }
  return true;
}

// The data bytes, kept in the caller's buffer when `keep`; bytes beyond
// `cap` are read and dropped.
bool read_data(frame_read &f, bool keep, std::uint8_t *data, std::size_t cap) {
  for (int i = 0; i < f.h.len; ++i) {
    int b = 0;
    if (!frame_byte(b, f)) return false;
    f.seen[f.nseen++] = static_cast<std::uint8_t>(b);
    if (keep && static_cast<std::size_t>(i) < cap) data[i] = static_cast<std::uint8_t>(b);
  }
  return true;
}

// The sequence number, scored, and the checksum byte that ends the frame;
// the checksum is not verified.
void read_tail(frame_read &f) {
  int b = 0;
  if (!frame_byte(b, f)) return;
  f.h.seq = static_cast<std::uint8_t>(b);
  if (seq_passes(f.h.seq)) ++f.score;
  if (new_frame(f.h, f.is_ack)) ++f.score;
  frame_byte(b, f);
}

// The fields of a frame after its first byte. The data bytes reach the
// caller's buffer only once destination and command have passed.
void read_frame(int first, frame_read &f, std::uint8_t *data, std::size_t cap) {
  f.h.dest = static_cast<std::uint8_t>(first);
  if (dest_passes(f.h.dest)) ++f.score;
  if (!read_head(f)) return;
  if (cmd_passes(f.h.cmd)) ++f.score;
  if (!read_data(f, f.score == 2, data, cap)) return;
  read_tail(f);
}

// The first byte of the next frame by `deadline`; -1 when the deadline has
// passed or the line is gone, got_stopped when the stop check said so. The
// check is asked every 50 ms between frames too: between the frames of a
// busy line the silence never comes that would ask it.
int first_byte(std::int64_t deadline, std::int64_t &next_check, const stop_fn &stop) {
  const std::int64_t now = link_time().now_ms();
  if (now > deadline) return -1;
  if (stop && now >= next_check) {
    next_check = now + stop_poll_ms;
    if (stop()) return got_stopped;
  }
  return next_byte(deadline, stop);
}

}  // namespace

int recv_byte() {
  const int b = next_byte(link_time().now_ms() + byte_gap_ms, {});
  return b < 0 ? -1 : b;
}

int frame_recv(std::uint8_t &dest, std::uint8_t &src, std::uint8_t &len, std::uint8_t &cmd,
               std::uint8_t *data, std::size_t cap, std::uint8_t &seq, const stop_fn &stop) {
  // One deadline for the whole receive: frames refused meanwhile do not
  // extend it, so a line that never goes quiet cannot hold it for ever.
  const std::int64_t start = link_time().now_ms();
  const std::int64_t deadline = start + std::int64_t(the_link.reply_timeout) * 1000;
  std::int64_t next_check = start + stop_poll_ms;
  for (;;) {
    const int first = first_byte(deadline, next_check, stop);
    if (first < 0) return first == got_stopped ? 2 : 1;
    frame_read f;
    read_frame(first, f, data, cap);
    trace_line(f.h, f.seen, f.nseen, 'R');
    dest = f.h.dest;
    src = f.h.src;
    len = f.h.len;
    cmd = f.h.cmd;
    seq = f.h.seq;
    if (f.end == frame_end::cut) return 1;
    if (f.score == 4) return 0;
  }
}

int set_dest_filter(std::string_view text) { return set_filter(the_link.dest_filter, text); }
int set_cmd_filter(std::string_view text) { return set_filter(the_link.cmd_filter, text); }
void set_seq_filter(std::uint8_t seq) { the_link.seq_filter = seq; }

void clear_filters() {
  the_link.dest_filter[0] = 0;
  the_link.cmd_filter[0] = 0;
  the_link.seq_filter = 0;
}

void set_reply_timeout(std::uint16_t seconds) { the_link.reply_timeout = seconds; }
std::uint8_t get_seq() { return the_link.seq; }
void set_seq(std::uint8_t seq) { the_link.seq = seq; }

int wait_ack(std::uint8_t addr, const stop_fn &stop) {
  set_seq_filter(the_link.seq);
  const char dest[2] = {static_cast<char>(addr), 0};
  const char cmd[2] = {static_cast<char>(cmd_ack), 0};
  set_dest_filter(dest);
  set_cmd_filter(cmd);
  int r = frame_recv(ctrl_head.dest, ctrl_head.src, ctrl_head.len, ctrl_head.cmd, ctrl_buf, sizeof ctrl_buf,
                     ctrl_head.seq, stop);
  clear_filters();
  return r;
}

int send_ack(std::uint8_t dest, std::uint8_t seq) {
  std::uint8_t saved = the_link.seq;
  the_link.seq = seq;
  frame_send(dest, addr_pc, 0, cmd_ack, nullptr);
  the_link.seq = saved;
  return 1;
}

void trace_open() {
  // A trace left open by an operation that ended early is simply taken
  // over: every line is appended on its own.
  trace_is_open = false;
  if (!debug_on) return;
  trace_path = "debug.dat";
  trace_is_open = platform::files::append_file(trace_path, "");
  trace_elapsed();
}

void trace_close() {
  if (!trace_is_open) return;
  trace_elapsed();
  trace_is_open = false;
  trace_path.clear();
}

void trace_frame(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                 const std::uint8_t *data, std::uint8_t seq, char dir) {
  frame_head h{dest, src, len, cmd, seq};
  trace_line(h, data, len & 0x7F, dir);
}

int link_pause(std::uint32_t ms, const stop_fn &stop) {
  if (!stop) {
    link_time().pause_ms(ms);
    return 0;
  }
  const std::int64_t end = link_time().now_ms() + ms;
  for (;;) {
    const std::int64_t left = end - link_time().now_ms();
    if (left > 0) link_time().pause_ms(static_cast<std::uint32_t>(std::min(left, stop_poll_ms)));
    if (stop()) return 2;
    if (link_time().now_ms() >= end) return 0;
  }
}
