// tran_eng: the transfer engine's step table, and the installation word
// that the write operations hand to the radio.
#include "link/tran_eng.h"

#include <cstdlib>

#include "params/par_db.h"
#include "platform/signals.h"

// the_eng is defined with the other global objects in shell/globals.cpp.

namespace {

constexpr int max_tries = 3;

// States whose step moves the parameters of one file.
bool is_file_state(int st) { return (st >= 6 && st <= 14) || (st >= 17 && st <= 19); }

// States after a successful access start and before its access end.
bool in_access(int st) { return st >= 3 && st <= 15; }

// A stopped operation still ends the access it started: a radio left in
// access mode is of no use until it is switched off.
void end_access(int st) {
  if (!in_access(st)) return;
  for (int t = 0; t < max_tries; ++t)
    if (the_rlink.mode_end() == rl_done) return;
}

}  // namespace

int tran_eng::write_radio(int file, bool only_changed, bool ask, int &refusal, int &go_on) {
  run_args a{op::write, file, only_changed, ask, &refusal, &go_on, nullptr, 0};
  return run(a);
}

int tran_eng::read_radio(int file, bool ask, int &refusal, int &go_on) {
  run_args a{op::read, file, false, ask, &refusal, &go_on, nullptr, 0};
  return run(a);
}

int tran_eng::compare_radio(int file, int &difference, int &go_on) {
  run_args a{op::compare, file, false, false, &difference, &go_on, nullptr, 0};
  return run(a);
}

int tran_eng::read_radio_word(std::uint16_t &value) {
  int dummy_code = 0, dummy_go = 1;
  run_args a{op::word, 0, false, false, &dummy_code, &dummy_go, nullptr, 0};
  int r = run(a);
  value = r == 0 ? db_->incoming_word() : 0;
  return r;
}

int tran_eng::read_history(radio_record rec[radio_history_count]) {
  int dummy_code = 0, dummy_go = 1;
  run_args a{op::history, 0, false, false, &dummy_code, &dummy_go, rec, 0};
  return run(a);
}

int tran_eng::run(run_args &a) {
  if (!db_) return rl_failed;
  // SIGTERM and SIGHUP stop the operation as Esc does; the program ends by
  // them once the port is closed.
  platform::stop_hold hold;
  if (a.kind == op::write) {
    db_->recompute_changed();
    db_->refresh_key_values();
  }
  int r = the_rlink.open_port(port_);
  if (r == 0) {
    int tries = 0;
    for (;;) {
      int st = the_rlink.get_state();
      if (platform::stop_signal()) {
        r = rl_stopped;
        end_access(st);
        break;
      }
      // A file step that fails ends the operation at once.
      if (is_file_state(st)) tries = max_tries;
      bool done = false;
      r = step(a, st, done);
      if (r == rl_stopped) {
        end_access(the_rlink.get_state());
        break;
      }
      tries = r == 0 ? 0 : tries + 1;
      if (r == 0 && done) break;
      if (tries >= max_tries) break;
    }
  }
  the_rlink.close_port();
  if (a.kind == op::read) db_->refresh_key_values();
  return r;
}

int tran_eng::file_step(run_args &a, int file_of_state, int next) {
  int r = 0;
  if (file_of_state == a.file) {
    switch (a.kind) {
      case op::write:
        r = db_->write_file_to_radio(a.file, a.only_changed, a.ask, *a.code, *a.go_on);
        break;
      case op::read: r = db_->read_file_from_radio(a.file, a.ask, *a.code, *a.go_on); break;
      case op::compare: r = db_->compare_file_with_radio(a.file, *a.code, *a.go_on); break;
      default: return rl_failed;  // no file steps in the word and history sequences
    }
  }
  if (r == 0) the_rlink.set_state(static_cast<std::int16_t>(next));
  return r;
}

int tran_eng::step(run_args &a, int st, bool &done) {
  qv_rlink &rl = the_rlink;
  const int f = a.file;
  const bool file_op = a.kind == op::write || a.kind == op::read || a.kind == op::compare;
  // Which files the access commands frame: writing also frames file 3.
  const bool access = !file_op || f <= 2 || f >= 6 || (a.kind == op::write && f == 3);
  auto then = [&rl](int r, int next) {
    if (r == 0) rl.set_state(static_cast<std::int16_t>(next));
    return r;
  };

  switch (st) {
    case 1: return then(rl.xfer_start(), 2);
    case 2: return access ? then(rl.mode_start(), 3) : then(0, 16);
    case 3: return then(0, a.kind == op::read || a.kind == op::compare ? 6 : 4);
    case 4:
      switch (a.kind) {
        case op::write: return then(rl.write_word(db_->outgoing_word()), 5);
        case op::word: {
          std::uint16_t v = 0;
          int r = rl.read_word(v);
          if (r == 0) db_->set_incoming_word(v);
          return then(r, 5);
        }
        case op::history:
          // A failed record is read again on the next try; the records
          // before it are kept.
          for (; a.next_record < radio_history_count; ++a.next_record) {
            int r = rl.read_record(static_cast<std::uint16_t>(radio_history_addr + a.next_record),
                                   a.rec[a.next_record]);
            if (r != 0) return r;
          }
          return then(0, 5);
        default: return rl_failed;
      }
    case 5:
      if (a.kind == op::compare) return rl_failed;
      return then(0, file_op ? 6 : 15);
    case 6: return file_step(a, 1, 7);
    case 7: return file_step(a, 2, 8);
    case 8:
      if (!file_op) return rl_failed;
      if (f >= 6 && f <= 11) return then(rl.select_bank(f, db_->key_value(f)), 9);
      return then(0, 9);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return file_step(a, st - 3, st + 1);
    case 15: return then(rl.mode_end(), 16);
    case 16: return then(0, file_op ? 17 : 20);
    case 17:
    case 18:
    case 19: return file_step(a, st - 14, st + 1);
    case 20: {
      int r = rl.xfer_end();
      done = r == 0;
      return r;
    }
    default: return rl_failed;
  }
}

bool parse_install_id(std::string_view text, std::uint16_t &word) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    if (v > 0xFFFF) return false;
  }
  word = static_cast<std::uint16_t>(v);
  return true;
}

bool install_id_from_env(std::uint16_t &word, std::string &message) {
  word = default_install_id;
  message.clear();
  const char *v = std::getenv("QUOR_INSTALL_ID");
  if (!v || !*v) return true;
  if (parse_install_id(v, word)) return true;
  word = default_install_id;
  message = "QUOR_INSTALL_ID must be a number from 0 to 65535 (decimal, or hexadecimal after 0x), not \"";
  // Shown on the terminal: control characters would reach it as commands.
  for (const char *c = v; *c; ++c) {
    auto u = static_cast<unsigned char>(*c);
    message += u >= 0x20 && u < 0x7F ? *c : '?';
  }
  message += "\"; using " + std::to_string(default_install_id) + ".";
  return false;
}
