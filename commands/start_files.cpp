// The master check and the load of a set named at the start.
#include "commands/start_files.h"

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "params/par_lst.h"
#include "params/parameter.h"
#include "platform/files.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"

const parameter *bad_file_index() {
  for (const parameter &p : the_db.master())
    if (p.sg() > 11) return &p;
  return nullptr;
}

std::string bad_master_text(const parameter &bad) {
  return "Parameter " + std::to_string(bad.num()) + " names file " + std::to_string(bad.sg()) +
         "; a parameter file index goes from 0 to 11.";
}

namespace {

// The bytes a parameter of type t occupies at its number in the radio's
// memory; 0 for the types that go through the text commands.
int bytes_at_num(int t) {
  switch (t) {
    case t_byte: case t_bit: case t_trim: return 1;
    case t_word: case t_nor_channel: return 2;
    case t_dword: case t_call_nbr: case t_channel: case t_aad: return 4;
    case t_ccir: return 6;
    case t_secur: return 7;
    case t_sel_table: return 8;
    case t_quick_code: return 21;
    case t_oper_name: return 24;
    default: return 0;
  }
}

// The one parameter allowed at a bank selector's address: a byte of network
// file f at address f - 5 with the key code 8 + (f - 6) of that file, which
// the transfer engine writes there as the selector.
bool is_own_selector(const parameter &p) {
  return p.sg() >= 6 && p.sg() <= 11 && p.num() == p.sg() - 5 && p.t() == t_byte && p.fg() == 8 + (p.sg() - 6);
}

bool overlaps(int from, int n, int lo, int hi) { return n > 0 && from <= hi && from + n - 1 >= lo; }

}  // namespace

std::string master_fault() {
  if (const int n = the_db.unused_lines(0); n > 0)
    return "Line " + std::to_string(the_db.first_unused_line(0)) + " of the master file cannot be used (" +
           std::to_string(n) + (n == 1 ? " such line" : " such lines") + ").";
  for (const parameter &p : the_db.master()) {
    const int n = bytes_at_num(p.t());
    if ((overlaps(p.num(), n, 1, 6) && !is_own_selector(p)) || overlaps(p.num(), n, 600, 601))
      return "Parameter " + std::to_string(p.num()) + " of file " + std::to_string(p.sg()) +
             " lies at an address the radio keeps for itself (1 to 6: the bank selectors; 600: the service ID).";
  }
  return {};
}

master_state load_master(std::string &detail) {
  detail.clear();
  the_db.set_master_base(the_cfg.prog_dir() + "QUOR_PAR");
  // A master without a single parameter (empty, its header only, not a
  // master at all) defines nothing to work on: it counts as missing.
  if (the_db.load(0) != 0 || no_parameters()) return master_state::missing;
  if (const parameter *bad = bad_file_index()) {
    detail = bad_master_text(*bad);
    return master_state::invalid;
  }
  // A master that is not whole would put values at wrong places.
  detail = master_fault();
  return detail.empty() ? master_state::whole : master_state::not_whole;
}

void wire_engine(std::uint16_t word, int port, const std::string &device) {
  the_db.refresh_key_values();
  the_db.set_outgoing_word(word);
  the_eng.set_db(&the_db);
  the_eng.set_port(port);
  if (!device.empty()) the_eng.set_device(device);
}

bool no_parameters() {
  par_lst &all = the_db.master();
  all.first();
  return all.at_end();
}

int load_set_files(std::vector<int> &loaded, std::int16_t (&flags)[file_kinds + 1]) {
  loaded.clear();
  int result = 0;
  for (int kind = 1; kind <= file_kinds && result == 0; ++kind) {
    const bool found = platform::files::file_exists(the_db.file_name(kind));
    if (found) {
      result = the_db.load(kind);
      if (result == 0) loaded.push_back(kind);
    }
    if (flags[kind] != file_not_offered) flags[kind] = found ? file_selected : file_not_selected;
  }
  return result;
}
