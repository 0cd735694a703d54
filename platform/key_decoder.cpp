// Key decoder: terminal bytes to PC key words, in layers: CSI / SS3 and the
// console's own sequences, then the Esc prefix or meta bit for Alt, then
// one table of key and modifiers to the PC word.
#include "platform/key_decoder.h"

#include <limits>
#include <vector>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char esc = 0x1B;

// Keys that have a row in the table below.
enum key_id {
  k_up,
  k_down,
  k_left,
  k_right,
  k_home,
  k_end,
  k_pgup,
  k_pgdn,
  k_ins,
  k_del,
  k_f1,
  k_f2,
  k_f3,
  k_f4,
  k_f5,
  k_f6,
  k_f7,
  k_f8,
  k_f9,
  k_f10,
  k_f11,
  k_f12,
  k_tab,
  k_none
};

struct mods {
  bool shift = false, ctrl = false, alt = false;
};

// PC words of each key: plain, with Shift, with Ctrl, with Alt.
constexpr std::uint16_t words[][4] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // up
    {0x5000, 0x5000, 0x9100, 0xA000},  // down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // right
    {0x4700, 0x4700, 0x7700, 0x9700},  // home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // end
    {0x4900, 0x4900, 0x8400, 0x9900},  // page up
    {0x5100, 0x5100, 0x7600, 0xA100},  // page down
    {0x5200, 0x5200, 0x9200, 0xA200},  // insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0009, 0x0F00, 0x9400, 0xA500},  // tab
};

// Alt takes precedence over Ctrl, Ctrl over Shift, as on the PC.
std::uint16_t word_of(key_id k, mods m) {
  const std::uint16_t *w = words[k];
  return m.alt ? w[3] : m.ctrl ? w[2] : m.shift ? w[1] : w[0];
}

// Scan codes of the letter keys A..Z.
constexpr std::uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The Alt form of an ASCII key, or 0 when the PC has none.
std::uint16_t alt_word(std::uint8_t b, const key_decoder_config &cfg) {
  if (b >= 'a' && b <= 'z') return static_cast<std::uint16_t>(letter_scan[b - 'a'] << 8);
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint16_t>(letter_scan[b - 'A'] << 8);
  if (b >= '1' && b <= '9') return static_cast<std::uint16_t>((0x78 + b - '1') << 8);
  if (b == cfg.backspace || b == 0x7F || b == 0x08) return 0x0E00;
  switch (b) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': return 0x1A00;
    case ']': return 0x1B00;
    case ';': return 0x2700;
    case '\'': return 0x2800;
    case '`': return 0x2900;
    case '\\': return 0x2B00;
    case ',': return 0x3300;
    case '.': return 0x3400;
    case '/': return 0x3500;
    case '\r': return 0x1C00;
    case '\t': return 0xA500;
    default: return 0;
  }
}

// The word of one ASCII byte without Alt.
std::uint16_t plain_word(std::uint8_t b, const key_decoder_config &cfg) {
  if (b == cfg.backspace) return 8;
  if (b == 0x7F || b == 0x08) return 127;
  if (b == 0) return 0x0300;  // Ctrl-@, as the PC gives it
  return b;
}

mods xterm_mods(int m) {
  mods r;
  if (m < 2) return r;
  int bits = m - 1;
  r.shift = bits & 1;
  r.alt = (bits & 2) || (bits & 8);
  r.ctrl = bits & 4;
  return r;
}

// Final bytes that mean the same after CSI and after SS3.
key_id cursor_or_pf_key(char final) {
  switch (final) {
    case 'A': return k_up;
    case 'B': return k_down;
    case 'C': return k_right;
    case 'D': return k_left;
    case 'H': return k_home;
    case 'F': return k_end;
    case 'P': return k_f1;
    case 'Q': return k_f2;
    case 'R': return k_f3;
    case 'S': return k_f4;
    default: return k_none;
  }
}

// Key of a CSI sequence with its numbers and final byte.
key_id csi_key(const std::vector<int> &p, char final, mods &m) {
  int p0 = p.empty() ? -1 : p[0];
  if (p.size() > 1) m = xterm_mods(p[1]);
  if (key_id k = cursor_or_pf_key(final); k != k_none) return k;
  switch (final) {
    case 'Z': m.shift = true; return k_tab;
    // rxvt: Shift with arrows in lower case.
    case 'a': m.shift = true; return k_up;
    case 'b': m.shift = true; return k_down;
    case 'c': m.shift = true; return k_right;
    case 'd': m.shift = true; return k_left;
    case '^':  // rxvt: Ctrl with the keys of '~'
      m.ctrl = true;
      [[fallthrough]];
    case '~':
      switch (p0) {
        case 1:
        case 7: return k_home;
        case 2: return k_ins;
        case 3: return k_del;
        case 4:
        case 8: return k_end;
        case 5: return k_pgup;
        case 6: return k_pgdn;
        case 11: return k_f1;
        case 12: return k_f2;
        case 13: return k_f3;
        case 14: return k_f4;
        case 15: return k_f5;
        case 17: return k_f6;
        case 18: return k_f7;
        case 19: return k_f8;
        case 20: return k_f9;
        case 21: return k_f10;
        case 23: return k_f11;
        case 24: return k_f12;
        default: return k_none;
      }
    default: return k_none;
  }
}

// Key of an SS3 sequence (application cursor and keypad keys).
key_id ss3_key(char final, mods &m, std::uint16_t &ascii) {
  if (key_id k = cursor_or_pf_key(final); k != k_none) return k;
  switch (final) {
    // rxvt: Ctrl with arrows in lower case.
    case 'a': m.ctrl = true; return k_up;
    case 'b': m.ctrl = true; return k_down;
    case 'c': m.ctrl = true; return k_right;
    case 'd': m.ctrl = true; return k_left;
    case 'M': ascii = '\r'; return k_none;
    case 'X': ascii = '='; return k_none;
    default:
      if (final >= 'j' && final <= 'y') ascii = static_cast<std::uint16_t>("*+,-./0123456789"[final - 'j']);
      return k_none;
  }
}

struct result {
  std::size_t len = 0;  // 0: the bytes may still grow into a sequence
  bool has_key = false;
  std::uint16_t key = 0;
};

result key_result(std::size_t len, std::uint16_t key) { return {len, true, key}; }
result no_key(std::size_t len) { return {len, false, 0}; }

enum class seq_state { complete, incomplete, invalid };

// Parses a sequence that starts with '[' or 'O' (after the Esc).
seq_state parse_seq(std::string_view t, std::size_t &len, bool &has_key, std::uint16_t &key, bool alt) {
  has_key = false;
  if (t.size() < 2) return seq_state::incomplete;
  mods m;
  key_id k = k_none;
  std::uint16_t ascii = 0;
  if (t[0] == '[' && t[1] == '[') {  // Linux console F1..F5
    if (t.size() < 3) return seq_state::incomplete;
    len = 3;
    if (t[2] >= 'A' && t[2] <= 'E') k = static_cast<key_id>(k_f1 + (t[2] - 'A'));
  } else {
    std::size_t i = 1;
    bool priv = false;
    std::vector<int> p;
    int cur = -1;
    // Parameter bytes, then intermediate bytes, then the final byte.
    while (i < t.size() && t[i] >= 0x30 && t[i] <= 0x3F) {
      char c = t[i];
      if (c >= '0' && c <= '9') {
        if (cur < 0) cur = 0;
        if (cur < 10000) cur = cur * 10 + (c - '0');
      } else if (c == ';') {
        p.push_back(cur < 0 ? 1 : cur);
        cur = -1;
      } else {
        priv = true;  // '<', '=', '>', '?' or ':': reports, not keys
      }
      ++i;
    }
    if (cur >= 0 || !p.empty()) p.push_back(cur < 0 ? 1 : cur);
    while (i < t.size() && t[i] >= 0x20 && t[i] <= 0x2F) {
      priv = true;
      ++i;
    }
    if (i >= t.size()) return seq_state::incomplete;
    char final = t[i];
    if (final < 0x40 || final > 0x7E) return seq_state::invalid;
    len = i + 1;
    if (!priv) {
      if (t[0] == '[') {
        k = csi_key(p, final, m);
      } else {
        if (!p.empty()) m = xterm_mods(p.back());
        k = ss3_key(final, m, ascii);
      }
    }
  }
  if (alt) m.alt = true;
  if (k != k_none) {
    has_key = true;
    key = word_of(k, m);
  } else if (ascii != 0) {
    has_key = true;
    key = ascii;
  }
  return seq_state::complete;
}

// One key that does not start with Esc.
result parse_plain(std::string_view s, bool final, bool alt, const key_decoder_config &cfg) {
  std::uint8_t b = static_cast<std::uint8_t>(s[0]);
  if (b >= 0x80 && cfg.utf8) {
    char32_t cp = 0;
    int n = cp437::decode_utf8(s, cp);
    if (n == 0) return final ? no_key(s.size()) : no_key(0);
    if (n < 0) return no_key(1);
    int c = cp437::from_unicode(cp);
    // Only letters and signs of the upper half: a typed symbol must not
    // turn into a control key.
    if (c >= 0x80) return key_result(static_cast<std::size_t>(n), static_cast<std::uint16_t>(c));
    return no_key(static_cast<std::size_t>(n));
  }
  if (b >= 0x80) {  // meta bit
    alt = true;
    b &= 0x7F;
  }
  if (alt) {
    std::uint16_t w = alt_word(b, cfg);
    if (w != 0) return key_result(1, w);
  }
  return key_result(1, plain_word(b, cfg));
}

result parse_one(std::string_view s, bool final, const key_decoder_config &cfg) {
  if (s[0] != esc) return parse_plain(s, final, false, cfg);
  if (s.size() == 1) return final ? key_result(1, 27) : no_key(0);
  char b1 = s[1];
  std::size_t len = 0;
  bool has = false;
  std::uint16_t key = 0;
  if (b1 == '[' || b1 == 'O') {
    switch (parse_seq(s.substr(1), len, has, key, false)) {
      case seq_state::complete: return {1 + len, has, key};
      case seq_state::incomplete:
        if (!final) return no_key(0);
        // Esc and the letter alone: Alt with it (Alt-O is a hot key).
        if (s.size() == 2) return key_result(2, alt_word(static_cast<std::uint8_t>(b1), cfg));
        return key_result(1, 27);
      case seq_state::invalid: return key_result(1, 27);
    }
  }
  if (b1 == esc) {
    if (s.size() == 2) return final ? key_result(1, 27) : no_key(0);
    char b2 = s[2];
    if (b2 == '[' || b2 == 'O') {
      switch (parse_seq(s.substr(2), len, has, key, true)) {
        case seq_state::complete: return {2 + len, has, key};
        case seq_state::incomplete:
          if (!final) return no_key(0);
          return key_result(1, 27);
        case seq_state::invalid: return key_result(1, 27);
      }
    }
    return key_result(1, 27);  // Esc, then Esc with the next key
  }
  result r = parse_plain(s.substr(1), final, true, cfg);
  if (r.len == 0) return r;
  r.len += 1;
  return r;
}

}  // namespace

void key_decoder::decode(bool final) {
  std::size_t pos = 0;
  while (pos < buf_.size()) {
    result r = parse_one(std::string_view(buf_).substr(pos), final, cfg_);
    if (r.len == 0) break;
    if (r.has_key) keys_.push_back(r.key);
    pos += r.len;
  }
  buf_.erase(0, pos);
}

void key_decoder::expire(std::int64_t now_ms) {
  if (!buf_.empty() && now_ms - since_ >= cfg_.esc_delay_ms) decode(true);
}

void key_decoder::feed(std::string_view bytes, std::int64_t now_ms) {
  expire(now_ms);
  std::size_t waiting = buf_.size();
  buf_.append(bytes);
  std::size_t before = buf_.size();
  decode(false);
  std::size_t used = before - buf_.size();
  // Bytes left over that all arrived now wait from now on.
  if (!buf_.empty() && used >= waiting) since_ = now_ms;
}

bool key_decoder::next(std::uint16_t &key, std::int64_t now_ms) {
  expire(now_ms);
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

bool key_decoder::ready(std::int64_t now_ms) {
  expire(now_ms);
  return !keys_.empty();
}

std::int64_t key_decoder::deadline() const { return buf_.empty() ? -1 : since_ + cfg_.esc_delay_ms; }

void key_decoder::reset() {
  buf_.clear();
  keys_.clear();
}

std::deque<std::uint16_t> decode_keys(std::string_view bytes, key_decoder_config cfg) {
  key_decoder d(cfg);
  d.feed(bytes, 0);
  std::deque<std::uint16_t> out;
  std::uint16_t k;
  while (d.next(k, std::numeric_limits<std::int32_t>::max())) out.push_back(k);
  return out;
}

}  // namespace platform
