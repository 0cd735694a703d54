// tran_eng: the transfer engine's step table, and the installation word
// that the write operations hand to the radio.
#include "engine/tran_eng.h"

#include "params/par_db.h"
#include "params/tran_listener.h"
#include "platform/signals.h"

tran_eng the_eng;

namespace {

constexpr int max_tries = 3;

// A step's result; on success the radio link moves on to state `next`.
int step_to(int r, xfer_state next) {
  if (r == rl_done) the_rlink.set_state(next);
  return r;
}

// An operation that ends early for any reason -- a failure, a refusal, a
// stop -- still ends the access it started: a radio left in access mode is
// of no use until it is switched off. The access end is tried as every
// step is, three times with the usual time-outs, as long as the radio
// answered anything in the operation; a line that never answered gets it
// once, so that a dead line costs one time-out, not three. On a device
// that is gone nothing can be sent and nothing is waited for. An access
// start that went out unanswered counts: the radio may have taken it and
// lost only its answer. `tries_done` are the tries the access end has
// had already (its own step failing in the operation's loop).
void end_access(int tries_done) {
  if (!the_rlink.access_sent()) return;
  // The stop has been taken: the access end is waited for as any exchange.
  the_rlink.take_stop();
  const int tries = the_rlink.answered() ? max_tries : 1;
  for (int k = tries_done; k < tries && the_rlink.access_sent(); ++k) the_rlink.mode_end();
}

// The link's listener of a transfer: the line's activity goes to the
// transfer's listener, and Esc ends a wait for the radio too, not only the
// walk over a file; SIGTERM or SIGHUP stop it as the listener's stop does.
class transfer_link_listener final : public link_listener {
 public:
  explicit transfer_link_listener(tran_listener &l) : l_(l) {}
  void line_busy() override { l_.line_busy(); }
  bool stop_asked() override { return platform::stop_signal() || l_.stop_asked(); }

 private:
  tran_listener &l_;
};

}  // namespace

int tran_eng::write_radio(tran_listener &l, int file, bool only_changed, bool ask, int &refusal, int &go_on) {
  run_args a{op::write, file, only_changed, ask, &refusal, &go_on, nullptr, 0, nullptr, &l};
  return run(a);
}

int tran_eng::read_radio(tran_listener &l, int file, bool ask, int &refusal, int &go_on,
                         const std::function<bool(const parameter &)> &only) {
  run_args a{op::read, file, false, ask, &refusal, &go_on, nullptr, 0, &only, &l};
  return run(a);
}

int tran_eng::compare_radio(tran_listener &l, int file, int &difference, int &go_on) {
  run_args a{op::compare, file, false, false, &difference, &go_on, nullptr, 0, nullptr, &l};
  return run(a);
}

int tran_eng::read_radio_word(tran_listener &l, std::uint16_t &value) {
  int dummy_code = 0, dummy_go = 1;
  run_args a{op::word, 0, false, false, &dummy_code, &dummy_go, nullptr, 0, nullptr, &l};
  int r = run(a);
  value = r == rl_done ? db_->incoming_word() : 0;
  return r;
}

int tran_eng::read_history(tran_listener &l, radio_record rec[radio_history_count]) {
  int dummy_code = 0, dummy_go = 1;
  run_args a{op::history, 0, false, false, &dummy_code, &dummy_go, rec, 0, nullptr, &l};
  return run(a);
}

int tran_eng::run(run_args &a) {
  wrote_word_ = false;
  if (!db_) return rl_failed;
  // SIGTERM and SIGHUP stop the operation as Esc does; the program ends by
  // them once the port is closed.
  platform::stop_hold hold;
  if (a.kind == op::write) {
    db_->recompute_changed();
    db_->refresh_key_values();
  }
  transfer_link_listener on_link(*a.listener);
  int r = the_rlink.open_device(device(), on_link);
  if (r == rl_done) {
    int tries = 0;
    xfer_state st_of_end = xs_idle;  // the state the loop ended in
    for (;;) {
      const auto st = static_cast<xfer_state>(the_rlink.get_state());
      st_of_end = st;
      if (platform::stop_signal()) {
        r = rl_stopped;
        break;
      }
      // A file step that fails ends the operation at once; the bank
      // selector is tried three times like the other steps.
      if (is_file_state(st)) tries = max_tries;
      bool done = false;
      r = step(a, st, done);
      if (r == rl_stopped) break;
      tries = r == rl_done ? 0 : tries + 1;
      if (r == rl_done && done) break;
      if (tries >= max_tries) break;
    }
    // A stop inside a parameter's exchange may reach here as its failure.
    if (the_rlink.stopped()) r = rl_stopped;
    // The access end's own step that failed has had its tries; one cut
    // short by a stop has not.
    if (r != rl_done) end_access(st_of_end == xs_access_end && r != rl_stopped ? tries : 0);
    // The operation's own result is reported, unless the radio may be left
    // in its access mode: that is what the user must know first.
    if (r != rl_done && the_rlink.access_sent() && the_rlink.answered()) r = rl_in_access;
  }
  the_rlink.close_port();
  if (a.kind == op::read) db_->refresh_key_values();
  return r;
}

int tran_eng::file_step(run_args &a, int file_of_state, xfer_state next) {
  int r = rl_done;
  if (file_of_state == a.file) {
    switch (a.kind) {
      case op::write:
        r = db_->write_file_to_radio(*a.listener, a.file, a.only_changed, a.ask, *a.code, *a.go_on);
        break;
      case op::read:
        r = db_->read_file_from_radio(*a.listener, a.file, a.ask, *a.code, *a.go_on,
                                      a.only ? *a.only : par_db::par_filter{});
        break;
      case op::compare: r = db_->compare_file_with_radio(*a.listener, a.file, *a.code, *a.go_on); break;
      default: return rl_failed;  // no file steps in the word and history sequences
    }
  }
  return step_to(r, next);
}

bool tran_eng::file_op(op kind) { return kind == op::write || kind == op::read || kind == op::compare; }

bool tran_eng::frames_access(const run_args &a) {
  return !file_op(a.kind) || file_in_access(a.file, a.kind == op::write);
}

int tran_eng::word_step(run_args &a) {
  switch (a.kind) {
    case op::write: {
      const int r = the_rlink.write_word(db_->outgoing_word());
      if (r == rl_done) wrote_word_ = true;
      return step_to(r, xs_word_done);
    }
    case op::word: {
      std::uint16_t v = 0;
      const int r = the_rlink.read_word(v);
      if (r == rl_done) db_->set_incoming_word(v);
      return step_to(r, xs_word_done);
    }
    case op::history: return history_step(a);
    default: return rl_failed;
  }
}

int tran_eng::history_step(run_args &a) {
  // A failed record is read again on the next try; the records before it
  // are kept.
  for (; a.next_record < radio_history_count; ++a.next_record) {
    const int r = the_rlink.read_record(static_cast<std::uint16_t>(radio_history_addr + a.next_record),
                                        a.rec[a.next_record]);
    if (r != rl_done) return r;
  }
  return step_to(rl_done, xs_word_done);
}

int tran_eng::bank_step(const run_args &a) {
  if (!file_op(a.kind)) return rl_failed;
  const int f = a.file;
  if (f >= 6 && f <= 11) return step_to(the_rlink.select_bank(f, db_->key_value(f)), xs_file6);
  return step_to(rl_done, xs_file6);
}

int tran_eng::step(run_args &a, xfer_state st, bool &done) {
  qv_rlink &rl = the_rlink;
  const bool files = file_op(a.kind);
  switch (st) {
    case xs_opened: return step_to(rl.xfer_start(), xs_started);
    case xs_started:
      return frames_access(a) ? step_to(rl.mode_start(), xs_access) : step_to(rl_done, xs_access_ended);
    case xs_access: return step_to(rl_done, a.kind == op::read || a.kind == op::compare ? xs_file1 : xs_word);
    case xs_word: return word_step(a);
    case xs_word_done:
      if (a.kind == op::compare) return rl_failed;
      return step_to(rl_done, files ? xs_file1 : xs_access_end);
    case xs_file1: return file_step(a, 1, xs_file2);
    case xs_file2: return file_step(a, 2, xs_bank);
    case xs_bank: return bank_step(a);
    case xs_file6:
    case xs_file7:
    case xs_file8:
    case xs_file9:
    case xs_file10:
    case xs_file11: return file_step(a, 6 + (st - xs_file6), static_cast<xfer_state>(st + 1));
    case xs_access_end: return step_to(rl.mode_end(), xs_access_ended);
    case xs_access_ended: return step_to(rl_done, files ? xs_file3 : xs_end);
    case xs_file3:
    case xs_file4:
    case xs_file5: return file_step(a, 3 + (st - xs_file3), static_cast<xfer_state>(st + 1));
    case xs_end: {
      const int r = rl.xfer_end();
      done = r == rl_done;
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
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    if (v > 0xFFFF) return false;
  }
  word = static_cast<std::uint16_t>(v);
  return true;
}

bool install_id_from_env(const std::string &value, std::uint16_t &word, std::string &message) {
  word = default_install_id;
  message.clear();
  if (value.empty()) return true;
  if (parse_install_id(value, word)) return true;
  word = default_install_id;
  message = "QUOR_INSTALL_ID must be a number from 0 to 65535 (decimal, or hexadecimal after 0x), not \"";
  // Shown on the terminal: control characters would reach it as commands.
  for (const char c : value) {
    auto u = static_cast<unsigned char>(c);
    message += u >= 0x20 && u < 0x7F ? c : '?';
  }
  message += "\"; using " + std::to_string(default_install_id) + ".";
  return false;
}
