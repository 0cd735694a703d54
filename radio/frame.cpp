// Frame layer: sending frames in one burst, receiving them through the
// filters, the acknowledgement exchange and the debug.dat trace, each on
// the port it is handed.
#include "radio/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/serial.h"

namespace {

constexpr std::int64_t byte_gap_ms = 10 * 1000;  // longest gap inside a frame
constexpr std::int64_t stop_poll_ms = 50;        // how often a waiting receive asks to stop

void trace_write(link_port &p, const std::string &line) {
  if (!p.state.trace_is_open || !p.state.trace_on) return;
  platform::files::append_file(p.state.trace_path, line);
}

void trace_elapsed(link_port &p) {
  const auto now = static_cast<std::uint32_t>(p.clock->now_ms());
  char line[48];
  std::snprintf(line, sizeof line, "   %02.2f\n", (now - p.state.trace_mark) / 1000.0);
  trace_write(p, line);
  p.state.trace_mark = now;
}

// One trace line for a frame with `n` data bytes shown.
void trace_line(link_port &p, const frame_head &h, const std::uint8_t *data, std::size_t n, char dir) {
  if (!p.state.trace_is_open) return;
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
  trace_write(p, line);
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

int link_open(link_port &p, const std::string &device) {
  p.state.error = platform::port_reason{};
  if (device.empty()) {
    p.state.error.fault = platform::port_fault::none_selected;
    return 1;
  }
  if (p.line->open(device) != 0) {
    p.state.error = p.line->error();
    return 1;
  }
  return 0;
}

int link_close(link_port &p) {
  p.line->close();
  return 0;
}

const platform::port_reason &link_error(const link_port &p) { return p.state.error; }

std::uint8_t frame_sum(std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                       const std::uint8_t *data, std::uint8_t seq) {
  std::uint8_t s = dest ^ src ^ len ^ cmd;
  for (int i = 0; i < (len & 0x7F); ++i) s ^= data[i];
  return s ^ seq;
}

int frame_send(link_port &p, std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
               const std::uint8_t *data) {
  if (cmd != cmd_ack) p.state.seq = p.state.seq == 255 ? 1 : p.state.seq + 1;
  const bool no_len = cmd == cmd_ack || cmd == cmd_three;
  const int n = len & 0x7F;
  std::uint8_t out[4 + 127 + 2];
  std::size_t k = 0;
  out[k++] = dest;
  out[k++] = src;
  if (!no_len) out[k++] = len;
  out[k++] = cmd;
  for (int i = 0; i < n; ++i) out[k++] = data[i];
  out[k++] = p.state.seq;
  // A length byte that is not sent enters the sum as 0.
  std::uint8_t sum = frame_sum(dest, src, len, cmd, data, p.state.seq);
  if (no_len) sum ^= len;
  out[k++] = sum;
  // The whole frame is one write, so it leaves as one unbroken burst.
  p.clock->pause_ms(10);
  int r = p.line->write_frame(out, k);
  frame_head h{dest, src, cmd == cmd_ack ? std::uint8_t(0) : len, cmd, p.state.seq};
  trace_line(p, h, data, n, 'W');
  return r;
}

namespace {

constexpr int got_stopped = -3;

// The next byte by `until`; -1 on a time-out or a vanished line. With a
// stop check, each 50 ms without a byte asks it (got_stopped).
int next_byte(link_port &p, std::int64_t until, const stop_fn &stop) {
  for (;;) {
    const std::int64_t slice = stop ? std::min(until, p.clock->now_ms() + stop_poll_ms) : until;
    const int b = p.line->read_byte(slice);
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
bool frame_byte(link_port &p, int &b, frame_read &f) {
  b = p.line->read_byte(p.clock->now_ms() + byte_gap_ms);
  if (b >= 0) return true;
  f.end = frame_end::cut;
  return false;
}

bool dest_passes(const link_state &s, std::uint8_t dest) {
  return s.dest_filter[0] == 0 || in_filter(s.dest_filter, dest);
}
bool cmd_passes(const link_state &s, std::uint8_t cmd) {
  return s.cmd_filter[0] == 0 || in_filter(s.cmd_filter, cmd);
}
bool seq_passes(const link_state &s, std::uint8_t seq) { return s.seq_filter == 0 || s.seq_filter == seq; }

// True unless the frame repeats the last accepted one; a new frame becomes
// the last one (an acknowledgement leaves the sequence number as it was).
bool new_frame(link_state &s, const frame_head &h, bool is_ack) {
  if (h.seq == s.last_seq && h.src == s.last_src) return false;
  s.last_src = h.src;
  if (!is_ack) s.last_seq = h.seq;
  return true;
}

// The source, then the length and command: an acknowledgement and a
// three-byte frame carry no length byte, their command says it.
bool read_head(link_port &p, frame_read &f) {
  int b = 0;
  if (!frame_byte(p, b, f)) return false;
  f.h.src = static_cast<std::uint8_t>(b);
  if (!frame_byte(p, b, f)) return false;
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
    if (!frame_byte(p, b, f)) return false;
    f.h.cmd = static_cast<std::uint8_t>(b);
  }
  return true;
}

// The data bytes, kept in the caller's buffer when `keep`; bytes beyond
// `cap` are read and dropped.
bool read_data(link_port &p, frame_read &f, bool keep, std::uint8_t *data, std::size_t cap) {
  for (int i = 0; i < f.h.len; ++i) {
    int b = 0;
    if (!frame_byte(p, b, f)) return false;
    f.seen[f.nseen++] = static_cast<std::uint8_t>(b);
    if (keep && static_cast<std::size_t>(i) < cap) data[i] = static_cast<std::uint8_t>(b);
  }
  return true;
}

// The sequence number, scored, and the checksum byte that ends the frame;
// the checksum is not verified.
void read_tail(link_port &p, frame_read &f) {
  int b = 0;
  if (!frame_byte(p, b, f)) return;
  f.h.seq = static_cast<std::uint8_t>(b);
  if (seq_passes(p.state, f.h.seq)) ++f.score;
  if (new_frame(p.state, f.h, f.is_ack)) ++f.score;
  frame_byte(p, b, f);
}

// The fields of a frame after its first byte. The data bytes reach the
// caller's buffer only once destination and command have passed.
void read_frame(link_port &p, int first, frame_read &f, std::uint8_t *data, std::size_t cap) {
  f.h.dest = static_cast<std::uint8_t>(first);
  if (dest_passes(p.state, f.h.dest)) ++f.score;
  if (!read_head(p, f)) return;
  if (cmd_passes(p.state, f.h.cmd)) ++f.score;
  if (!read_data(p, f, f.score == 2, data, cap)) return;
  read_tail(p, f);
}

// The first byte of the next frame by `deadline`; -1 when the deadline has
// passed or the line is gone, got_stopped when the stop check said so. The
// check is asked every 50 ms between frames too: between the frames of a
// busy line the silence never comes that would ask it.
int first_byte(link_port &p, std::int64_t deadline, std::int64_t &next_check, const stop_fn &stop) {
  const std::int64_t now = p.clock->now_ms();
  if (now > deadline) return -1;
  if (stop && now >= next_check) {
    next_check = now + stop_poll_ms;
    if (stop()) return got_stopped;
  }
  return next_byte(p, deadline, stop);
}

}  // namespace

int recv_byte(link_port &p) {
  const int b = next_byte(p, p.clock->now_ms() + byte_gap_ms, {});
  return b < 0 ? -1 : b;
}

int frame_recv(link_port &p, std::uint8_t &dest, std::uint8_t &src, std::uint8_t &len, std::uint8_t &cmd,
               std::uint8_t *data, std::size_t cap, std::uint8_t &seq, const stop_fn &stop) {
  // One deadline for the whole receive: frames refused meanwhile do not
  // extend it, so a line that never goes quiet cannot hold it for ever.
  const std::int64_t start = p.clock->now_ms();
  const std::int64_t deadline = start + std::int64_t(p.state.reply_timeout) * 1000;
  std::int64_t next_check = start + stop_poll_ms;
  for (;;) {
    const int first = first_byte(p, deadline, next_check, stop);
    if (first < 0) return first == got_stopped ? 2 : 1;
    frame_read f;
    read_frame(p, first, f, data, cap);
    trace_line(p, f.h, f.seen, f.nseen, 'R');
    dest = f.h.dest;
    src = f.h.src;
    len = f.h.len;
    cmd = f.h.cmd;
    seq = f.h.seq;
    if (f.end == frame_end::cut) return 1;
    if (f.score == 4) return 0;
  }
}

int set_dest_filter(link_port &p, std::string_view text) { return set_filter(p.state.dest_filter, text); }
int set_cmd_filter(link_port &p, std::string_view text) { return set_filter(p.state.cmd_filter, text); }
void set_seq_filter(link_port &p, std::uint8_t seq) { p.state.seq_filter = seq; }

void clear_filters(link_port &p) {
  p.state.dest_filter[0] = 0;
  p.state.cmd_filter[0] = 0;
  p.state.seq_filter = 0;
}

void set_reply_timeout(link_port &p, std::uint16_t seconds) { p.state.reply_timeout = seconds; }
std::uint8_t get_seq(link_port &p) { return p.state.seq; }
void set_seq(link_port &p, std::uint8_t seq) { p.state.seq = seq; }

int wait_ack(link_port &p, std::uint8_t addr, const stop_fn &stop) {
  set_seq_filter(p, p.state.seq);
  const char dest[2] = {static_cast<char>(addr), 0};
  const char cmd[2] = {static_cast<char>(cmd_ack), 0};
  set_dest_filter(p, dest);
  set_cmd_filter(p, cmd);
  frame_head &h = p.state.ctrl_head;
  int r = frame_recv(p, h.dest, h.src, h.len, h.cmd, p.state.ctrl_buf, sizeof p.state.ctrl_buf, h.seq, stop);
  clear_filters(p);
  return r;
}

int send_ack(link_port &p, std::uint8_t dest, std::uint8_t seq) {
  std::uint8_t saved = p.state.seq;
  p.state.seq = seq;
  frame_send(p, dest, addr_pc, 0, cmd_ack, nullptr);
  p.state.seq = saved;
  return 1;
}

void trace_open(link_port &p) {
  // A trace left open by an operation that ended early is simply taken
  // over: every line is appended on its own.
  p.state.trace_is_open = false;
  if (!p.state.trace_on) return;
  p.state.trace_path = "debug.dat";
  p.state.trace_is_open = platform::files::append_file(p.state.trace_path, "");
  trace_elapsed(p);
}

void trace_close(link_port &p) {
  if (!p.state.trace_is_open) return;
  trace_elapsed(p);
  p.state.trace_is_open = false;
  p.state.trace_path.clear();
}

void trace_frame(link_port &p, std::uint8_t dest, std::uint8_t src, std::uint8_t len, std::uint8_t cmd,
                 const std::uint8_t *data, std::uint8_t seq, char dir) {
  frame_head h{dest, src, len, cmd, seq};
  trace_line(p, h, data, len & 0x7F, dir);
}

int link_pause(link_port &p, std::uint32_t ms, const stop_fn &stop) {
  link_clock &clock = *p.clock;
  if (!stop) {
    clock.pause_ms(ms);
    return 0;
  }
  const std::int64_t end = clock.now_ms() + ms;
  for (;;) {
    const std::int64_t left = end - clock.now_ms();
    if (left > 0) clock.pause_ms(static_cast<std::uint32_t>(std::min(left, stop_poll_ms)));
    if (stop()) return 2;
    if (clock.now_ms() >= end) return 0;
  }
}
