// Scaffolding for transfers of whole radios against the simulated radio: the shipped
// master in a database, random valid sets over it, the places of the radio
// each file may change, and what a read brings back of a written value
// where the radio's byte layout cannot carry it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/tran_eng.h"
#include "tests/support/poll_listener.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/files.h"
#include "screen/qv_str.h"
#include "tests/support/rebuild.h"
#include "tests/support/sim_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_radio.h"

namespace whole_radio {

inline int no_key() { return -1; }

// A database with the shipped master as its master file, in `dir`.
inline void open_master(par_db &db, const temp_dir &dir) {
  std::string master;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", master));
  dir.put("QUOR_PAR.AP0", master);
  db.set_master_base(dir / "QUOR_PAR");
  db.set_set_base(dir / "SET");
  ASSERT_EQ(db.load(0), 0);
  test_listener.key_poll = &no_key;
}

// The program's own database, emptied and loaded with the shipped master: a
// set written to the radio must live there, since the address entries take
// their selector byte from it.
inline par_db &program_db(const temp_dir &dir) {
  rebuild(the_db);
  open_master(the_db, dir);
  return the_db;
}

inline std::vector<parameter *> params_of(par_db &db, int file = 0) {
  std::vector<parameter *> out;
  for (parameter &p : db.master())
    if (file == 0 || p.sg() == file) out.push_back(&p);
  return out;
}

// The parameter as a set file line gives it (its type, number, flag byte
// and value), made from a copy, since writing a line changes its state.
inline std::string short_line(const parameter &p) {
  std::unique_ptr<parameter> copy = new_parameter(p.t());
  assign_parameter(*copy, p, false);
  qv_str line(200);
  copy->format_line(line, false);
  return line.text();
}

// The security code a radio keeps at its address (it is only ever read).
struct radio_code {
  std::uint8_t first = 0, second = 0;
  std::uint32_t code = 0;
  // The radio's seven bytes: the code most significant first, the first
  // and the second byte, one byte not used.
  std::vector<std::uint8_t> bytes() const {
    return {static_cast<std::uint8_t>(code >> 24),
            static_cast<std::uint8_t>(code >> 16),
            static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code),
            first,
            second,
            0x00};
  }
};

// Random values over each type's whole valid range, its edges more often
// than their share. A `carriable` set leaves out the values the radio's
// byte layout cannot carry back (see expected_back).
class set_maker {
 public:
  set_maker(unsigned seed, bool carriable) : rng_(seed), carriable_(carriable) {}

  std::uint32_t pick(std::uint32_t lo, std::uint32_t hi) {
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
      case 0: return lo;
      case 1: return hi;
      default: return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng_);
    }
  }
  bool coin() { return pick(0, 1) == 1; }

  // Up to `max` characters of `alphabet`.
  std::string text(int max, const std::string &alphabet) {
    std::string s;
    const int n = static_cast<int>(pick(0, static_cast<std::uint32_t>(max)));
    for (int k = 0; k < n; ++k) s += alphabet[pick(0, static_cast<std::uint32_t>(alphabet.size() - 1))];
    return s;
  }

  radio_code code() {
    return {static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 15)),
            pick(0, 0x3FFFF)};
  }

  // Gives every parameter of `db` a random valid value; the types whose
  // value may be absent are present or not at random.
  void fill(par_db &db) {
    for (parameter *p : params_of(db)) {
      fill(*p);
      if (optional(p->t())) coin() ? p->set_present() : p->clear_present();
      if (carriable_) make_carriable(*p);
    }
    db.set_outgoing_word(static_cast<std::uint16_t>(pick(0, 0xFFFF)));
  }

  static bool optional(int t) {
    switch (t) {
      case t_word:
      case t_dword:
      case t_call_nbr:
      case t_channel:
      case t_nor_channel:
      case t_aad:
      case t_ccir:
      case t_sel_table:
      case t_quick_code: return true;
      default: return false;
    }
  }

  // The radio's character set: what the text commands carry both ways.
  static constexpr const char *radio_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 #*_\x8E\x8F\x99";
  static constexpr const char *dial_chars = "0123456789#*_";

 private:
  void fill(parameter &p) {
    auto u8 = [](std::uint32_t v) { return static_cast<std::uint8_t>(v); };
    auto u16 = [](std::uint32_t v) { return static_cast<std::uint16_t>(v); };
    switch (p.t()) {
      case t_byte:
      case t_bit:
      case t_trim: {
        auto &b = static_cast<par_byte &>(p);
        b.set_value(u8(pick(b.min(), b.max())));
        break;
      }
      case t_word: {
        auto &w = static_cast<par_word &>(p);
        w.set_value(u16(pick(w.min(), w.max())));
        break;
      }
      case t_dword: static_cast<par_dword &>(p).set_value(pick(0, 0xFFFFFFFFu)); break;
      case t_call_nbr: static_cast<par_call_nbr &>(p).set_value(u8(pick(0, 127)), u16(pick(1, 8100))); break;
      case t_channel:
        static_cast<par_channel &>(p).set_value(u16(pick(0, 65535)), u16(pick(0, 65535)));
        break;
      case t_nor_channel:
        static_cast<par_nor_channel &>(p).set_value(u16(pick(0, 1023)), u8(pick(0, 1)));
        break;
      case t_aad: static_cast<par_aad &>(p).set_value(u8(pick(0, 3)), u16(pick(0, 32768))); break;
      case t_ccir: static_cast<par_ccir &>(p).set_value(pick(0, 999999)); break;
      case t_sel_table:
        static_cast<par_sel_table &>(p).set_value(u16(pick(0, 999)), u8(pick(0, 127)), u16(pick(0, 8100)),
                                                  u16(pick(0, 999)));
        break;
      case t_short_code:
        static_cast<short_code &>(p).set_value(text(short_code::digits_max, dial_chars).c_str(),
                                               text(short_code::name_max, radio_chars).c_str());
        break;
      case t_status_txt:
        static_cast<status_txt &>(p).set_value(text(status_txt::text_max, radio_chars).c_str());
        break;
      case t_data_txt:
        static_cast<data_txt &>(p).set_value(text(data_txt::text_max, radio_chars).c_str());
        break;
      case t_quick_code:
        static_cast<par_quick_code &>(p).set_value(text(par_quick_code::digits_max, dial_chars).c_str());
        break;
      case t_oper_name: {
        // Operator names go to the radio byte for byte: any printable
        // character a set file can hold.
        std::string chars;
        for (char c = ' '; c <= '~'; ++c)
          if (c != '"') chars += c;
        auto &o = static_cast<par_oper_name &>(p);
        o.set_value(text(o.max_len(), chars).c_str());
        break;
      }
      default: break;  // the security code is the radio's own
    }
  }

  static void no_trailing_blank(std::string &s) {
    if (!s.empty() && s.back() == ' ') s.back() = 'X';
  }

  template <class T>
  static void trimmed(T &t) {
    std::string n = t.text();
    no_trailing_blank(n);
    t.set_value(n.c_str());
  }

  void make_carriable(parameter &p) {
    switch (p.t()) {
      case t_word: {
        auto &w = static_cast<par_word &>(p);
        if (w.value() == 0xFFFF) w.set_value(0xFFFE);
        if (!p.ones_unset()) p.set_present();
        break;
      }
      case t_dword: {
        auto &d = static_cast<par_dword &>(p);
        if (d.value() == 0xFFFFFFFFu) d.set_value(0xFFFFFFFEu);
        if (!p.ones_unset()) p.set_present();
        break;
      }
      case t_channel: {
        auto &c = static_cast<par_channel &>(p);
        if (c.first() == 0xFFFF) c.set_value(0xFFFE, c.second());
        break;
      }
      case t_nor_channel: {
        auto &c = static_cast<par_nor_channel &>(p);
        if (c.channel() == 0 && !(p.chan_flag() && c.flag())) c.set_value(1, c.flag());
        break;
      }
      case t_quick_code: p.set_present(); break;
      case t_oper_name: {
        auto &o = static_cast<par_oper_name &>(p);
        std::string n = o.name();
        if (n.empty()) n = "X";
        no_trailing_blank(n);
        o.set_value(n.c_str());
        break;
      }
      case t_short_code: {
        auto &c = static_cast<short_code &>(p);
        std::string n = (p.e() & e_no_name) ? "" : c.name();
        no_trailing_blank(n);
        c.set_value(c.digits(), n.c_str());
        break;
      }
      case t_status_txt: trimmed(static_cast<status_txt &>(p)); break;
      case t_data_txt: trimmed(static_cast<data_txt &>(p)); break;
      default: break;
    }
  }

  std::mt19937 rng_;
  bool carriable_;
};

// Every place of the radio a write of file `j` may change: the bytes of its
// parameters in its memory (the common memory for files 1 to 3, its bank
// for a network), their text table rows, the word at 600 of every write
// with an access, and a network's selector byte.
inline std::set<sim_place> footprint(par_db &db, int j) {
  std::set<sim_place> out;
  const int bank = j >= 6 ? j - 5 : 0;
  auto row = [&](const char *kind, int index, int len) {
    for (int k = 0; k < len; ++k) out.insert({kind, index, k});
  };
  for (parameter *p : params_of(db, j)) {
    int size = 0;
    switch (p->t()) {
      case t_byte:
      case t_bit:
      case t_trim: size = 1; break;
      case t_word:
      case t_nor_channel: size = 2; break;
      case t_call_nbr:
      case t_channel:
      case t_aad:
      case t_dword: size = 4; break;
      case t_ccir: size = 6; break;
      case t_sel_table: size = 8; break;
      case t_quick_code: size = 21; break;
      case t_oper_name: size = 24; break;
      case t_short_code:
        row("code", p->num(), 20);
        row("digits", p->num(), 21);
        break;
      case t_status_txt: row("status", p->i(), 17); break;
      case t_data_txt: row("data", p->i(), 100); break;
      default: break;  // the security code is never written
    }
    for (int a = p->num(); a < p->num() + size; ++a) out.insert({"mem", bank, a});
  }
  if (j != 4 && j != 5) {
    out.insert({"mem", 0, 600});
    out.insert({"mem", 0, 601});
  }
  if (bank != 0) out.insert({"mem", bank, bank});
  return out;
}

// What a read brings back of the written parameter `w`, where the radio's
// byte layout cannot carry it as it is; `before` is the parameter the read
// goes into as it was before the read (the fresh database's, or for a
// comparison the copy of `w` itself). The radio keeps `code` as its
// security code.
inline std::unique_ptr<parameter> expected_back(const parameter &w, const parameter &before,
                                                const radio_code &code) {
  std::unique_ptr<parameter> x = new_parameter(w.t());
  assign_parameter(*x, w, false);
  auto unset = [&] {  // the radio's "unset" pattern: the master's value, not present
    x->revert();
    x->clear_present();
  };
  auto all_ones = [&](auto &v, auto ones) {
    if (w.is_present() && v.value() != ones) return;
    if (w.ones_unset()) {
      unset();
    } else {
      v.set_value(ones);
      x->set_present();
    }
  };
  auto strip = [](std::string s) {  // the radio fills texts with blanks
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  auto stripped = [&](auto &t) { t.set_value(strip(t.text()).c_str()); };
  switch (w.t()) {
    // Not present is written as all ones; all ones read back is "unset"
    // only where the parameter says so, otherwise the value all ones.
    case t_word: all_ones(static_cast<par_word &>(*x), std::uint16_t{0xFFFF}); break;
    case t_dword: all_ones(static_cast<par_dword &>(*x), std::uint32_t{0xFFFFFFFFu}); break;
    case t_call_nbr:
    case t_aad:
    case t_ccir:
    case t_sel_table:
      if (!w.is_present()) unset();
      break;
    case t_channel:
      // A first word of 65535 is the radio's "unset" mark.
      if (!w.is_present() || static_cast<const par_channel &>(w).first() == 0xFFFF) unset();
      break;
    case t_nor_channel: {
      // One word: the channel, the flag in the top bit only where the
      // parameter has one; 0 means "unset", which leaves channel 0 and, with
      // a flag bit, flag 0. Without a flag bit the flag stays the fresh
      // database's.
      const auto &c = static_cast<const par_nor_channel &>(w);
      const bool with_flag = w.chan_flag();
      const int word = !w.is_present() ? 0 : c.channel() | (with_flag && c.flag() ? 0x8000 : 0);
      if (word == 0) unset();
      const std::uint8_t flag = with_flag ? static_cast<std::uint8_t>(word >> 15)
                                          : static_cast<const par_nor_channel &>(before).flag();
      static_cast<par_nor_channel &>(*x).set_value(static_cast<std::uint16_t>(word & 0x7FFF), flag);
      break;
    }
    case t_quick_code:
      // Always written, so always present when read.
      x->set_present();
      break;
    case t_oper_name: {
      // An empty name is the radio's "no name": the master's comes back.
      auto &o = static_cast<par_oper_name &>(*x);
      if (!*o.name())
        x->revert();
      else
        o.set_value(strip(o.name()).c_str());
      break;
    }
    case t_short_code: {
      // A code without a name has none in the radio.
      auto &s = static_cast<short_code &>(*x);
      const std::string name = (w.e() & e_no_name) ? "" : strip(s.name());
      s.set_value(s.digits(), name.c_str());
      break;
    }
    case t_status_txt: stripped(static_cast<status_txt &>(*x)); break;
    case t_data_txt: stripped(static_cast<data_txt &>(*x)); break;
    case t_secur:
      // Never written: the radio's own code comes back.
      static_cast<par_secur &>(*x).set_value(code.first, code.second, code.code);
      break;
    default: break;
  }
  return x;
}

// radiosim's state file holding only the radio's own security code.
inline std::string blank_radio(const radio_code &code) {
  std::string s = "version 2\nmem 0384";  // address 900
  char b[4];
  for (std::uint8_t v : code.bytes()) {
    std::snprintf(b, sizeof b, " %02x", v);
    s += b;
  }
  return s + "\n";
}

// The simulated radio holding `state`, on virtual time as the link's line
// while it lives. What it keeps stays in its memory (no state file to write
// after every change).
struct radio {
  temp_dir dir;
  std::unique_ptr<virtual_radio> sim;
  explicit radio(const std::string &state) {
    sim = std::make_unique<virtual_radio>(dir, std::vector<std::string>{});
    std::string why;
    if (!sim->model().load(state, why)) ADD_FAILURE() << "the radio's state: " << why;
  }
  sim_state state() const { return sim_state(text()); }
  std::string text() const { return sim->model().save(); }
};

// Writes file j of `db` and checks that the radio changed only in the places
// of that file.
inline void write_file(tran_eng &eng, par_db &db, const radio &r, int j) {
  const sim_state before = r.state();
  int refusal = 0, go_on = 1;
  eng.set_db(&db);
  ASSERT_EQ(eng.write_radio(test_listener, j, false, false, refusal, go_on), 0) << "write of file " << j;
  EXPECT_EQ(refusal, 0) << "file " << j;
  const std::set<sim_place> mine = footprint(db, j);
  for (const sim_place &p : sim_state::changes(before, r.state()))
    EXPECT_TRUE(mine.count(p)) << "the write of file " << j << " changed " << p.kind << " " << p.bank
                               << " at " << p.at << ", a place of another file";
}

}  // namespace whole_radio
