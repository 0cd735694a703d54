// The transfer reports.
#include "engine/tran_report.h"

#include "radio/qv_rlink.h"
#include "engine/tran_eng.h"

// Turns a transfer's results into report entries and an exit code; the report's file list must be
// filled before the word is noted.
void note_sent_word(tran_report &r, std::uint16_t word) {
  if (r.kind != tran_kind::write) return;
  for (int f : r.files)
    if (f >= 1 && f <= 11 && file_in_access(f, true)) {
      r.wrote_word = true;
      r.written = word;
      return;
    }
}

int outcome_of(int result, bool refused, int differences) {
  switch (result) {
    case rl_done:
      // A refusal outranks differences: refused with 3 differences gives out_refused. Without one,
      // -1 and 0 both give out_done.
      if (refused) return out_refused;
      return differences > 0 ? out_differences : out_done;
    case rl_stopped: return out_stopped;
    case rl_refused: return out_refused;
    case rl_in_access: return out_no_answer;
    default: return out_no_answer;
  }
}
