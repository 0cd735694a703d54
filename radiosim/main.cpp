// radiosim: plays the radio's side of the service line on a pseudo-terminal,
// with faults on request, for tests, demonstrations and training.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial_pty.h"
#include "radiosim/radio_model.h"
#include "radiosim/sim_frame.h"

namespace {

const char help_text[] =
    "Usage: radiosim [OPTION]...\n"
    "Plays an MPT 1327 radio on its service line, on a pseudo-terminal.\n"
    "The first line printed is the device to give the program, e.g.\n"
    "  QUOR_COM1=/dev/pts/4 quor\n"
    "The radio acknowledges every request, answers access start and end,\n"
    "memory reads and writes, the status, data and code text tables and the\n"
    "digit strings by index. It runs until interrupted (Ctrl-C) or until the\n"
    "program that started it ends.\n"
    "\n"
    "Its memory is a radio's: a common memory of 64 KiB (the radio settings,\n"
    "the alignment, the word at address 600, the history records at 620-624)\n"
    "and six network banks of 64 KiB. Inside an access (from access start to\n"
    "access end), a write of one byte at address k from 1 to 6 selects bank k\n"
    "and keeps the byte there as the bank's selector; every later memory read\n"
    "and write of that access goes to bank k, until another such write or\n"
    "the access end. Memory commands with no bank selected go to the common\n"
    "memory. Text tables and digit strings belong to no bank.\n"
    "\n"
    "  --link PATH        also make PATH a link to the device (removed at exit)\n"
    "  --state FILE       load the radio's contents from FILE and keep every\n"
    "                     change there: the common memory, the six banks, the\n"
    "                     texts, digit strings and history records. A file of\n"
    "                     an older radiosim (one memory, no 'version' line)\n"
    "                     still loads: each bank starts as a copy of its memory\n"
    "  --log FILE         append every frame, both ways, in hex to FILE:\n"
    "                     'in' lines came from the program, 'out' lines went\n"
    "                     to it, '#' lines are remarks\n"
    "  --mem ADDR=HEX     preset the common memory at ADDR with the bytes HEX\n"
    "  --pace             send at the pace of a 9600-baud line\n"
    "  --stay             keep running after the starting program ends\n"
    "Faults (count-based faults start after --skip requests):\n"
    "  --skip N           answer the first N requests without faults\n"
    "  --no-ack N         ignore the next N requests (no acknowledgement)\n"
    "  --no-reply N       acknowledge the next N requests but do not answer\n"
    "  --refuse ADDR=S    answer memory commands at ADDR, in any bank, with\n"
    "                     status S (7 or 9)\n"
    "  --repeat N         after acknowledging each of the next N requests, send\n"
    "                     the previous reply again, unchanged, before the answer\n"
    "  --bad-sum N        spoil the checksum of the next N frames sent\n"
    "  --stray HEX        send these bytes before the next frame\n"
    "  --stall MS         stop for MS milliseconds in the middle of the next reply\n"
    "  --reply-dest B     address the next reply to B instead of the program\n"
    "  --reply-cmd B      give the next reply the command byte B\n"
    "  --reply-data HEX   give the next reply these data bytes instead\n"
    "  --help             show this text\n"
    "Numbers may be decimal or 0x-hex.\n";

struct options {
  std::string link, state, log;
  bool pace = false, stay = false;
  int skip = 0, no_ack = 0, no_reply = 0, repeat = 0, bad_sum = 0, stall_ms = 0;
  int reply_dest = -1, reply_cmd = -1;
  std::vector<std::uint8_t> stray;
  std::vector<std::uint8_t> reply_data;
  bool has_reply_data = false;
};

[[noreturn]] void usage_error(const std::string &msg) {
  std::fprintf(stderr, "radiosim: %s\nTry 'radiosim --help'.\n", msg.c_str());
  std::exit(2);
}

long number(const std::string &opt, const std::string &text, long lo, long hi) {
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != 0 || v < lo || v > hi)
    usage_error(opt + ": " + text + " is not a number from " + std::to_string(lo) + " to " +
                std::to_string(hi));
  return v;
}

class sim {
 public:
  sim(platform::pty_line &pty, radio_model &radio, options &opt)
      : pty_(pty), radio_(radio), opt_(opt) {}
  int run();

 private:
  int get(std::int64_t deadline);
  int read_frame(sim_frame &f, std::vector<std::uint8_t> &raw);
  void log(const std::string &line);
  void send(const sim_frame &f, bool faulty, bool may_stall);
  void put(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t to);
  void keep_state();

  platform::pty_line &pty_;
  radio_model &radio_;
  options &opt_;
  std::uint8_t buf_[4096];
  std::size_t pos_ = 0, end_ = 0;
};

int sim::get(std::int64_t deadline) {
  if (pos_ < end_) return buf_[pos_++];
  int n = pty_.read_some(buf_, sizeof buf_, deadline);
  if (n < 0) return -2;
  if (n == 0) return -1;
  pos_ = 1;
  end_ = static_cast<std::size_t>(n);
  return buf_[0];
}

// 1 a whole frame, 0 a frame cut short by a gap, -2 the line failed.
int sim::read_frame(sim_frame &f, std::vector<std::uint8_t> &raw) {
  raw.clear();
  f = sim_frame{};
  int b = get(-1);
  if (b < 0) return -2;
  raw.push_back(static_cast<std::uint8_t>(b));
  auto next = [&]() {
    int c = get(platform::monotonic_ms() + 1000);
    if (c >= 0) raw.push_back(static_cast<std::uint8_t>(c));
    return c;
  };
  f.dest = static_cast<std::uint8_t>(b);
  if ((b = next()) < 0) return b == -2 ? -2 : 0;
  f.src = static_cast<std::uint8_t>(b);
  if ((b = next()) < 0) return b == -2 ? -2 : 0;
  int low = b & 0x7F;
  if (low == sim_ack || low == sim_three) {
    f.cmd = static_cast<std::uint8_t>(low);
    f.len = low == sim_three ? 3 : 0;
  } else {
    f.len = static_cast<std::uint8_t>(low);
    if ((b = next()) < 0) return b == -2 ? -2 : 0;
    f.cmd = static_cast<std::uint8_t>(b);
  }
  for (int i = 0; i < f.len; ++i) {
    if ((b = next()) < 0) return b == -2 ? -2 : 0;
    f.data.push_back(static_cast<std::uint8_t>(b));
  }
  if ((b = next()) < 0) return b == -2 ? -2 : 0;
  f.seq = static_cast<std::uint8_t>(b);
  if ((b = next()) < 0) return b == -2 ? -2 : 0;
  if (static_cast<std::uint8_t>(b) != sim_checksum(f)) log("# bad checksum");
  return 1;
}

void sim::log(const std::string &line) {
  if (!opt_.log.empty()) files::append_file(opt_.log, line + "\n");
}

void sim::put(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t to) {
  if (!opt_.pace) {
    pty_.write_all(bytes.data() + from, to - from);
    return;
  }
  // Ten bits a byte at 9600 baud.
  std::int64_t t = platform::monotonic_us();
  for (std::size_t i = from; i < to; ++i) {
    pty_.write_all(&bytes[i], 1);
    t += 10 * 1000000 / 9600;
    platform::sleep_until_us(t);
  }
}

void sim::send(const sim_frame &f, bool faulty, bool may_stall) {
  if (faulty && !opt_.stray.empty()) {
    log("# fault: stray bytes");
    log("out " + sim_hex(opt_.stray));
    put(opt_.stray, 0, opt_.stray.size());
    opt_.stray.clear();
  }
  bool spoil = faulty && opt_.bad_sum > 0;
  if (spoil) {
    --opt_.bad_sum;
    log("# fault: bad checksum");
  }
  std::vector<std::uint8_t> bytes = sim_encode(f, spoil);
  if (faulty && may_stall && opt_.stall_ms > 0) {
    int ms = opt_.stall_ms;
    opt_.stall_ms = 0;
    std::size_t half = bytes.size() / 2;
    log("# fault: stall of " + std::to_string(ms) + " ms after byte " + std::to_string(half));
    log("out " + sim_hex(bytes));
    put(bytes, 0, half);
    platform::pause_ms(static_cast<std::uint32_t>(ms));
    put(bytes, half, bytes.size());
    return;
  }
  log("out " + sim_hex(bytes));
  put(bytes, 0, bytes.size());
}

void sim::keep_state() {
  if (opt_.state.empty()) return;
  if (!files::write_file(opt_.state, radio_.save()))
    std::fprintf(stderr, "radiosim: cannot write %s\n", opt_.state.c_str());
}

int sim::run() {
  int requests = 0;
  bool have_prev = false;
  sim_frame prev;
  std::vector<std::uint8_t> raw;
  for (;;) {
    sim_frame f;
    int r = read_frame(f, raw);
    if (r == -2) {
      std::fprintf(stderr, "radiosim: the line failed\n");
      return 1;
    }
    log("in  " + sim_hex(raw));
    if (r == 0) {
      log("# incomplete frame dropped");
      continue;
    }
    if (f.cmd == sim_ack) continue;  // the program acknowledges a reply
    if (f.dest != 0x0A && f.dest != 0x0B && f.dest != 0x0C) {
      log("# not addressed to the radio");
      continue;
    }
    ++requests;
    const bool faulty = requests > opt_.skip;
    if (faulty && opt_.no_ack > 0) {
      --opt_.no_ack;
      log("# fault: request ignored, no acknowledgement");
      continue;
    }
    sim_frame ack;
    ack.dest = f.src;
    ack.src = f.dest;
    ack.cmd = sim_ack;
    ack.seq = f.seq;
    send(ack, faulty, false);
    if (faulty && opt_.repeat > 0 && have_prev) {
      --opt_.repeat;
      log("# fault: previous reply again");
      send(prev, faulty, false);
    }
    if (faulty && opt_.no_reply > 0) {
      --opt_.no_reply;
      log("# fault: no reply");
      continue;
    }
    sim_frame reply;
    bool changed = false;
    if (!radio_.answer(f, reply, changed)) {
      log("# no answer to this request");
      continue;
    }
    if (changed) keep_state();
    if (faulty && opt_.reply_dest >= 0) {
      reply.dest = static_cast<std::uint8_t>(opt_.reply_dest);
      opt_.reply_dest = -1;
    }
    if (faulty && opt_.reply_cmd >= 0) {
      reply.cmd = static_cast<std::uint8_t>(opt_.reply_cmd);
      opt_.reply_cmd = -1;
    }
    if (faulty && opt_.has_reply_data) {
      reply.data = opt_.reply_data;
      reply.len = static_cast<std::uint8_t>(reply.data.size());
      opt_.has_reply_data = false;
    }
    send(reply, faulty, true);
    prev = reply;
    have_prev = true;
  }
}

}  // namespace

int main(int argc, char **argv) {
  options opt;
  radio_model radio;
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> presets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(help_text, stdout);
      return 0;
    } else if (a == "--link") {
      opt.link = value();
    } else if (a == "--state") {
      opt.state = value();
    } else if (a == "--log") {
      opt.log = value();
    } else if (a == "--pace") {
      opt.pace = true;
    } else if (a == "--stay") {
      opt.stay = true;
    } else if (a == "--skip") {
      opt.skip = static_cast<int>(number(a, value(), 0, 1000000));
    } else if (a == "--no-ack") {
      opt.no_ack = static_cast<int>(number(a, value(), 0, 1000000));
    } else if (a == "--no-reply") {
      opt.no_reply = static_cast<int>(number(a, value(), 0, 1000000));
    } else if (a == "--repeat") {
      opt.repeat = static_cast<int>(number(a, value(), 0, 1000000));
    } else if (a == "--bad-sum") {
      opt.bad_sum = static_cast<int>(number(a, value(), 0, 1000000));
    } else if (a == "--stall") {
      opt.stall_ms = static_cast<int>(number(a, value(), 0, 600000));
    } else if (a == "--reply-dest") {
      opt.reply_dest = static_cast<int>(number(a, value(), 0, 255));
    } else if (a == "--reply-cmd") {
      opt.reply_cmd = static_cast<int>(number(a, value(), 0, 255));
    } else if (a == "--stray") {
      std::string v = value();
      if (!sim_parse_hex(v, opt.stray) || opt.stray.empty())
        usage_error(a + ": " + v + " is not a row of hex bytes");
    } else if (a == "--reply-data") {
      std::string v = value();
      if (!sim_parse_hex(v, opt.reply_data) || opt.reply_data.size() > 127)
        usage_error(a + ": " + v + " is not a row of at most 127 hex bytes");
      opt.has_reply_data = true;
    } else if (a == "--refuse" || a == "--mem") {
      std::string v = value();
      std::size_t eq = v.find('=');
      if (eq == std::string::npos) usage_error(a + " wants ADDR=VALUE");
      auto addr = static_cast<std::uint16_t>(number(a, v.substr(0, eq), 0, 65535));
      if (a == "--refuse") {
        long st = number(a, v.substr(eq + 1), 0, 255);
        if (st != 7 && st != 9) usage_error("--refuse: the status is 7 or 9");
        radio.refuse(addr, static_cast<std::uint8_t>(st));
      } else {
        std::vector<std::uint8_t> bytes;
        if (!sim_parse_hex(v.substr(eq + 1), bytes))
          usage_error(a + ": " + v.substr(eq + 1) + " is not a row of hex bytes");
        presets.emplace_back(addr, bytes);
      }
    } else {
      usage_error("unknown option " + a);
    }
  }

  if (!opt.state.empty() && files::file_exists(opt.state)) {
    std::string text, why;
    if (!files::read_file(opt.state, text) || !radio.load(text, why)) {
      std::fprintf(stderr, "radiosim: %s: %s\n", opt.state.c_str(),
                   why.empty() ? "cannot be read" : why.c_str());
      return 1;
    }
  }
  for (auto &p : presets)
    for (std::size_t k = 0; k < p.second.size(); ++k)
      radio.poke(p.first, static_cast<int>(k), p.second[k]);

  platform::pty_line pty;
  if (pty.open() != 0) {
    std::fprintf(stderr, "radiosim: %s\n", pty.error().c_str());
    return 1;
  }
  if (!opt.link.empty() && pty.link(opt.link) != 0) {
    std::fprintf(stderr, "radiosim: %s\n", pty.error().c_str());
    return 1;
  }
  platform::exit_on_signals(opt.link, !opt.stay);
  std::printf("%s\n", pty.name().c_str());
  std::fflush(stdout);
  sim s(pty, radio, opt);
  return s.run();
}
