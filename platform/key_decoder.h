// Key decoder: turns the bytes a terminal sends into the PC's 16-bit key
// words. A pure function of the bytes and the times they arrived, so that
// tests can feed byte strings and clock values without a terminal.
//
// Understands the sequences of xterm and its kin (CSI and SS3 with xterm
// modifiers), the Linux console (ESC [ [ A for F1...), screen and tmux,
// rxvt; Alt by an Esc prefix or, outside UTF-8, by the meta bit; typed
// UTF-8 letters become code page 437. A lone Esc is decided after a delay.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

struct key_decoder_config {
  // The byte the terminal sends for Backspace (its kbs); it gives 8, the
  // other of DEL and ^H (Ctrl-Backspace on xterm-like terminals) gives 127.
  std::uint8_t backspace = 0x7F;
  // How long an Esc waits for the rest of a sequence.
  int esc_delay_ms = 25;
  // Bytes from 0x80 are UTF-8; otherwise they carry the meta bit (Alt).
  bool utf8 = true;
};

class key_decoder {
 public:
  explicit key_decoder(key_decoder_config cfg = {}) : cfg_(cfg) {}

  // Bytes that arrived at time `now_ms` (milliseconds on any steady
  // clock). Bytes still waiting from earlier reads are decided first when
  // their delay has run out.
  void feed(std::string_view bytes, std::int64_t now_ms);
  // The next key word complete at `now_ms`; false when there is none yet.
  bool next(std::uint16_t &key, std::int64_t now_ms);
  // True when a key word is ready at `now_ms`.
  bool ready(std::int64_t now_ms);
  // The time at which waiting bytes will be decided, or -1 when none wait.
  std::int64_t deadline() const;
  // Forgets every waiting byte and key.
  void reset();

  const key_decoder_config &config() const { return cfg_; }

 private:
  void decode(bool final);
  void expire(std::int64_t now_ms);

  key_decoder_config cfg_;
  std::string buf_;  // bytes not yet decided
  std::int64_t since_ = 0;
  std::deque<std::uint16_t> keys_;
};

// Decodes a complete byte string as if every delay had run out at its end.
std::deque<std::uint16_t> decode_keys(std::string_view bytes, key_decoder_config cfg = {});

}  // namespace platform
