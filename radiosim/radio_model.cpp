// The simulated radio's memories and tables, its answers and its state file.
#include "radiosim/radio_model.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/files.h"

using namespace sim_proto;

namespace {

// An empty text: the mark 0xFF, then blanks.
template <std::size_t N>
std::array<std::uint8_t, N> empty_text() {
  std::array<std::uint8_t, N> t;
  t.fill(0x20);
  // Replaces the first blank: an empty status text of 17 bytes is one 0xFF and sixteen 0x20.
  t[0] = 0xFF;
  return t;
}

// There are 256 rows, one for each value of the index byte in a request, which is why the answers
// can index the tables without a range check.
template <std::size_t N>
void fill_empty_text(std::array<std::array<std::uint8_t, N>, 256> &table) {
  for (auto &t : table) t = empty_text<N>();
}

// Rows equal to the empty one are left out. load() starts from a blank radio, so they come back by
// themselves; `empty` must therefore match what the constructor fills in.
template <std::size_t N>
void put_rows(std::string &out, const char *name, const std::array<std::array<std::uint8_t, N>, 256> &table,
              const std::array<std::uint8_t, N> &empty) {
  char head[32];
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == empty) continue;
    std::snprintf(head, sizeof head, "%s %zu ", name, i);
    out += head;
    out += sim_hex(std::vector<std::uint8_t>(table[i].begin(), table[i].end()));
    out += '\n';
  }
}

// Takes only a row of exactly N bytes; a shorter or longer one is refused and leaves the row as it
// was.
template <std::size_t N>
bool get_row(std::array<std::uint8_t, N> &row, const std::vector<std::uint8_t> &bytes) {
  if (bytes.size() != N) return false;
  std::copy(bytes.begin(), bytes.end(), row.begin());
  return true;
}

}  // namespace

// The blank radio: seven memories of 65536 bytes in one block, all 0xFF. save() leaves out rows
// that still look like this and load() begins with it, so other starting values would change what
// existing state files mean.
radio_model::radio_model() : mem_((1 + banks) * mem_size, 0xFF) {
  fill_empty_text(status_);
  fill_empty_text(data_);
  fill_empty_text(code_);
  for (auto &d : digits_) d.fill(0x20);
  for (auto &h : history_) h.fill(0);
}

// In the common memory each address from 620 to 624 stands for a whole record of 5 bytes: address
// 621 with offset 2 is byte 2 of record 1. Only the starting address decides, so address 619 with
// offset 1 reads plain memory at 620, and offset 5 at 621 reads plain memory at 626. Plain
// addresses wrap within their memory: 65535 with offset 1 is address 0.
std::uint8_t radio_model::peek(std::uint16_t addr, int offset, int bank) const {
  if (bank == 0 && addr >= history_addr && addr < history_addr + history_count && offset < history_len)
    return history_[addr - history_addr][static_cast<std::size_t>(offset)];
  return mem(bank)[static_cast<std::uint16_t>(addr + offset)];
}

// Must choose between record and plain memory exactly as peek() does, or a read would not return
// what was written.
void radio_model::poke(std::uint16_t addr, int offset, std::uint8_t b, int bank) {
  if (bank == 0 && addr >= history_addr && addr < history_addr + history_count && offset < history_len)
    history_[addr - history_addr][static_cast<std::size_t>(offset)] = b;
  else
    mem(bank)[static_cast<std::uint16_t>(addr + offset)] = b;
}

// Chooses the table by destination and command, and the helper fills in the data. The size checks
// made here let the digit and text helpers use d[1] freely. On false the reply may already be
// partly filled, so it counts only when the result is true.
bool radio_model::answer(const sim_frame &req, sim_frame &reply, bool &changed) {
  changed = false;
  const std::vector<std::uint8_t> &d = req.data;
  if (d.empty()) return false;
  reply = sim_frame{};
  reply.dest = req.src;
  reply.src = req.dest;
  reply.seq = req.seq;  // a reply carries the number of its request

  if (req.dest == addr_mem && req.cmd == cmd_mem) {
    reply.cmd = cmd_mem_reply;
    answer_memory(d, reply, changed);
  } else if (req.dest == addr_digits && req.cmd == cmd_digits && d.size() >= 2) {
    reply.cmd = cmd_digits_reply;
    answer_digits(d, reply, changed);
  } else if (req.dest == addr_text && d.size() >= 2 &&
             (req.cmd == cmd_status || req.cmd == cmd_data || req.cmd == cmd_code)) {
    reply.cmd = req.cmd;
    answer_text(req.cmd, d, reply, changed);
  } else {
    return false;
  }
  // Set last, because the helpers decide how many data bytes there are.
  reply.len = static_cast<std::uint8_t>(reply.data.size());
  return true;
}

void radio_model::answer_memory(const std::vector<std::uint8_t> &d, sim_frame &reply, bool &changed) {
  const std::uint8_t sub = d[0];
  if (sub == 6 || sub == 5) {
    // Every access starts and ends with the common memory.
    access_ = sub == 6;
    bank_ = 0;
    reply.data = {sub, 0, 0};
  } else if ((sub == sub_read || sub == sub_write) && d.size() >= 3) {
    // High byte first: 0x02 and 0x6C give 620.
    std::uint16_t addr = static_cast<std::uint16_t>(d[1] << 8 | d[2]);
    // In a read, the bytes after the address only say by their number how many are wanted; their
    // values are ignored. A request of five data bytes reads two.
    int n = static_cast<int>(d.size()) - 3;
    // Only the starting address is compared: a refusal at 600 does not stop a write of four bytes
    // that starts at 598.
    auto ref = refusals_.find(addr);
    std::uint8_t status = ref != refusals_.end() ? ref->second : sub;
    // Inside an access one byte written at 1..6 selects that bank and is
    // kept there as its selector.
    if (sub == sub_write && ref == refusals_.end() && access_ && n == 1 && addr >= 1 && addr <= banks)
      bank_ = addr;
    reply.data = {status, d[1], d[2]};
    // A refused read still carries the bytes, with the refusal's status in front; a refused write
    // stores nothing.
    if (sub == sub_read) {
      for (int i = 0; i < n; ++i) reply.data.push_back(peek(addr, i, bank_));
    } else if (ref == refusals_.end()) {
      // bank_ may have changed just above, so a selecting write goes to the new bank: one byte
      // written at 3 inside an access is stored at address 3 of bank 3.
      for (int i = 0; i < n; ++i) poke(addr, i, d[static_cast<std::size_t>(3 + i)], bank_);
      // Any stored byte counts as a change, even one equal to the old value.
      changed = n > 0;
    }
  } else {
    reply.data = {0, 0, 0};  // a sub-command the radio does not know
  }
}

// Sub-command 3 stores a string and 1 reads it back. A stored string is padded with blanks and cut
// at 21 bytes: {3, 7, 0x31, 0x32} makes row 7 those two digits and 19 blanks.
void radio_model::answer_digits(const std::vector<std::uint8_t> &d, sim_frame &reply, bool &changed) {
  const std::uint8_t sub = d[0];
  auto &row = digits_[d[1]];
  if (sub == 3) {
    row.fill(0x20);
    for (std::size_t i = 2; i < d.size() && i - 2 < row.size(); ++i) row[i - 2] = d[i];
    changed = true;
    reply.data = {1, d[1]};
  } else if (sub == 1) {
    reply.data = {5, d[1]};
    reply.data.insert(reply.data.end(), row.begin(), row.end());
  } else {
    reply.data = {0, d[1]};
  }
}

// The three tables differ only in row length, so a pointer and a length stand for the chosen row.
// answer() passes no other command, so the pointer is always set.
void radio_model::answer_text(std::uint8_t cmd, const std::vector<std::uint8_t> &d, sim_frame &reply,
                              bool &changed) {
  const std::uint8_t sub = d[0];
  std::uint8_t *row = nullptr;
  std::size_t n = 0;
  if (cmd == cmd_status) row = status_[d[1]].data(), n = status_len;
  if (cmd == cmd_data) row = data_[d[1]].data(), n = data_len;
  if (cmd == cmd_code) row = code_[d[1]].data(), n = code_len;
  if (sub == 2) {
    // Clears the old text first, so a shorter one leaves no tail behind. The blanks cover the 0xFF
    // mark too: a text stored with no bytes is all blanks, differs from an empty one and is
    // therefore saved.
    std::fill(row, row + n, 0x20);
    for (std::size_t i = 2; i < d.size() && i - 2 < n; ++i) row[i - 2] = d[i];
    changed = true;
    reply.data = {0, d[1], static_cast<std::uint8_t>(n), 0};
  } else if (sub == 1) {
    reply.data = {0, d[1], static_cast<std::uint8_t>(n), 0};
    reply.data.insert(reply.data.end(), row, row + n);
  } else {
    reply.data = {0xFF, d[1], 0, 0};
  }
}

// Writes the lines that load_line() reads. The running access, its bank and the refusals are not
// part of the state.
std::string radio_model::save() const {
  std::string out =
      "# radiosim state: the common memory (mem) and the network banks 1 to 6\n"
      "# (bank) in rows of 16 bytes, rows that are all ff left out; the text\n"
      "# tables, digit strings and history records; all in hex\n";
  // Must come before the rows, because load_line() refuses a bank row until it has seen a version.
  out += "version " + std::to_string(state_version) + "\n";
  char head[32];
  for (int k = 0; k <= banks; ++k) {
    const std::uint8_t *m = mem(k);
    for (std::size_t a = 0; a < mem_size; a += 16) {
      if (std::all_of(m + a, m + a + 16, [](std::uint8_t b) { return b == 0xFF; })) continue;
      if (k == 0)
        std::snprintf(head, sizeof head, "mem %04zx ", a);
      else
        std::snprintf(head, sizeof head, "bank %d %04zx ", k, a);
      out += head;
      out += sim_hex(std::vector<std::uint8_t>(m + a, m + a + 16));
      out += '\n';
    }
  }
  put_rows(out, "status", status_, empty_text<status_len>());
  put_rows(out, "data", data_, empty_text<data_len>());
  put_rows(out, "code", code_, empty_text<code_len>());
  std::array<std::uint8_t, digits_len> no_digits;
  no_digits.fill(0x20);
  put_rows(out, "digits", digits_, no_digits);
  // History records are written even when they are all zero.
  for (std::size_t k = 0; k < history_.size(); ++k) {
    std::snprintf(head, sizeof head, "history %zu ", k);
    out += head;
    out += sim_hex(std::vector<std::uint8_t>(history_[k].begin(), history_[k].end()));
    out += '\n';
  }
  return out;
}

namespace {

// A number of the state file, or false.
bool state_number(const std::string &word, int base, unsigned long &at) {
  // stoul would accept a sign and turn "-1" into a huge number, so signs are refused first.
  if (word.empty() || word[0] == '-' || word[0] == '+') return false;
  try {
    std::size_t used = 0;
    at = std::stoul(word, &used, base);
    // The whole word must be used, which refuses "12x"; a word without digits or out of range
    // throws and ends in false as well.
    return used == word.size();
  } catch (...) {
    return false;
  }
}

// The version line, which comes first if at all: "" when understood, else
// why not.
std::string version_line(std::istringstream &in, const std::string &where, int &version, bool any_data) {
  unsigned long at = 0;
  std::string extra;
  // Refuses a second version line, one after any row, and anything behind the number, as in
  // "version 2 x".
  if (version != 0 || any_data || !state_number(where, 10, at) || (in >> extra)) return "is not understood";
  if (at != static_cast<unsigned long>(radio_model::state_version))
    return "gives version " + where + ", and this radiosim reads version " +
           std::to_string(radio_model::state_version) + " and the files without a version";
  version = static_cast<int>(at);
  return "";
}

}  // namespace

bool radio_model::load(const std::string &text, std::string &why) {
  // Read into a blank radio first, so that a file refused half-way leaves
  // this one as it was.
  radio_model next;
  platform::files::line_reader lines(text);
  std::string_view line;
  int number = 0, version = 0;
  bool any_data = false;
  while (lines.next(line)) {
    // Blank lines and remarks count too, so the number in the reason is the line's place in the
    // file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string reason = next.load_line(line, version, any_data);
    if (!reason.empty()) {
      why = "line " + std::to_string(number) + " " + reason;
      return false;
    }
  }
  // A file without a version line was kept by a radio with one memory for
  // everything: every network read and wrote that memory, so every bank
  // starts as a copy of it.
  if (version == 0)
    for (int k = 1; k <= banks; ++k) std::copy(next.mem(0), next.mem(0) + mem_size, next.mem(k));
  // Reached only when every line was understood. The access, its bank and the refusals of this
  // radio stay as they are, so refusals set before a load still hold.
  mem_ = std::move(next.mem_);
  status_ = next.status_;
  data_ = next.data_;
  code_ = next.code_;
  digits_ = next.digits_;
  history_ = next.history_;
  return true;
}

// Splits a line into kind, address or index, and bytes; a bank row has the bank number before its
// address. Every line but a version sets any_data, which bars a version line after it.
std::string radio_model::load_line(std::string_view line, int &version, bool &any_data) {
  std::istringstream in{std::string(line)};
  std::string kind, where;
  in >> kind >> where;
  if (kind == "version") return version_line(in, where, version, any_data);
  any_data = true;
  unsigned long at = 0;
  int bank = 0;
  if (kind == "bank") {
    // Files without a version line come from a radio of one memory.
    if (version == 0) return "is a bank row, but the file gives no version before it";
    if (!state_number(where, 10, at) || at < 1 || at > static_cast<unsigned long>(banks))
      return "is not understood";
    bank = static_cast<int>(at);
    where.clear();
    in >> where;
  }
  std::string rest;
  std::getline(in, rest);
  std::vector<std::uint8_t> bytes;
  const bool memory = kind == "mem" || kind == "bank";
  // Memory addresses are hex and table indexes decimal, as save() writes them: "mem 0010" is
  // address 16, "status 10" is row 10. The checks run in this order, so load_row() gets only bytes
  // and a number that were read in full.
  if (!sim_parse_hex(rest, bytes) || !state_number(where, memory ? 16 : 10, at) ||
      !load_row(kind, bank, at, bytes))
    return "is not understood";
  return "";
}

bool radio_model::load_row(const std::string &kind, int bank, unsigned long at,
                           const std::vector<std::uint8_t> &bytes) {
  if (kind == "mem" || kind == "bank") {
    // Checked without adding, so that a huge address cannot wrap around.
    if (at >= mem_size || bytes.size() > mem_size - at) return false;
    std::copy(bytes.begin(), bytes.end(), mem(bank) + at);
    return true;
  }
  // Has its own limit, since there are 5 records and not 256 rows.
  if (kind == "history") return at < history_.size() && get_row(history_[at], bytes);
  if (at >= 256) return false;
  if (kind == "status") return get_row(status_[at], bytes);
  if (kind == "data") return get_row(data_[at], bytes);
  if (kind == "code") return get_row(code_[at], bytes);
  if (kind == "digits") return get_row(digits_[at], bytes);
  return false;
}
