// Test scaffolding for transfers against the simulated radio: the requests
// the program put on the line, read back from the radio's frame log as short
// words ("access start", "write 600 1234", "read 950 4", "write status
// 3"...), and a radio on virtual time that the code under test opens itself.
#pragma once
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/poll_until.h"
#include "tests/support/virtual_radio.h"

// Turns one "in" line of the log into a word; "" for acknowledgements.
inline std::string request_word(const std::string &line) {
  std::vector<unsigned> b;
  for (std::size_t i = 4; i + 2 <= line.size(); i += 3) {
    unsigned v = 0;
    if (std::sscanf(line.c_str() + i, "%2x", &v) != 1) break;
    b.push_back(v);
  }
  if (b.size() < 4 || b[2] == 0x7F) return "";
  const unsigned len = b[2], cmd = b[3];
  std::vector<unsigned> d(b.begin() + 4, b.begin() + 4 + std::min<std::size_t>(len, b.size() - 4));
  char t[64];
  auto hex = [&](std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < d.size(); ++i) {
      std::snprintf(t, sizeof t, "%02x", d[i]);
      s += t;
    }
    return s;
  };
  if (b[0] == 0x0A && cmd == 0x3F && !d.empty()) {
    if (d[0] == 6) return "access start";
    if (d[0] == 5) return "access end";
    if (d.size() >= 3) {
      unsigned addr = d[1] << 8 | d[2];
      if (d[0] == 3) return "write " + std::to_string(addr) + " " + hex(3);
      if (d[0] == 1) return "read " + std::to_string(addr) + " " + std::to_string(len - 3);
    }
  }
  if (b[0] == 0x0B && d.size() >= 2) {
    const char *kind = cmd == 0x50 ? "status" : cmd == 0x51 ? "data" : cmd == 0x52 ? "code" : "?";
    return std::string(d[0] == 2 ? "write " : "read ") + kind + " " + std::to_string(d[1]);
  }
  if (b[0] == 0x0C && d.size() >= 2)
    return std::string(d[0] == 3 ? "write digits " : "read digits ") + std::to_string(d[1]);
  return "unknown " + line;
}

// The requests in the frame log of a radiosim that runs on its own time (a
// child process), once at least `n` are there: it logs when it gets to it,
// so this waits a few seconds at most, then gives what there is.
inline std::vector<std::string> logged_requests(const std::string &log, std::size_t n) {
  std::vector<std::string> out;
  poll_until(
      [&] {
        out.clear();
        for (const std::string &l : sim_log_frames(log))
          if (l.rfind("in ", 0) == 0) {
            std::string w = request_word(l);
            if (!w.empty()) out.push_back(w);
          }
        return out.size() >= n;
      },
      5000, 2);
  return out;
}

// The simulated radio on virtual time, the port left closed for the code
// under test to open.
class radio_line {
 public:
  radio_line(const temp_dir &dir, std::vector<std::string> args)
      : sim_(std::make_unique<virtual_radio>(dir, std::move(args))) {}
  ~radio_line() {
    the_rlink.close_port();
    sim_.reset();
    clear_filters(the_rlink.port());
    the_rlink.set_reply_timeout(3);
  }

  // The requests so far, as words.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const std::string &l : sim_->frames())
      if (l.rfind("in ", 0) == 0) {
        std::string w = request_word(l);
        if (!w.empty()) out.push_back(w);
      }
    return out;
  }
  virtual_radio &sim() { return *sim_; }

 private:
  std::unique_ptr<virtual_radio> sim_;
};
