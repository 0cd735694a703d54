// The commands without the screen when the radio's access end goes
// unacknowledged: after a normal end, after Ctrl-C, after a signal that
// came while a parameter was tried again, and at the identity read. The
// access end is sent until the radio takes it, up to three times; when it
// never does, the command says the radio may still be in programming
// mode, logs that, and exits with 1.
#include <signal.h>

#include <algorithm>

#include "tests/integration/fleet_run.h"

namespace {

int count_of(const std::vector<std::string> &requests, const std::string &word) {
  return static_cast<int>(std::count(requests.begin(), requests.end(), word));
}

// The access ends sent after the last access start.
int last_access_ends(const std::vector<std::string> &requests) {
  const auto start = std::find(requests.rbegin(), requests.rend(), "access start");
  return static_cast<int>(std::count(requests.rbegin(), start, std::string("access end")));
}

int fault_lines(const fleet_radio &r) {
  int n = 0;
  for (const std::string &l : r.log_lines()) n += l.rfind("# fault:", 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(batch_run, AnUnacknowledgedAccessEndIsTriedThreeTimesAndThenSaid) {
  const struct {
    const char *what;
    std::vector<std::string> faults;
    int signal;      // raised when the radio has ignored this many requests; 0 none
    int at_fault;
    int code;        // the exit code, when no signal ends the command
    int access_ends;
    const char *result;
  } cases[] = {
      // The identity read (access start, parameter 20, access end), then
      // file 1's write: the access start, the word, 12 parameters.
      {"normal end, lost twice", {"--skip", "17", "--no-ack", "2"}, 0, 0, 0, 3, "done"},
      {"normal end, lost three times", {"--skip", "17", "--no-ack", "3"}, 0, 0, 1, 3, "programming-mode"},
      // Ctrl-C while parameter 10 waits for its acknowledgement; the next
      // two faults are the access end's.
      {"Ctrl-C, lost twice", {"--skip", "5", "--no-ack", "3"}, SIGINT, 1, 2, 3, "stopped"},
      {"Ctrl-C, lost three times", {"--skip", "5", "--no-ack", "4"}, SIGINT, 1, 1, 3, "programming-mode"},
      // SIGTERM while parameter 10 is tried again.
      {"a signal during a retry, lost once", {"--skip", "5", "--no-ack", "3"}, SIGTERM, 2, 2, 2, "stopped"},
      {"a signal during a retry, lost three times", {"--skip", "5", "--no-ack", "5"}, SIGTERM, 2, 1, 3,
       "programming-mode"},
      // The identity read ends its own access; the write is not begun.
      {"identity read, lost three times", {"--skip", "2", "--no-ack", "3"}, 0, 0, 1, 3, "programming-mode"},
  };
  const std::string set = put_set();
  const std::string said_in_access = said(txt_in_access) + " " + said(txt_in_access_hint);
  EXPECT_EQ(said_in_access, "The radio may still be in programming mode: switch it off and on.");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(work / "service.log");
    radio &r = add_radio(2001, 21, 7, c.faults);
    if (c.signal)
      line.watch([&r, &c, sent = false]() mutable {
        if (!sent && fault_lines(r) >= c.at_fault) {
          sent = true;
          raise(c.signal);
        }
      });
    const bool identity = std::string(c.what).rfind("identity", 0) == 0;
    const quor_result q = quor({"--write", set, "--files", "1", "--port", r.link()});
    line.watch({});
    EXPECT_EQ(q.code, c.code) << q.err;
    EXPECT_EQ(q.signal, c.signal) << "a command stopped by a signal ends by it";
    const std::vector<std::string> sent = r.requests();
    EXPECT_EQ(last_access_ends(sent), c.access_ends) << q.err << testing::PrintToString(sent);
    EXPECT_EQ(sent.back(), "access end");
    EXPECT_EQ(has(q.err, said_in_access), std::string(c.result) == "programming-mode") << q.err;
    if (identity) {
      EXPECT_EQ(count_of(sent, "access start"), 1) << "the write is not begun";
    }
    const auto log = log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][col_result], c.result);
  }
}

}  // namespace

// A refusal is a refusal wherever it comes: the identity read that every
// command begins with, refused by the radio, ends the command with 3 and
// the log's `refused`, its access ended and nothing written.
TEST_F(batch_run, ARefusalAtTheIdentityReadIsARefusal) {
  for (const char *command : {"--write", "--read", "--compare"}) {
    SCOPED_TRACE(command);
    std::filesystem::remove(work / "service.log");
    radio &r = add_radio(2001, 21, 7, {"--refuse", "20=7"});
    const std::string set = std::string(command) == "--read" ? work / "fleet/new" : put_set();
    const quor_result q = quor({command, set, "--files", "1", "--port", r.link()});
    EXPECT_EQ(q.code, 3) << q.err;
    EXPECT_FALSE(has(q.err, said(txt_no_answer))) << q.err;
    EXPECT_EQ(r.requests(), (std::vector<std::string>{"access start", "read 20 4", "access end"}))
        << "refused once, not tried again; nothing after it";
    const auto log = log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][col_result], "refused");
  }
}
