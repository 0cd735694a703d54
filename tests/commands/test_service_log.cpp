// The service log: where it lives, what a line holds, that lines are only
// appended (one write each, even from several programs at once, with the
// header once), and the tail that --log prints.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/tran_report.h"
#include "platform/files.h"
#include "commands/service_log.h"
#include "tests/support/env_guard.h"
#include "platform/tab_fields.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_child.h"

namespace {

std::vector<std::string> lines_of(const std::string &path) {
  std::vector<std::string> lines;
  platform::files::read_lines(path, lines);
  return lines;
}

tran_report a_write() {
  tran_report r;
  r.kind = tran_kind::write;
  r.set = "/srv/fleet/van";
  r.files = {1, 6, 10};
  r.wrote_word = true;
  r.written = 4660;
  r.read_word = true;
  r.read = 17;
  r.outcome = out_done;
  r.differences = 0;
  r.identity = "20=12 345;24=12 2099;28=012345";
  return r;
}

TEST(ServiceLog, ItsPlaceFollowsQuorLogThenTheStateDirectory) {
  const struct {
    const char *quor_log, *xdg, *home;
    std::string path;
  } cases[] = {
      {"/var/log/radios.log", "/x/state", "/home/tech", "/var/log/radios.log"},
      {"", "/x/state", "/home/tech", "/x/state/quor/service.log"},
      {nullptr, nullptr, "/home/tech", "/home/tech/.local/state/quor/service.log"},
      {nullptr, "", "/home/tech", "/home/tech/.local/state/quor/service.log"},
      // A relative XDG_STATE_HOME is to be ignored.
      {nullptr, "state", "/home/tech", "/home/tech/.local/state/quor/service.log"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto &c : cases) {
    platform::environment env;
    env.log = c.quor_log ? c.quor_log : "";
    env.state_home = c.xdg ? c.xdg : "";
    env.user_home = c.home ? c.home : "";
    const service_log::place at = service_log::place::of(env);
    EXPECT_EQ(at.file, c.path);
    EXPECT_EQ(at.default_place, env.log.empty()) << c.path << ": only the default place is made on demand";
  }
}

TEST(ServiceLog, TimesAreLocalIso8601WithTheirOffset) {
  const struct {
    const char *tz;
    std::time_t t;
    const char *text;
  } cases[] = {
      {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
      {"EET-3", 86399, "1970-01-02T02:59:59+03:00"},
      {"NST+3:30", 0, "1969-12-31T20:30:00-03:30"},
  };
  for (const auto &c : cases) {
    env_guard env;
    env.set("TZ", c.tz);
    tzset();
    EXPECT_EQ(service_log::iso_time(c.t), c.text) << c.tz;
  }
}

TEST(ServiceLog, ALineHoldsEveryColumnTabSeparated) {
  EXPECT_EQ(tab_fields(service_log::header).size(), 12u);
  EXPECT_EQ(tab_fields(service_log::header)[8], "port") << "a new column goes at the end";
  EXPECT_EQ(tab_fields(service_log::header)[9], "identity") << "a new column goes at the end";
  EXPECT_EQ(tab_fields(service_log::header)[10], "identity_row") << "a new column goes at the end";
  EXPECT_EQ(tab_fields(service_log::header)[11], "label") << "a new column goes at the end";
  tran_report w = a_write();
  w.port = "/dev/ttyUSB3";
  EXPECT_EQ(service_log::line(w, "T"),
            "T\twrite\t/srv/fleet/van\tAP1,AP6,APA\t4660\t17\tdone\t0\t/dev/ttyUSB3\t20=12 345;24=12 2099;28=012345\t\t");

  tran_report word;
  word.kind = tran_kind::word;
  word.read_word = true;
  word.read = 65535;
  EXPECT_EQ(service_log::line(word, "T"), "T\tservice-id\t\t\t\t65535\tdone\t\t\t\t\t");

  // The identity table's row a write gave the radio, last.
  tran_report given = a_write();
  given.identity_row = "/srv/radios.csv:3";
  given.identity_label = "Van 3";
  const auto fields = tab_fields(service_log::line(given, "T"));
  EXPECT_EQ(fields[10], "/srv/radios.csv:3");
  EXPECT_EQ(fields.back(), "Van 3") << "and its label";

  const struct {
    tran_kind kind;
    int outcome;
    int differences;
    const char *kind_word, *outcome_word, *count;
  } cases[] = {
      {tran_kind::read, out_no_answer, -1, "read", "no-answer", ""},
      {tran_kind::compare, out_differences, 3, "compare", "differences", "3"},
      {tran_kind::write, out_stopped, -1, "write", "stopped", ""},
      {tran_kind::write, out_refused, -1, "write", "refused", ""},
      {tran_kind::history, out_failed, -1, "history", "failed", ""},
  };
  for (const auto &c : cases) {
    tran_report r;
    r.kind = c.kind;
    r.outcome = c.outcome;
    r.differences = c.differences;
    const auto f = tab_fields(service_log::line(r, "T"));
    ASSERT_EQ(f.size(), tab_fields(service_log::header).size());
    EXPECT_EQ(f[1], c.kind_word);
    EXPECT_EQ(f[6], c.outcome_word);
    EXPECT_EQ(f[7], c.count);
  }
}

TEST(ServiceLog, ASetNameCannotSplitTheLine) {
  tran_report r = a_write();
  r.set = "evil\tname\nwith lines\r";
  r.port = "/dev/odd\tport";
  const std::string line = service_log::line(r, "T");
  EXPECT_EQ(tab_fields(line).size(), tab_fields(service_log::header).size());
  EXPECT_EQ(tab_fields(line)[2], "evil?name?with lines?");
  EXPECT_EQ(tab_fields(line)[8], "/dev/odd?port");
}

TEST(ServiceLog, TheFirstLineIsTheHeaderAndLinesAreOnlyAppended) {
  temp_dir dir;
  const service_log::place at{dir / "service.log", false};
  std::string why;
  ASSERT_TRUE(service_log::append(at, a_write(), why)) << why;
  tran_report second = a_write();
  second.set = "/srv/fleet/car";
  ASSERT_TRUE(service_log::append(at, second, why)) << why;
  const auto lines = lines_of(dir / "service.log");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], service_log::header);
  EXPECT_EQ(tab_fields(lines[1])[2], "/srv/fleet/van");
  EXPECT_EQ(tab_fields(lines[2])[2], "/srv/fleet/car");
  EXPECT_EQ(dir.count(), 1) << "no temporary file is left behind";
  // A line's time is now, in ISO 8601 form.
  const std::string t = tab_fields(lines[1])[0];
  EXPECT_EQ(t.size(), 25u) << t;
  EXPECT_EQ(t[10], 'T') << t;
}

TEST(ServiceLog, TheDefaultPlaceIsMadePrivate) {
  temp_dir dir;
  platform::environment env;
  env.state_home = dir / "state";
  const service_log::place at = service_log::place::of(env);
  std::string why;
  ASSERT_TRUE(service_log::ready(at, why)) << why;
  EXPECT_EQ(lines_of(dir / "state/quor/service.log"), std::vector<std::string>{service_log::header});
  struct stat st;
  ASSERT_EQ(stat((dir / "state/quor").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ServiceLog, AFileThatCannotBeWrittenIsReportedWithItsName) {
  temp_dir dir;
  const service_log::place at{dir / "no-such-dir/service.log", false};
  std::string why;
  EXPECT_FALSE(service_log::ready(at, why));
  EXPECT_NE(why.find(dir / "no-such-dir/service.log"), std::string::npos) << why;
  EXPECT_FALSE(service_log::append(at, a_write(), why));
}

TEST(ServiceLog, ProgramsAppendingAtOnceNeverMixTheirLines) {
  temp_dir dir;
  const service_log::place at{dir / "service.log", false};
  constexpr int programs = 4, each = 50;
  std::vector<pid_t> kids;
  for (int k = 0; k < programs; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      tran_report r = a_write();
      r.set = "radio" + std::to_string(k);
      std::string why;
      for (int i = 0; i < each; ++i)
        if (!service_log::append(at, r, why)) _exit(1);
      _exit(0);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    const int st = wait_child(pid);
    EXPECT_TRUE(st >= 0 && WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  const auto lines = lines_of(dir / "service.log");
  ASSERT_EQ(lines.size(), 1u + programs * each);
  EXPECT_EQ(lines[0], service_log::header);
  int per[programs] = {};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = tab_fields(lines[i]);
    ASSERT_EQ(f.size(), tab_fields(service_log::header).size()) << lines[i];
    ASSERT_EQ(f[2].rfind("radio", 0), 0u) << lines[i];
    ++per[std::stoi(f[2].substr(5))];
  }
  for (int k = 0; k < programs; ++k) EXPECT_EQ(per[k], each);
}

TEST(ServiceLog, TheTailIsTheHeaderAndTheLastLines) {
  temp_dir dir;
  const service_log::place at{dir / "service.log", false};
  std::vector<std::string> out;
  std::string why;
  ASSERT_TRUE(service_log::tail(at, 5, out, why));
  EXPECT_TRUE(out.empty()) << "no log yet";

  std::string text = std::string(service_log::header) + "\n";
  std::vector<std::string> line(6);
  for (int i = 1; i <= 5; ++i) {
    line[i] = service_log::line(a_write(), "2026-12-30T10:15:0" + std::to_string(i) + "+02:00");
    text += line[i] + "\n";
  }
  dir.put("service.log", text);
  const struct {
    std::size_t n;
    std::vector<std::string> lines;
  } cases[] = {
      {2, {service_log::header, line[4], line[5]}},
      {0, {service_log::header}},
      {9, {service_log::header, line[1], line[2], line[3], line[4], line[5]}},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(service_log::tail(at, c.n, out, why));
    EXPECT_EQ(out, c.lines) << c.n;
  }
  // A log begun by hand, without the header: just its last lines.
  dir.put("service.log", "a\nb\nc\n");
  ASSERT_TRUE(service_log::tail(at, 2, out, why));
  EXPECT_EQ(out, (std::vector<std::string>{"b", "c"}));
}

// A line torn by a full disk: the next line starts on a line of its own,
// and the tail skips the torn one and counts it.
TEST(ServiceLog, ALineAfterATornOneStandsOnItsOwn) {
  temp_dir dir;
  const service_log::place at{dir / "service.log", false};
  const std::string whole = service_log::line(a_write(), "2026-12-30T10:15:00+02:00");
  dir.put("service.log", std::string(service_log::header) + "\n" + whole + "\n" + whole.substr(0, 4));
  std::string why;
  ASSERT_TRUE(service_log::append(at, a_write(), why)) << why;
  const auto lines = lines_of(dir / "service.log");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "2026") << "the torn line keeps to itself";
  EXPECT_EQ(tab_fields(lines[3]).size(), tab_fields(service_log::header).size()) << lines[3];
  std::vector<std::string> out;
  std::size_t torn = 9;
  ASSERT_TRUE(service_log::tail(at, 10, out, why, {}, &torn));
  EXPECT_EQ(out, (std::vector<std::string>{service_log::header, whole, lines[3]}));
  EXPECT_EQ(torn, 1u);
  // Lines cut anywhere are torn; whole ones of any time zone are not.
  const std::size_t columns = tab_fields(service_log::header).size();
  for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(25), whole.size() - 30})
    EXPECT_FALSE(service_log::whole_line(whole.substr(0, cut), columns)) << cut;
  EXPECT_FALSE(service_log::whole_line("2022027-01-02T10:15:00+02:00" + whole.substr(25), columns));
  EXPECT_TRUE(service_log::whole_line("2026-06-01T01:00:00-05:30" + whole.substr(25), columns));
  EXPECT_TRUE(service_log::whole_line(lines[3], columns)) << lines[3];
}

// The tail is read from the end of the log, as far back as its lines go:
// on logs far longer than what is read at first, with each kind of line
// end, it is what the whole log read line by line ends with; and with a
// test of whole lines, only the lines it takes count.
TEST(ServiceLog, TheTailOfALongLogIsItsLastLinesWhateverTheLineEnds) {
  temp_dir dir;
  const service_log::place at{dir / "service.log", false};
  const auto whole = [](std::string_view l) { return l.find("torn") == std::string_view::npos; };
  for (const char *end : {"\n", "\r\n", "\r"})
    for (bool headed : {true, false}) {
      // About 300 kB: several times what the tail reads first.
      std::string text = headed ? std::string(service_log::header) + end : "";
      for (int i = 0; i < 6000; ++i)
        text += (i % 7 == 3 ? "torn " : "line ") + std::to_string(i) + std::string(40, '.') + end;
      dir.put("service.log", text);
      std::vector<std::string> all = lines_of(dir / "service.log"), kept;
      if (headed) all.erase(all.begin());
      for (const std::string &l : all)
        if (whole(l)) kept.push_back(l);
      for (std::size_t n : {0u, 1u, 20u, 1500u, 5999u, 6000u, 9000u})
        for (bool filtered : {false, true}) {
          const std::vector<std::string> &from = filtered ? kept : all;
          std::vector<std::string> want;
          if (headed) want.push_back(service_log::header);
          want.insert(want.end(), from.end() - static_cast<std::ptrdiff_t>(std::min(n, from.size())), from.end());
          std::vector<std::string> out;
          std::string why;
          ASSERT_TRUE(filtered ? service_log::tail(at, n, out, why, whole) : service_log::tail(at, n, out, why));
          EXPECT_EQ(out, want) << "line end " << (end[0] == '\r' ? end[1] ? "CR LF" : "CR" : "LF") << ", header "
                               << headed << ", n " << n << ", filtered " << filtered;
        }
    }
}

// The screen's keeper of records writes to the place it was handed.
TEST(ServiceLog, AKeeperKeepsALineForEveryReportedTransferAtItsPlace) {
  temp_dir dir;
  platform::environment e;
  e.log = dir / "service.log";
  std::string why;
  tran_listener no_record;
  no_record.keep_record(a_write(), why);
  EXPECT_FALSE(dir.has("service.log")) << "nothing is kept without a keeper";
  service_log::record_keeper keeper(service_log::place::of(e));
  EXPECT_TRUE(keeper.ready(why)) << why;
  EXPECT_TRUE(keeper.keep(a_write(), why)) << why;
  const auto lines = lines_of(dir / "service.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(tab_fields(lines[1])[1], "write");
}

}  // namespace
