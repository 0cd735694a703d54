// Transfer reports: the outcome of a transfer, the word a write sends, and
// their receiver.
#include <gtest/gtest.h>

#include "radio/qv_rlink.h"
#include "engine/tran_driver.h"
#include "engine/tran_eng.h"
#include "engine/tran_report.h"
#include "params/tran_listener.h"

namespace {

// The refused flag overrides a finished transfer, even with 3 differences counted. Without it,
// only a positive count gives out_differences: both -1 and 0 end as out_done. A stopped transfer
// stays out_stopped although 5 differences were found.
TEST(TranReport, TheOutcomeOfATransfer) {
  const struct {
    int result;
    bool refused;
    int differences;
    int outcome;
  } cases[] = {
      {rl_done, false, -1, out_done},       {rl_done, false, 0, out_done},
      {rl_done, false, 2, out_differences}, {rl_done, true, -1, out_refused},
      {rl_done, true, 3, out_refused},      {rl_failed, false, -1, out_no_answer},
      {rl_stopped, false, 5, out_stopped},  {rl_refused, false, -1, out_refused},
  };
  for (const auto &c : cases)
    EXPECT_EQ(outcome_of(c.result, c.refused, c.differences), c.outcome)
        << c.result << " " << c.refused << " " << c.differences;
}

// One file outside 4 and 5 is enough for a write to note the word, as {3} shows; an empty list
// notes none, and neither does a read or a compare.
TEST(TranReport, AWriteSendsTheWordUnlessOnlyFilesFourAndFiveAreWritten) {
  const struct {
    tran_kind kind;
    std::vector<int> files;
    bool sent;
  } cases[] = {
      {tran_kind::write, {1, 6}, true}, {tran_kind::write, {3}, true}, {tran_kind::write, {4, 5}, false},
      {tran_kind::write, {}, false},    {tran_kind::read, {1}, false}, {tran_kind::compare, {2}, false},
  };
  // Each case gets a fresh report, so a 4660 noted by an earlier case cannot upset the check for
  // 0.
  for (const auto &c : cases) {
    tran_report r;
    r.kind = c.kind;
    r.files = c.files;
    note_sent_word(r, 4660);
    EXPECT_EQ(r.wrote_word, c.sent) << r.files.size();
    EXPECT_EQ(r.written, c.sent ? 4660 : 0);
  }
}

TEST(TranReport, NothingIsReportedWithoutAReceiver) {
  tran_eng eng;
  tran_report r;
  std::string why;
  tran_listener silent;
  EXPECT_TRUE(tran_driver(eng, silent, r).finish(out_done, why));  // no receiver: nothing happens
  struct keeper : tran_listener {
    int got = -1;
    bool keep_record(const tran_report &k, std::string &) override {
      got = k.outcome;
      return true;
    }
  } receiver;
  // The test never sets r.outcome itself, so finish must put out_stopped into the report before it
  // calls keep_record.
  EXPECT_TRUE(tran_driver(eng, receiver, r).finish(out_stopped, why));
  EXPECT_EQ(receiver.got, out_stopped);
}

}  // namespace
