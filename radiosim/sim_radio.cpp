// How the simulated radio reads frames, answers them and misbehaves on
// request, with every frame logged.
#include "radiosim/sim_radio.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "radiosim/bit_error.h"

namespace {

// Turns incoming bytes into frames and queues what the radio sends back, with faults mixed in.
// receive() gathers bytes in raw_ until frame_size() says the frame is whole; frame_in() decodes
// it, answer() gets the reply from the radio model, and send() and put() queue encoded bytes in
// out_ with due times. The driver asks next_due() when to call advance(), then collects bytes with
// take_due(). Times passed in must not run backwards. Fault settings sit in the caller's options
// and are used up here.
constexpr std::int64_t gap_us = 1000 * 1000;           // longer than this ends a frame coming in
constexpr std::int64_t byte_us = 10 * 1000000 / 9600;  // ten bits a byte at 9600 baud
constexpr std::int64_t noise_step_us = 10 * 1000;

// Bytes of a whole frame whose first three bytes are `raw` (0 for fewer).
std::size_t frame_size(const std::vector<std::uint8_t> &raw) {
  if (raw.size() < 3) return 0;
  const int low = raw[2] & 0x7F;
  if (low == sim_ack) return 5;
  if (low == sim_three) return 8;
  return 6 + static_cast<std::size_t>(low);
}

// Needs a whole frame, as nothing here checks the size. In the two short forms the third byte
// serves as the command.
sim_frame decode(const std::vector<std::uint8_t> &raw) {
  sim_frame f;
  f.dest = raw[0];
  f.src = raw[1];
  const int low = raw[2] & 0x7F;
  std::size_t at = 3;
  if (low == sim_ack || low == sim_three) {
    f.cmd = static_cast<std::uint8_t>(low);
    f.len = low == sim_three ? 3 : 0;
  } else {
    f.len = static_cast<std::uint8_t>(low);
    f.cmd = raw[at++];
  }
  f.data.assign(raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + f.len));
  f.seq = raw[at + f.len];
  return f;
}

// A GPS receiver's position sentence (NMEA 0183 GGA) for the time t.
std::vector<std::uint8_t> gps_sentence(std::int64_t t) {
  // The clock starts at noon: 90 seconds after the start gives 120130.
  const long s = static_cast<long>(t / 1000000) + 12 * 3600;
  char body[96];
  std::snprintf(body, sizeof body,
                "GPGGA,%02ld%02ld%02ld.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", s / 3600 % 24,
                s / 60 % 60, s % 60);
  unsigned sum = 0;
  for (const char *c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
  char line[112];
  std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
  return std::vector<std::uint8_t>(line, line + std::char_traits<char>::length(line));
}

}  // namespace

sim_radio::sim_radio(radio_model &radio, sim_options &opt, std::int64_t start_us)
    : radio_(radio), opt_(opt), line_free_(start_us), start_(start_us) {
  if (opt_.gps_ms > 0) next_gps_ = start_ + std::int64_t(opt_.gps_ms) * 1000;
  if (opt_.noise_rate > 0) next_noise_ = start_ + noise_step_us;
}

void sim_radio::log(const std::string &line) {
  if (!opt_.log.empty()) platform::files::append_file(opt_.log, line + "\n");
}

void sim_radio::keep_state() {
  if (opt_.state.empty()) return;
  if (!platform::files::write_file(opt_.state, radio_.save()))
    std::fprintf(stderr, "radiosim: cannot write %s\n", opt_.state.c_str());
}

void sim_radio::receive(std::uint8_t b, std::int64_t t) {
  // Must come before the push, or a byte arriving after a long gap would join the stale partial
  // frame.
  advance(t);
  raw_.push_back(b);
  last_in_ = t;
  if (raw_.size() == frame_size(raw_)) frame_in(t);
}

void sim_radio::advance(std::int64_t t) {
  if (!raw_.empty() && t - last_in_ > gap_us) {
    log("in  " + sim_hex(raw_));
    log("# incomplete frame dropped");
    raw_.clear();
  }
  flood(t);
}

std::int64_t sim_radio::next_due() const {
  std::int64_t due = -1;
  auto sooner = [&due](std::int64_t t) {
    if (t >= 0 && (due < 0 || t < due)) due = t;
  };
  if (!out_.empty()) sooner(out_.front().due);
  // The extra microsecond matches the strict comparison in advance(); without it the driver would
  // wake when nothing is dropped yet.
  if (!raw_.empty()) sooner(last_in_ + gap_us + 1);
  sooner(next_gps_);
  sooner(next_noise_);
  return due;
}

void sim_radio::take_due(std::int64_t t, std::vector<std::uint8_t> &bytes) {
  // Looking at the head is enough: put() never queues a byte earlier than the one before it.
  while (!out_.empty() && out_.front().due <= t) {
    bytes.push_back(out_.front().b);
    out_.pop_front();
  }
}

void sim_radio::put(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t to,
                    std::int64_t t) {
  // The line is the radio's one transmitter: what it sends waits its turn.
  std::int64_t at = std::max(t, line_free_);
  for (std::size_t i = from; i < to; ++i) {
    out_.push_back({at, bytes[i]});
    // Paced, five bytes put at 0 fall due at 0, 1041, 2082, 3123 and 4164, and the line is free at
    // 5205. Unpaced, they share one due time.
    if (opt_.pace) at += byte_us;
  }
  line_free_ = at;
}

void sim_radio::flood(std::int64_t t) {
  // A late call catches up on each missed sentence, stamped with its own time.
  while (next_gps_ >= 0 && next_gps_ <= t) {
    const std::vector<std::uint8_t> s = gps_sentence(next_gps_ - start_);
    log("out " + sim_hex(s));
    put(s, 0, s.size(), next_gps_);
    next_gps_ += std::int64_t(opt_.gps_ms) * 1000;
  }
  while (next_noise_ >= 0 && next_noise_ <= t) {
    // A step is a hundredth of a second, so the remainder carries over: at 250 bytes a second,
    // steps alternate between 2 and 3 bytes.
    noise_share_ += opt_.noise_rate;
    std::vector<std::uint8_t> s(static_cast<std::size_t>(noise_share_ / 100));
    noise_share_ %= 100;
    for (auto &b : s) b = static_cast<std::uint8_t>(noise_() >> 24);
    if (!s.empty()) {
      log("out " + sim_hex(s));
      put(s, 0, s.size(), next_noise_);
    }
    next_noise_ += noise_step_us;
  }
}

void sim_radio::send(const sim_frame &f, bool faulty, bool may_stall, std::int64_t t, int flip) {
  if (faulty && !opt_.stray.empty()) {
    log("# fault: stray bytes");
    log("out " + sim_hex(opt_.stray));
    put(opt_.stray, 0, opt_.stray.size(), t);
    opt_.stray.clear();
  }
  // Acknowledgements count too: with a count of 2 and no repeat, one request has both its
  // acknowledgement and its reply spoiled.
  const bool spoil = faulty && opt_.bad_sum > 0;
  if (spoil) {
    --opt_.bad_sum;
    log("# fault: bad checksum");
  }
  std::vector<std::uint8_t> bytes = sim_encode(f, spoil);
  const int at = flip >= 0 ? encoded_index(f, flip) : -1;
  // Flipped after encoding, so the checksum does not follow the change. The range test matters
  // because change_reply() may have put in shorter data.
  if (at >= 0 && at < static_cast<int>(bytes.size())) {
    bytes[static_cast<std::size_t>(at)] ^= 0x01;
    log("# fault: bit error in the reply");
  }
  if (faulty && may_stall && opt_.stall_ms > 0) {
    const int ms = opt_.stall_ms;
    opt_.stall_ms = 0;
    const std::size_t half = bytes.size() / 2;
    log("# fault: stall of " + std::to_string(ms) + " ms after byte " + std::to_string(half));
    log("out " + sim_hex(bytes));
    put(bytes, 0, half, t);
    // Pushing line_free_ ahead makes the second half wait, though it is put with the same t; later
    // frames wait behind it.
    line_free_ += std::int64_t(ms) * 1000;
    put(bytes, half, bytes.size(), t);
    return;
  }
  log("out " + sim_hex(bytes));
  put(bytes, 0, bytes.size(), t);
}

void sim_radio::frame_in(std::int64_t t) {
  const sim_frame f = decode(raw_);
  // A wrong checksum is only logged; the request is still answered.
  if (raw_.back() != sim_checksum(f)) log("# bad checksum");
  log("in  " + sim_hex(raw_));
  raw_.clear();
  answer(f, t);
}

void sim_radio::answer(sim_frame f, std::int64_t t) {
  if (f.cmd == sim_ack) return;  // the program acknowledges a reply
  if (f.dest != 0x0A && f.dest != 0x0B && f.dest != 0x0C) {
    log("# not addressed to the radio");
    return;
  }
  ++requests_;
  // Acknowledgements and frames for other destinations are not counted. With skip 2, the third
  // request is the first to meet faults.
  const bool faulty = requests_ > opt_.skip;
  // Settled before the model sees the request, so an ignored or unanswered write changes no
  // memory.
  if (!acknowledge(f, faulty, t)) return;
  const int flip = faulty ? line_flip(f) : -1;
  sim_frame reply;
  bool changed = false;
  if (!radio_.answer(f, reply, changed)) {
    log("# no answer to this request");
    return;
  }
  if (changed) keep_state();
  if (faulty) change_reply(reply);
  send(reply, faulty, true, t, flip);
  // Kept after change_reply(), so a repeat carries the altered fields, but not a flipped bit,
  // which exists only in the encoded bytes.
  prev_ = reply;
  have_prev_ = true;
}

bool sim_radio::acknowledge(const sim_frame &f, bool faulty, std::int64_t t) {
  if (faulty && opt_.no_ack > 0) {
    --opt_.no_ack;
    log("# fault: request ignored, no acknowledgement");
    return false;
  }
  sim_frame ack;
  ack.dest = f.src;
  ack.src = f.dest;
  ack.cmd = sim_ack;
  ack.seq = f.seq;
  send(ack, faulty, false, t);
  // The old reply goes between the new acknowledgement and the new reply. Until a reply has been
  // sent, the count is not used up.
  if (faulty && opt_.repeat > 0 && have_prev_) {
    --opt_.repeat;
    log("# fault: previous reply again");
    send(prev_, faulty, false, t);
  }
  if (faulty && opt_.no_reply > 0) {
    --opt_.no_reply;
    log("# fault: no reply");
    return false;
  }
  return true;
}

// Strikes once, and stays armed until a request covers the address. A write is altered before the
// model stores it; otherwise the index goes back for send() to use on the reply.
int sim_radio::line_flip(sim_frame &f) {
  if (opt_.flip < 0) return -1;
  const int at = mem_data_index(f, static_cast<std::uint16_t>(opt_.flip));
  if (at < 0) return -1;
  opt_.flip = -1;
  if (f.data[0] != 3) return at;
  f.data[static_cast<std::size_t>(at)] ^= 0x01;
  log("# fault: bit error in the request");
  return -1;
}

void sim_radio::change_reply(sim_frame &reply) {
  if (opt_.reply_dest >= 0) {
    reply.dest = static_cast<std::uint8_t>(opt_.reply_dest);
    opt_.reply_dest = -1;
  }
  if (opt_.reply_cmd >= 0) {
    reply.cmd = static_cast<std::uint8_t>(opt_.reply_cmd);
    opt_.reply_cmd = -1;
  }
  // The flag decides, not the size, so empty replacement data counts too; len must follow the new
  // data.
  if (opt_.has_reply_data) {
    reply.data = opt_.reply_data;
    reply.len = static_cast<std::uint8_t>(reply.data.size());
    opt_.has_reply_data = false;
  }
}
