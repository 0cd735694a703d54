// tran_driver: the files of a transfer in turn, and its record.
#include "engine/tran_driver.h"

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "params/tran_listener.h"

// Runs a transfer's files through the engine one at a time and gathers what happened in a report
// shared with the caller. Engine results come back through noted, which sets left_in_access but
// does not clear it, so a later operation that ends well cannot hide an earlier one. finish comes
// last, because it hands over the report as it stands by then.
int tran_driver::noted(int result) {
  if (result == rl_in_access) report_.left_in_access = true;
  return result;
}

bool tran_driver::ready(std::string &why) { return l_.record_ready(why); }

int tran_driver::run_one(tran_kind kind, int file, const file_options &o, int &code, int &go_on) {
  switch (kind) {
    case tran_kind::write: return eng_.write_radio(l_, file, o.only_changed, o.ask, code, go_on);
    case tran_kind::read: return eng_.read_radio(l_, file, o.ask, code, go_on, o.only);
    case tran_kind::compare: return eng_.compare_radio(l_, file, code, go_on);
    default: return rl_failed;
  }
}

tran_driver::files_result tran_driver::run_files(tran_kind kind, const std::vector<int> &files,
                                                 const file_options &o) {
  files_result out;
  par_db *db = eng_.db();
  if (o.count_differences && db) db->clear_differences();
  bool first = true;
  for (int j : files) {
    if (l_.stop_before_file(first)) {
      out.result = rl_stopped;
      break;
    }
    first = false;
    // Added before the file runs, so a file that fails is still listed; note_sent_word below finds
    // the file only through this list.
    if (o.note_files) report_.files.push_back(j);
    int code = 0, go_on = 1;
    l_.file_begins(kind, j);
    out.result = noted(run_one(kind, j, o, code, go_on));
    l_.file_ends(out.result);
    // The word is logged once it has reached the radio.
    if (kind == tran_kind::write && eng_.wrote_word() && db) note_sent_word(report_, db->outgoing_word());
    if (code == rl_refused) out.refused = true;
    if (kind == tran_kind::compare && code != 0) out.differs = true;
    if (!go_on) out.go_on = false;
    if (out.result != rl_done || !out.go_on) break;
  }
  // Also reached after an early break; the count was cleared once before the loop, not for each
  // file.
  if (o.count_differences && db) report_.differences = db->differences();
  return out;
}

int tran_driver::read_word(std::uint16_t &value) {
  l_.file_begins(tran_kind::word, 0);
  const int r = noted(eng_.read_radio_word(l_, value));
  l_.file_ends(r);
  // The engine gives 0 on failure, so this flag tells a failed read from a word that is really 0.
  report_.read_word = r == rl_done;
  report_.read = value;
  return r;
}

int tran_driver::read_history(radio_record rec[radio_history_count]) {
  l_.file_begins(tran_kind::history, 0);
  const int r = noted(eng_.read_history(l_, rec));
  l_.file_ends(r);
  return r;
}

bool tran_driver::finish(int outcome, std::string &why) {
  report_.outcome = outcome;
  report_.port = eng_.device();
  return l_.keep_record(report_, why);
}
