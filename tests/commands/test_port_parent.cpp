// The parent of several ports in the test's own process: fake children
// whose output, errors and channel lines come in pieces as scripted, with
// their ends and the stop signals, and what the parent makes of them: the
// board's lines, the summary lines, the worst outcome and the stop handed
// on to every port.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tests/support/stream_text.h"
#include "commands/batch_args.h"
#include "commands/json_out.h"
#include "commands/port_children.h"
#include "commands/port_parent.h"
#include "engine/tran_report.h"

namespace {

// One child as a test scripts it: the pieces each of its pipes gives, one
// a read, then how it ends.
struct script {
  std::vector<std::string> out, err, channel;
  int code = 0;
  int signal = 0;  // with code -1: the signal that ended it
  bool starts = true;
  // A stop signal handed on ends the child by it.
  bool stops_on_signal = false;
};

std::int64_t now_ms = 0;
std::int64_t test_clock() { return now_ms; }

class fake_children : public port_processes {
 public:
  explicit fake_children(std::vector<script> s) : scripts_(std::move(s)) {}

  int catch_signals() override { return wake_fd; }
  bool start(const std::vector<std::string> &words, platform::child_process &c, std::string &why) override {
    const int k = static_cast<int>(started.size());
    started.push_back(words);
    const script &s = scripts_.at(static_cast<std::size_t>(k));
    if (!s.starts) {
      why = "no more processes";
      return false;
    }
    c.pid = 1000 + k;
    c.out = 100 + 3 * k;
    c.err = c.out + 1;
    c.channel = c.out + 2;
    pending_[c.out].assign(s.out.begin(), s.out.end());
    pending_[c.err].assign(s.err.begin(), s.err.end());
    pending_[c.channel].assign(s.channel.begin(), s.channel.end());
    return true;
  }
  // Every pipe has a piece or its end at once; the wake descriptor only
  // once a signal came.
  void wait_input(const std::vector<int> &fds, int, std::vector<bool> &ready) override {
    ready.assign(fds.size(), false);
    for (std::size_t i = 0; i < fds.size(); ++i) ready[i] = fds[i] != wake_fd || signal_ != 0;
  }
  void read_input(int &fd, std::string &into) override {
    now_ms += 10;
    if (++reads == signal_after_reads) signal_ = SIGTERM;
    std::deque<std::string> &q = pending_[fd];
    if (q.empty()) {
      fd = -1;
      return;
    }
    into += q.front();
    q.pop_front();
  }
  void wait_end(int pid, int &code, int &signal) override {
    const script &s = scripts_.at(static_cast<std::size_t>(pid - 1000));
    const bool stopped = s.stops_on_signal && sent.count(pid) > 0;
    code = stopped ? -1 : s.code;
    signal = stopped ? sent[pid] : s.signal;
  }
  void send_signal(int pid, int sig) override { sent[pid] = sig; }
  int relayed_signal() override { return signal_; }

  static constexpr int wake_fd = 99;
  std::vector<std::vector<std::string>> started;
  std::map<int, int> sent;  // pid: the signal handed on
  int reads = 0;
  int signal_after_reads = -1;  // a stop signal comes with this read

 private:
  std::vector<script> scripts_;
  std::map<int, std::deque<std::string>> pending_;
  int signal_ = 0;
};

bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

// What a parent did with its fake children.
struct parent_run {
  int code = -1;
  std::string out, err;
};

parent_run run_parent(const std::vector<std::string> &words, const std::vector<std::string> &ports,
                      fake_children &children) {
  const batch_args a = parse_batch(words);
  std::FILE *out = std::tmpfile(), *err = std::tmpfile();
  parent_run r;
  if (!out || !err) return r;
  now_ms = 0;
  {
    port_parent parent(a, words, children, out, err, false, false, &test_clock);
    r.code = parent.run(ports);
  }
  r.out = stream_text(out);
  r.err = stream_text(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

const std::vector<std::string> two_ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};

TEST(PortParent, EachPortGetsItsWordsAndItsSummaryLine) {
  const std::vector<std::string> words = {"--write", "van", "--port", "/dev/ttyUSB*"};
  script done;
  // Lines come in pieces: a line is whole only at its end.
  done.channel = {"identity 20=12 1", "201\nfile 3 Writing AP1\ndone 2\n", "done 3\nend\nresult 0 -1\n"};
  done.out = {"a result\n"};
  script no_answer;
  no_answer.err = {"quor: The radio does not answer.\n"};
  no_answer.channel = {"result 1 -1\n"};
  no_answer.code = out_no_answer;
  fake_children children({done, no_answer});
  const parent_run r = run_parent(words, two_ports, children);
  ASSERT_EQ(children.started.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(children.started[i], port_words(words, two_ports[i], "van"));
  EXPECT_EQ(r.code, out_no_answer) << "the worst of the ports";
  const std::vector<port_end> ends = {[] {
                                        port_end e;
                                        e.code = 0;
                                        e.identity = "20=12 1201";
                                        return e;
                                      }(),
                                      [] {
                                        port_end e;
                                        e.code = out_no_answer;
                                        return e;
                                      }()};
  // The times are the fake clock's: the summary is checked without them.
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB0\tdone\t0\t-\t")) << r.out;
  EXPECT_TRUE(has(r.out, "\tvan\t20=12 1201\t-\t-\n")) << r.out;
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB1\tno-answer\t1\t-\t")) << r.out;
  EXPECT_TRUE(has(r.out, totals_line(ends) + "\n")) << r.out;
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB0\ta result\n")) << "a port's result line with its port: " << r.out;
  EXPECT_TRUE(has(r.err, "/dev/ttyUSB1")) << r.err;
  EXPECT_TRUE(has(r.err, "The radio does not answer.")) << r.err;
  EXPECT_TRUE(has(r.err, "Writing AP1")) << "the file's line on the board: " << r.err;
}

TEST(PortParent, APortThatFailsOrIsKilledCountsAsTheWorst) {
  const struct {
    const char *what;
    script child;
    const char *word;
    const char *said;
  } cases[] = {
      {"not started", [] { script s; s.starts = false; return s; }(), "failed", "no more processes"},
      {"killed", [] { script s; s.code = -1; s.signal = SIGKILL; return s; }(), "killed", "SIGKILL"},
      {"refused", [] { script s; s.code = out_refused; return s; }(), "refused", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    script done;
    done.channel = {"result 0 -1\n"};
    fake_children children({done, c.child});
    const parent_run r = run_parent({"--service-id", "--port", "/dev/ttyUSB*"}, two_ports, children);
    port_end e;
    e.code = c.child.starts ? c.child.code : out_failed;
    e.signal = c.child.signal;
    EXPECT_EQ(r.code, port_code(e));
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(has(r.out, std::string("/dev/ttyUSB1\t") + c.word + "\t")) << r.out;
    EXPECT_TRUE(has(r.out, "/dev/ttyUSB0\tdone\t0\t")) << "the other port goes on: " << r.out;
    EXPECT_TRUE(has(r.err, c.said)) << r.err;
  }
}

// A stop signal that reached the parent alone goes to every port still
// running, once; each stops by it and counts as stopped.
TEST(PortParent, AStopSignalIsHandedOnToEveryPortOnce) {
  script slow;
  slow.channel = {"file 10 Writing AP1\n", "done 1\n", "done 2\n", "done 3\n", "done 4\n"};
  slow.stops_on_signal = true;
  script ended;  // ends before the signal comes
  fake_children children({slow, slow, ended});
  // After the first round of reads, in which the third port's pipes
  // closed: it has ended before the signal comes.
  children.signal_after_reads = 12;
  const std::vector<std::string> ports = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"};
  const parent_run r = run_parent({"--write", "van", "--port", "/dev/ttyUSB*"}, ports, children);
  EXPECT_EQ(children.relayed_signal(), SIGTERM);
  EXPECT_EQ(children.sent, (std::map<int, int>{{1000, SIGTERM}, {1001, SIGTERM}}))
      << "the ports still running, each once";
  EXPECT_EQ(r.code, out_stopped);
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB0\tstopped\t2\t")) << r.out;
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB1\tstopped\t2\t")) << r.out;
  EXPECT_TRUE(has(r.out, "/dev/ttyUSB2\tdone\t0\t")) << r.out;
}

// With --json the parent gathers each port's document and lines and
// prints one document of all of them, a failed port with its reason.
TEST(PortParent, UnderJsonOneDocumentHoldsEveryPort) {
  script done;
  done.out = {"{\"command\":\"service-id\",\"service_id\":7}\n", "a line\n"};
  script failed;
  failed.err = {"quor: /dev/ttyUSB1: no such device\n"};
  failed.code = 1;
  fake_children children({done, failed});
  const parent_run r = run_parent({"--service-id", "--json", "--port", "/dev/ttyUSB*"}, two_ports, children);
  EXPECT_EQ(r.code, 1);
  const json_out::json doc = json_out::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(doc.is_object()) << r.out;
  EXPECT_EQ(doc["command"], "service-id");
  ASSERT_EQ(doc["ports"].size(), 2u);
  EXPECT_EQ(doc["ports"][0]["output"]["service_id"], 7);
  EXPECT_EQ(doc["ports"][0]["lines"], json_out::json::array({"a line"}));
  EXPECT_EQ(doc["ports"][0]["error"], nullptr);
  EXPECT_EQ(doc["ports"][1]["code"], 1);
  EXPECT_EQ(doc["ports"][1]["error"], "/dev/ttyUSB1: no such device");
}

}  // namespace
