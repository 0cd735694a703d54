// The radio's side of the service line, on a time line of microseconds:
// it takes the program's bytes as they arrive, answers every complete
// request as the radio does, with the faults the options ask for, and
// queues what it sends, each byte with the time it is due on the line.
// Whoever drives it -- radiosim on a pseudo-terminal, or a test on virtual
// time -- feeds it bytes and time and puts the due bytes on the line.
#pragma once
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "radiosim/radio_model.h"
#include "radiosim/sim_frame.h"
#include "radiosim/sim_options.h"

class sim_radio {
 public:
  // The options' count faults are used up as they strike.
  sim_radio(radio_model &radio, sim_options &opt, std::int64_t start_us);

  // A byte from the program, arriving at time t.
  void receive(std::uint8_t b, std::int64_t t);
  // Time has come to t: a frame cut short by a gap is dropped, a flood
  // sends on.
  void advance(std::int64_t t);
  // When something happens next without more input: a byte falls due, a
  // flood sends, a gap ends a frame. -1 when nothing will.
  std::int64_t next_due() const;

  // Bytes queued and not yet taken.
  bool sending() const { return !out_.empty(); }
  // Time the first queued byte is due (sending() must be true).
  std::int64_t head_due() const { return out_.front().due; }
  // Appends the bytes due by t to `bytes`, in line order.
  void take_due(std::int64_t t, std::vector<std::uint8_t> &bytes);

 private:
  struct timed_byte {
    std::int64_t due;
    std::uint8_t b;
  };
  void frame_in(std::int64_t t);
  void answer(sim_frame f, std::int64_t t);
  // The acknowledgement and the faults around it; false when no reply
  // follows.
  bool acknowledge(const sim_frame &f, bool faulty, std::int64_t t);
  // The bit error on the line at the --flip address: spoils the byte in a
  // write request, or gives the index of the reply's data byte to spoil
  // (-1: none).
  int line_flip(sim_frame &f);
  // The faults that change the reply's destination, command or data.
  void change_reply(sim_frame &reply);
  // `flip`: the data byte that a bit error on the line spoils (-1: none).
  void send(const sim_frame &f, bool faulty, bool may_stall, std::int64_t t, int flip = -1);
  void put(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t to, std::int64_t t);
  void flood(std::int64_t t);
  void log(const std::string &line);
  void keep_state();

  radio_model &radio_;
  sim_options &opt_;
  std::deque<timed_byte> out_;
  std::int64_t line_free_ = 0;     // when the last queued byte has left
  std::vector<std::uint8_t> raw_;  // the frame coming in
  std::int64_t last_in_ = 0;       // when its last byte came
  int requests_ = 0;
  bool have_prev_ = false;
  sim_frame prev_;
  std::int64_t start_;
  std::int64_t next_gps_ = -1;
  std::int64_t next_noise_ = -1;
  int noise_share_ = 0;  // hundredths of a byte owed to the line
  std::mt19937 noise_{1};
};
