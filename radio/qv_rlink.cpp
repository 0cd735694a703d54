// The radio command set: one exchange per method (request, acknowledgement,
// reply, acknowledgement of the reply), reply judging and conversions.
#include "radio/qv_rlink.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "radio/frame.h"
#include "radio/charset.h"

qv_rlink the_rlink;

namespace {

// The pauses after a memory, digit or text command are the radio's time
// before the next frame; they do not ask the listener's stop: whoever walks the
// parameters asks it right after each of them.
constexpr std::uint32_t mem_pause_ms = 20;
constexpr std::uint32_t text_pause_ms = 30;
constexpr std::uint32_t xfer_pause_ms = 1500;
constexpr std::uint32_t mode_pause_ms = 200;
constexpr std::uint32_t mode_end_wait_ms = 1500;

// A receive's result as a command's: 1 no frame, 2 stopped by the user.
int receive_result(int r) { return r == 0 ? rl_done : r == 2 ? rl_stopped : rl_failed; }

// Status byte of a reply in `buf`; -1 when the reply carried no data.
int reply_status(const frame_head &r, const std::uint8_t *buf) { return r.len >= 1 ? buf[0] : -1; }

// Acknowledges the reply just received.
void ack_reply(link_port &p, const frame_head &r) {
  clear_filters(p);
  send_ack(p, r.src, r.seq);
}

// A digit or text reply carries the command byte its request names (0x0A
// for digit strings, the request's own byte for texts). One with another
// byte is a stale frame of another handler -- a reply the radio sent again
// after a lost acknowledgement, which the repetition check cannot tell when
// the requests alternate between handlers -- and is neither acknowledged
// nor used: the request fails and is tried again.
bool answers(link_port &p, const frame_head &r, std::uint8_t cmd) {
  if (r.cmd == cmd) return true;
  clear_filters(p);
  return false;
}

}  // namespace

qv_rlink::qv_rlink() : own_line_(make_serial_line()), port_(*own_line_, monotonic_link_clock()) {
  set_reply_timeout(3);
}

void qv_rlink::use_line(byte_link &line, link_clock &clock) {
  port_.line = &line;
  port_.clock = &clock;
}

void qv_rlink::use_own_line() { use_line(*own_line_, monotonic_link_clock()); }

void qv_rlink::set_reply_timeout(std::uint16_t seconds) { ::set_reply_timeout(port_, seconds); }

int qv_rlink::open_device(const std::string &device, link_listener &listener) { return open_with(device, &listener); }

int qv_rlink::open_device(const std::string &device) { return open_with(device, nullptr); }

int qv_rlink::open_with(const std::string &device, link_listener *listener) {
  listener_ = listener;
  asking_ = listener != nullptr;
  stopped_ = false;
  step_activity();
  access_sent_ = false;
  answered_ = false;
  if (link_open(port_, device) != 0) return rl_failed;
  state_ = xs_opened;
  return rl_done;
}

int qv_rlink::close_port() {
  step_activity();
  listener_ = nullptr;
  asking_ = false;
  stopped_ = false;
  return link_close(port_);
}

const platform::port_reason &qv_rlink::port_error() const { return link_error(port_); }

int qv_rlink::xfer_start() {
  step_activity();
  trace_open(port_);
  state_ = xs_started;
  // Nothing follows the start but the end of the operation when it is
  // stopped: the pause need not run out.
  return pause(xfer_pause_ms, on_stop::end) ? rl_stopped : rl_done;
}

int qv_rlink::xfer_end() {
  step_activity();
  trace_close(port_);
  state_ = xs_opened;
  return rl_done;
}

void qv_rlink::step_activity() {
  if (listener_) listener_->line_busy();
}

void qv_rlink::take_stop() {
  asking_ = false;
  stopped_ = false;
}

bool qv_rlink::ask_stop() {
  if (asking_ && listener_ && listener_->stop_asked()) stopped_ = true;
  return stopped_;
}

stop_fn qv_rlink::asked() {
  if (!asking_ || !listener_) return nullptr;
  return [this] { return ask_stop(); };
}

bool qv_rlink::pause(std::uint32_t ms, on_stop how) {
  if (!asking_ || !listener_) return link_pause(port_, ms) != 0;
  if (how == on_stop::end) return link_pause(port_, ms, asked()) != 0;
  // Once the stop is noted the listener is not asked again: a second Esc
  // stays for whoever looks next.
  link_pause(port_, ms, [this] {
    if (!stopped_) ask_stop();
    return false;
  });
  return false;
}

int qv_rlink::mode_exchange(std::uint8_t sub, std::uint32_t wait_before_reply, on_stop after_reply) {
  step_activity();
  if (stopped_) return rl_stopped;
  frame_head &ch = port_.state.ctrl_head;
  port_.state.ctrl_buf[0] = sub;
  port_.state.ctrl_buf[1] = 0;
  port_.state.ctrl_buf[2] = 0;
  frame_send(port_, addr_radio_mem, addr_pc, 3, cmd_mem, port_.state.ctrl_buf);
  if (sub == sub_access_start) access_sent_ = true;
  int r = wait_ack(port_, addr_pc, asked());
  if (r == 0) {
    answered_ = true;
    // The radio's time to leave its access mode is given whole.
    if (wait_before_reply) pause(wait_before_reply, on_stop::wait_out);
    const char dest[2] = {static_cast<char>(addr_pc), 0};
    const char cmd[2] = {static_cast<char>(cmd_mem_reply), 0};
    set_dest_filter(port_, dest);
    set_cmd_filter(port_, cmd);
    set_seq_filter(port_, 0);
    r = frame_recv(port_, ch.dest, ch.src, ch.len, ch.cmd, port_.state.ctrl_buf, sizeof port_.state.ctrl_buf,
                   ch.seq, asked());
    if (r == 0) {
      clear_filters(port_);
      send_ack(port_, ch.src, ch.seq);
      pause(mode_pause_ms, after_reply);
    }
  }
  clear_filters(port_);
  return receive_result(r);
}

int qv_rlink::mode_start() {
  // The radio needs its pause after the access start before the next frame,
  // an access end too.
  int r = mode_exchange(sub_access_start, 0, on_stop::wait_out);
  if (r == rl_done) state_ = xs_access;
  return r;
}

int qv_rlink::mode_end() {
  // After the access end only a stopped operation's end can follow.
  int r = mode_exchange(sub_access_end, mode_end_wait_ms, on_stop::end);
  if (r == rl_done) {
    state_ = xs_access_ended;
    access_sent_ = false;
  }
  return r;
}

int qv_rlink::exchange(std::uint8_t dest, std::uint8_t cmd, int len, frame_head &reply) {
  // Once the user has stopped the operation nothing more is sent.
  if (stopped_) return rl_stopped;
  frame_send(port_, dest, addr_pc, static_cast<std::uint8_t>(len), cmd, cmd_buf_);
  int r = wait_ack(port_, addr_pc, asked());
  if (r == 0) answered_ = true;
  if (r == 0) r = frame_recv(port_, reply.dest, reply.src, reply.len, reply.cmd, cmd_buf_, sizeof cmd_buf_, reply.seq, asked());
  return receive_result(r);
}

int qv_rlink::write_mem(std::uint16_t addr, const std::uint8_t *data, int count) {
  step_activity();
  if (count < 0 || count > mem_max_count) return rl_failed;
  cmd_buf_[0] = sub_write;
  cmd_buf_[1] = static_cast<std::uint8_t>(addr >> 8);
  cmd_buf_[2] = static_cast<std::uint8_t>(addr);
  if (count > 0) std::memcpy(cmd_buf_ + 3, data, static_cast<std::size_t>(count));
  frame_head r;
  int res = exchange(addr_radio_mem, cmd_mem, count + 3, r);
  if (res == rl_done) {
    ack_reply(port_, r);
    int st = reply_status(r, cmd_buf_);
    res = st == st_write_ok ? rl_done : st == st_refused_7 || st == st_refused_9 ? rl_refused : rl_failed;
  }
  link_pause(port_, mem_pause_ms);
  return res;
}

int qv_rlink::read_mem(std::uint16_t addr, std::uint8_t *buf, int count) {
  step_activity();
  if (count < 0 || count > mem_max_count) return rl_failed;
  // The request is as long as a write of the same count; the bytes after
  // the address are whatever cmd_buf_ holds.
  cmd_buf_[0] = sub_read;
  cmd_buf_[1] = static_cast<std::uint8_t>(addr >> 8);
  cmd_buf_[2] = static_cast<std::uint8_t>(addr);
  frame_head r;
  int res = exchange(addr_radio_mem, cmd_mem, count + 3, r);
  if (res == rl_done) {
    if (r.dest != addr_pc || r.cmd != cmd_mem_reply) {
      clear_filters(port_);
      res = rl_failed;  // not the reply we asked for: neither acknowledged nor used
    } else {
      ack_reply(port_, r);
      // Only bytes the reply carried reach the caller.
      int got = std::min<int>(count, std::max(0, r.len - 3));
      if (got > 0) std::memcpy(buf, cmd_buf_ + 3, static_cast<std::size_t>(got));
      int st = reply_status(r, cmd_buf_);
      if (st == st_read_ok)
        res = r.len == count + 3 ? rl_done : rl_failed;
      else
        res = st == st_refused_7 || st == st_refused_9 ? rl_refused : rl_failed;
    }
  }
  link_pause(port_, mem_pause_ms);
  return res;
}

int qv_rlink::write_digits(std::uint8_t index, std::string_view digits) {
  step_activity();
  cmd_buf_[0] = sub_write;
  cmd_buf_[1] = index;
  for (int i = 0; i < digits_len; ++i)
    cmd_buf_[2 + i] = static_cast<std::size_t>(i) < digits.size()
                         ? dial_to_val(digits[static_cast<std::size_t>(i)])
                         : std::uint8_t(0x20);
  frame_head r;
  int res = exchange(addr_radio_digits, cmd_digits, digits_len + 2, r);
  if (res == rl_done && !answers(port_, r, cmd_digits_reply)) res = rl_failed;
  if (res == rl_done) {
    ack_reply(port_, r);
    res = reply_status(r, cmd_buf_) == st_digits_ok ? rl_done : rl_failed;
  }
  link_pause(port_, text_pause_ms);
  return res;
}

int qv_rlink::read_digits(std::uint8_t index, std::string &digits) {
  step_activity();
  cmd_buf_[0] = sub_read;
  cmd_buf_[1] = index;
  frame_head r;
  int res = exchange(addr_radio_digits, cmd_digits, 2, r);
  if (res == rl_done && !answers(port_, r, cmd_digits_reply)) res = rl_failed;
  if (res == rl_done) {
    ack_reply(port_, r);
    // The text ends at its first blank (a filler space or an unknown code).
    digits.clear();
    if (reply_status(r, cmd_buf_) == st_digits_read) {
      int have = std::min<int>(digits_len, r.len - 2);
      for (int i = 0; i < have; ++i) {
        char c = val_to_dial(cmd_buf_[2 + i]);
        if (c == ' ') break;
        digits += c;
      }
    }
  }
  link_pause(port_, text_pause_ms);
  return res;
}

int qv_rlink::write_text(std::uint8_t cmd, std::uint8_t index, std::string_view text, int field) {
  step_activity();
  cmd_buf_[0] = sub_write_text;
  cmd_buf_[1] = index;
  std::uint8_t *f = cmd_buf_ + 2;
  std::memset(f, 0x20, static_cast<std::size_t>(field));
  if (text.empty()) {
    f[0] = 0xFF;  // the radio's mark of an empty text
  } else {
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(field));
    for (std::size_t i = 0; i < n; ++i) f[i] = pc_to_radio(static_cast<std::uint8_t>(text[i]));
  }
  frame_head r;
  int res = exchange(addr_radio_text, cmd, field + 2, r);
  if (res == rl_done && !answers(port_, r, cmd)) res = rl_failed;
  if (res == rl_done) {
    ack_reply(port_, r);
    res = reply_status(r, cmd_buf_) == st_text_ok ? rl_done : rl_failed;
  }
  link_pause(port_, text_pause_ms);
  return res;
}

int qv_rlink::read_text(std::uint8_t cmd, std::uint8_t index, std::string &text, int field, bool stop_at_ff) {
  step_activity();
  cmd_buf_[0] = sub_read;
  cmd_buf_[1] = index;
  frame_head r;
  int res = exchange(addr_radio_text, cmd, 2, r);
  if (res == rl_done && !answers(port_, r, cmd)) res = rl_failed;
  if (res == rl_done) {
    ack_reply(port_, r);
    text.clear();
    int have = std::min<int>(field, r.len - 4);
    for (int i = 0; i < have; ++i) {
      std::uint8_t b = cmd_buf_[4 + i];
      if (stop_at_ff && b == 0xFF) break;
      text += static_cast<char>(radio_to_pc(b));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    res = reply_status(r, cmd_buf_) == st_text_ok ? rl_done : rl_failed;
  }
  link_pause(port_, text_pause_ms);
  return res;
}

int qv_rlink::write_status_text(std::uint8_t index, std::string_view text) {
  return write_text(cmd_status_text, index, text, status_text_len);
}
int qv_rlink::write_data_text(std::uint8_t index, std::string_view text) {
  return write_text(cmd_data_text, index, text, data_text_len);
}
int qv_rlink::write_code_text(std::uint8_t index, std::string_view text) {
  return write_text(cmd_code_text, index, text, code_text_len);
}
int qv_rlink::read_status_text(std::uint8_t index, std::string &text) {
  return read_text(cmd_status_text, index, text, status_text_len, true);
}
int qv_rlink::read_data_text(std::uint8_t index, std::string &text) {
  return read_text(cmd_data_text, index, text, data_text_len, false);
}
int qv_rlink::read_code_text(std::uint8_t index, std::string &text) {
  return read_text(cmd_code_text, index, text, code_text_len, true);
}

int qv_rlink::read_word(std::uint16_t &value) {
  std::uint8_t b[2];
  int r = read_mem(radio_word_addr, b, 2);
  if (r == rl_done) {
    value = static_cast<std::uint16_t>(b[0] * 256 + b[1]);
    state_ = xs_word_done;
  }
  return r;
}

int qv_rlink::write_word(std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  int r = write_mem(radio_word_addr, b, 2);
  if (r == rl_done) state_ = xs_word_done;
  return r;
}

int qv_rlink::read_record(std::uint16_t addr, radio_record &rec) {
  rec = radio_record{};
  std::uint8_t b[5];
  int r = read_mem(addr, b, 5);
  if (r == rl_done) {
    rec.word = static_cast<std::uint16_t>(b[0] * 256 + b[1]);
    rec.b[0] = b[2];
    rec.b[1] = b[3];
    rec.b[2] = b[4];
  }
  return r;
}

int qv_rlink::select_bank(int file_index, std::uint8_t selector) {
  std::uint16_t addr =
      file_index >= 6 && file_index <= 11 ? static_cast<std::uint16_t>(file_index - 5) : std::uint16_t(1);
  return write_mem(addr, &selector, 1);
}

void callnbr_to_radio(const callnbr_val &v, std::uint8_t rec[4]) {
  rec[0] = v.prefix;
  rec[2] = static_cast<std::uint8_t>(v.ident >> 8);
  rec[3] = static_cast<std::uint8_t>(v.ident);
}

int callnbr_from_radio(callnbr_val &v, const std::uint8_t rec[4]) {
  v.prefix = rec[0];
  v.ident = static_cast<std::uint16_t>(rec[2] * 256 + rec[3]);
  return 0;
}

int callnbr_valid(const callnbr_val &v) { return v.prefix > 127 || v.ident < 1 || v.ident > 8100 ? 1 : 0; }
