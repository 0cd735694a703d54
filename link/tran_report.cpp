// The transfer reports and the difference count of the transfer question.
#include "link/tran_report.h"

#include "link/tran_eng.h"
#include "params/par_ask.h"

// Works out a transfer report's sent word and outcome code, and passes the finished report to the
// one registered receiver, if there is one.
tran_report_fn tran_reported = nullptr;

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
    case 0:
      if (refused) return out_refused;
      return differences > 0 ? out_differences : out_done;
    case 2: return out_stopped;
    case 3: return out_refused;
    default: return out_no_answer;
  }
}

void report_transfer(const tran_report &r) {
  if (tran_reported) tran_reported(r);
}

namespace {

par_question_fn counted_question = nullptr;
int differences_seen = 0;

bool counting_question(const parameter &p, const parameter *radio) {
  if (radio) ++differences_seen;
  return counted_question(p, radio);
}

}  // namespace

difference_count::difference_count() {
  counted_question = par_question;
  differences_seen = 0;
  par_question = &counting_question;
}

difference_count::~difference_count() { par_question = counted_question; }

int difference_count::count() const { return differences_seen; }
