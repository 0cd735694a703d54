// A radiosim state file read back for tests: every byte it keeps, named by
// where it lies (a memory and an address, or a table and an index), and the
// places in which two states differ.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Where a kept byte lies: the memory ("mem", bank 0 the common memory, 1..6
// the network banks, `at` the address) or a table ("status", "data",
// "code", "digits", "history"; `bank` the index, `at` the byte in the row).
struct sim_place {
  std::string kind;
  int bank = 0, at = 0;
  bool operator<(const sim_place &o) const {
    return std::tie(kind, bank, at) < std::tie(o.kind, o.bank, o.at);
  }
  bool operator==(const sim_place &o) const { return kind == o.kind && bank == o.bank && at == o.at; }
};

class sim_state {
 public:
  sim_state() = default;
  // Reads the rows of a state text; rows radiosim leaves out keep the
  // blank radio's bytes.
  explicit sim_state(const std::string &text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::string kind, first;
      w >> kind;
      if (kind.empty() || kind[0] == '#' || kind == "version") continue;
      int bank = 0;
      if (kind == "bank") {
        w >> bank;
        kind = "mem";
      }
      w >> first;
      const bool memory = kind == "mem";
      const int where = static_cast<int>(std::strtol(first.c_str(), nullptr, memory ? 16 : 10));
      std::string b;
      for (int k = 0; w >> b; ++k) {
        const auto v = static_cast<std::uint8_t>(std::strtoul(b.c_str(), nullptr, 16));
        if (memory)
          bytes_[{kind, bank, where + k}] = v;
        else
          bytes_[{kind, where, k}] = v;
      }
    }
  }

  // The byte at a place; where no row holds it, the blank radio's: 0xFF in
  // memory, an empty text (0xFF, then blanks), blank digits, zero records.
  int at(const sim_place &p) const {
    auto it = bytes_.find(p);
    if (it != bytes_.end()) return it->second;
    if (p.kind == "mem") return 0xFF;
    if (p.kind == "history") return 0;
    if (p.kind == "digits") return 0x20;
    return p.at == 0 ? 0xFF : 0x20;
  }
  int mem(int bank, int addr) const { return at({"mem", bank, addr}); }

  // The places whose bytes differ between the two states.
  static std::set<sim_place> changes(const sim_state &before, const sim_state &after) {
    std::set<sim_place> out;
    for (const auto *s : {&before, &after})
      for (const auto &[place, v] : s->bytes_)
        if (before.at(place) != after.at(place)) out.insert(place);
    return out;
  }

 private:
  std::map<sim_place, std::uint8_t> bytes_;
};
