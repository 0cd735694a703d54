// Whole-file transfers against the simulated radio, on virtual time, while
// the line misbehaves: every fault radiosim can inject, on a write, a read
// and a comparison of a parameter file. Each operation ends with the result
// the transfer engine owes it, within the time-outs, the link answers the
// next operation at once, what the radio or the database ends up holding is
// right, and no file on disk changes. Then damaged set files written into
// the radio, and the signals that end the program in the middle of a write
// (against radiosim on its own time).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "engine/tran_eng.h"
#include "tests/support/poll_listener.h"
#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/signals.h"
#include "tests/support/sim_child.h"
#include "tests/support/radio_log.h"
#include "tests/support/virtual_radio.h"
#include "tests/support/wait_child.h"

namespace {

// The set under test: file 1 (radio settings and codes kept in memory, with
// the access commands around it) and file 3 (short codes: code texts and
// digit strings, written after the access end), the values of these
// parameters different from the master's.
const char set_ap1[] =
    "> 6 100  1   210   480\n"
    "> 7 104  5   102     1\n"
    "> 4 110  1  12  345\n"
    "> 4 114  1  13  113\n"
    ">13 118  1 004711\n"
    ">17 400  1 \"0800999888\"\n"
    ">17 421  1 \"110\"\n"
    ">17 442  1 \"*22#\"\n"
    ">18 300  1 \"DISPATCH SOUTH\"\n"
    ">18 324  1 \"NIGHT SHIFT\"\n"
    ">14 500  1   100    12  2005   200\n"
    ">14 508  1   101    12  2006   201\n"
    ">14 516  1   102    12  2007   202\n";
const char set_ap3[] =
    ">10   1  1 \"DEPOT\" \"2011\"\n"
    ">10   2  1 \"GARAGE\" \"2003\"\n"
    ">10   3  1 \"HEAD OFFICE\" \"0912345000\"\n"
    ">10   4  9 \"\" \"112\"\n"
    ">10   5  1 \"NIGHT DESK\" \"2098#\"\n";

// The radio's security code (read only, never written): the master's, as
// the radio keeps it at 900 (the code 12345 most significant first, the
// first and the second byte, one byte not used).
const std::vector<std::string> security_code = {"--mem", "900=00003039010500"};

enum class op { write, read, compare };
const op all_ops[] = {op::write, op::read, op::compare};

const char *op_name(op o) { return o == op::write ? "write" : o == op::read ? "read" : "compare"; }

struct fault_case {
  const char *name;
  int file;
  std::vector<std::string> sim;  // radiosim's fault options
  int result[3];                 // of the write, the read and the comparison
  int code[3];                   // refusal code (write, read), difference code (compare)
  bool holds_set;                // afterwards the radio (write) or database (read) holds the set
  bool answers = true;           // the radio answers once the fault has passed
};

void PrintTo(const fault_case &c, std::ostream *os) { *os << c.name << ", file " << c.file; }

// Every file and its contents, to prove that none changed.
std::map<std::string, std::string> snapshot(const temp_dir &dir) {
  std::map<std::string, std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(dir.path()))
    if (e.is_regular_file()) files[e.path().filename().string()] = dir.get(e.path().filename().string());
  return files;
}

// The database's values of file j as a set file writes them.
std::string file_text(par_db &db, const temp_dir &dir, int j) {
  const std::string keep = db.set_base();
  db.set_set_base(dir / "OUT");
  EXPECT_EQ(db.save(j, false), 0);
  db.set_set_base(keep);
  return dir.get(std::string("OUT.") + par_db::extension(j));
}

int questions = 0;
bool count_question(const parameter &, const parameter *) {
  ++questions;
  return true;
}

int no_key() { return -1; }

void put_set(const temp_dir &d) {
  std::string master;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", master));
  d.put("QUOR_PAR.AP0", master);
  d.put("SET.AP1", set_ap1);
  d.put("SET.AP3", set_ap3);
}

// The master file, and with `with_set` the set's two files over it.
void open_set(par_db &db, const temp_dir &d, bool with_set) {
  db.set_master_base(d / "QUOR_PAR");
  db.set_set_base(d / "SET");
  ASSERT_EQ(db.load(0), 0);
  if (with_set) {
    ASSERT_EQ(db.load(1), 0);
    ASSERT_EQ(db.load(3), 0);
  }
  test_listener.key_poll = &no_key;
}

int run(tran_eng &eng, par_db &db, op what, int file, int &code) {
  eng.set_db(&db);
  eng.set_port(0);
  int go_on = 1;
  code = 0;
  switch (what) {
    case op::write: return eng.write_radio(test_listener, file, false, false, code, go_on);
    case op::read: return eng.read_radio(test_listener, file, false, code, go_on);
    case op::compare: return eng.compare_radio(test_listener, file, code, go_on);
  }
  return -1;
}

// A radiosim state in which file j holds the set's values: made by writing
// the file into a radiosim that keeps its state.
std::string filled_radio(int j) {
  static std::map<int, std::string> made;
  if (made.count(j)) return made[j];
  temp_dir d, s;
  put_set(d);
  par_db db;
  open_set(db, d, true);
  tran_eng eng;
  {
    std::vector<std::string> args = {"--state", s / "radio.state"};
    args.insert(args.end(), security_code.begin(), security_code.end());
    virtual_radio sim(s, args);
    int refusal = 0;
    EXPECT_EQ(run(eng, db, op::write, j, refusal), 0) << "the radio for the tests cannot be filled";
  }
  return made[j] = s.get("radio.state");
}

// One operation on the faulty line, with every check.
void run_one(const fault_case &c, op what, const std::string &radio) {
  SCOPED_TRACE(std::string(c.name) + ", " + op_name(what) + " of file " + std::to_string(c.file));
  const int k = static_cast<int>(what);
  temp_dir dir;      // the set and the master: nothing here may change
  temp_dir scratch;  // radiosim's files and the files the checks write
  put_set(dir);
  questions = 0;
  test_listener.question = &count_question;

  par_db set_db;
  open_set(set_db, dir, true);
  const std::string want = file_text(set_db, scratch, c.file);

  // A write sends the set to a blank radio; a read takes it from a radio
  // that holds it into a database that holds the master values; a
  // comparison holds the set on both sides.
  par_db db;
  open_set(db, dir, what != op::read);
  if (what == op::read) {
    ASSERT_NE(file_text(db, scratch, c.file), want) << "the read would prove nothing";
  }
  std::vector<std::string> args = c.sim;
  args.insert(args.end(), security_code.begin(), security_code.end());
  if (what != op::write) {
    scratch.put("radio.state", radio);
    args.insert(args.begin(), {"--state", scratch / "radio.state"});
  }
  virtual_radio sim(scratch, args);
  const auto files_before = snapshot(dir);

  tran_eng eng;
  int code = -1;
  const std::int64_t t0 = sim.now_ms();
  EXPECT_EQ(run(eng, db, what, c.file, code), c.result[k]);
  if (!c.answers) {
    // The transfer start, then the access start tried three times and the
    // one access end that follows an access start gone out, each ending
    // three seconds after its request (and the frame the line was in the
    // middle of): never a hang.
    EXPECT_LE(sim.now_ms() - t0, 1500 + 4 * (10 + 3000 + 150));
  }
  EXPECT_EQ(code, c.code[k]);
  if (what == op::compare) {
    EXPECT_EQ(questions, c.code[k] == 0 ? 0 : 1);
  }
  EXPECT_EQ(snapshot(dir), files_before) << "a file on disk changed";
  if (c.result[k] == 0) {
    EXPECT_EQ(the_rlink.get_state(), 1) << "a finished operation leaves state 1";
  } else {
    // The port is free again and the next operation is answered (or, from
    // a radio that never answers, fails in its time too).
    std::uint16_t word = 0;
    EXPECT_EQ(eng.read_radio_word(test_listener, word), c.answers ? 0 : 1) << "the next operation";
  }

  if (what == op::write) {
    EXPECT_EQ(file_text(db, scratch, c.file), want) << "the write changed the database";
    if (c.holds_set) {
      par_db back;
      open_set(back, dir, false);
      int refusal = -1;
      ASSERT_EQ(run(eng, back, op::read, c.file, refusal), 0);
      EXPECT_EQ(file_text(back, scratch, c.file), want) << "the radio does not hold the set";
    }
  } else if (what == op::read && c.holds_set) {
    EXPECT_EQ(file_text(db, scratch, c.file), want) << "the read did not bring the radio's values";
  } else if (what == op::compare) {
    EXPECT_EQ(file_text(db, scratch, c.file), want) << "the comparison changed the database";
  }
}

class faults : public ::testing::TestWithParam<fault_case> {};

TEST_P(faults, on_a_write_a_read_and_a_comparison) {
  const fault_case &c = GetParam();
  for (op what : all_ops) {
    // The write starts on a blank radio; the read and the comparison on one
    // that holds the set.
    const std::string radio = what == op::write ? "" : filled_radio(c.file);
    ASSERT_TRUE(what == op::write || !radio.empty());
    run_one(c, what, radio);
  }
}

// Requests of a file-1 write: access start, the word at 600, the file's
// parameters, access end; of a read or comparison: access start, the
// parameters, access end. --skip 3 puts a fault on a parameter; without it
// the fault meets the access start. In file 1, 110 is a call number and 118
// a selective-call number; a refused read of either is a refusal.
const fault_case cases[] = {
    {"a clean line", 1, {}, {0, 0, 0}, {0, 0, 0}, true},
    {"one missing acknowledgement", 1, {"--skip", "3", "--no-ack", "1"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a parameter never acknowledged", 1, {"--skip", "3", "--no-ack", "3"}, {1, 1, 1}, {0, 0, 0}, false},
    {"an access start never acknowledged", 1, {"--no-ack", "3"}, {1, 1, 1}, {0, 0, 0}, false},
    {"one missing reply", 1, {"--skip", "3", "--no-reply", "1"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a parameter never answered", 1, {"--skip", "3", "--no-reply", "3"}, {1, 1, 1}, {0, 0, 0}, false},
    {"a refused selective-call number", 1, {"--refuse", "118=7"}, {0, 0, 0}, {3, 3, 3}, false},
    {"a refused call number", 1, {"--refuse", "110=9"}, {0, 0, 0}, {3, 3, 3}, false},
    {"repeated replies", 1, {"--skip", "3", "--repeat", "4"}, {0, 0, 0}, {0, 0, 0}, true},
    {"bad checksums", 1, {"--skip", "3", "--bad-sum", "4"}, {0, 0, 0}, {0, 0, 0}, true},
    {"stray bytes", 1, {"--skip", "3", "--stray", "ff30"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a stall inside a reply", 1, {"--skip", "3", "--stall", "400"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a reply to another address", 1, {"--skip", "3", "--reply-dest", "0x31"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a reply with another command", 1, {"--skip", "3", "--reply-cmd", "0x41"}, {0, 0, 0}, {0, 0, 0}, true},
    {"a reply with a wrong status", 1, {"--skip", "3", "--reply-data", "02"}, {0, 0, 0}, {0, 0, 0}, true},
    // A line that never goes quiet: the wrong device on the port.
    {"GPS sentences and no radio",
     1,
     {"--gps", "70", "--no-ack", "1000000"},
     {1, 1, 1},
     {0, 0, 0},
     false,
     false},
    {"random bytes and no radio",
     1,
     {"--noise", "960", "--no-ack", "1000000"},
     {1, 1, 1},
     {0, 0, 0},
     false,
     false},
    // The code texts and digit strings of file 3.
    {"a clean line", 3, {}, {0, 0, 0}, {0, 0, 0}, true},
    {"one missing acknowledgement", 3, {"--skip", "3", "--no-ack", "1"}, {0, 0, 0}, {0, 0, 0}, true},
    // A reply sent again arrives from another handler than the request's
    // (short codes alternate between code texts and digit strings): it must
    // not be taken for the answer.
    {"a reply of another handler sent again",
     3,
     {"--skip", "2", "--repeat", "1"},
     {0, 0, 0},
     {0, 0, 0},
     true},
};

std::string case_name(const ::testing::TestParamInfo<fault_case> &info) {
  std::string n;
  for (const char *p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n + "_file" + std::to_string(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(radiosim, faults, ::testing::ValuesIn(cases), case_name);

// Damaged set files, loaded and written into the radio: the lines that can
// be used are, the others are counted and leave the master's values, so the
// radio gets what the whole lines of the file say and nothing made up.
// A master of our own: file 2 holds two bytes and a word.
const char damage_master[] =
    "> 1  0  1  2 100 300  1   0   5   0 255\n"
    "> 1  0  1  2 101 300  1   0   6   0 255\n"
    "> 3  0  1  2 102 302  1   0  1000     0 65535\n";

struct damage_case {
  const char *name;
  std::string ap2;
  int unused;                       // lines the load could not use
  std::vector<std::string> writes;  // the parameters the radio is sent
};

void PrintTo(const damage_case &c, std::ostream *os) { *os << c.name; }

std::string noise() {
  std::string b;
  for (int i = 0; i < 1500; ++i)
    b += static_cast<char>((i * 167 + 11) % 256 == '>' ? '?' : (i * 167 + 11) % 256);
  return b + "\n";
}

const char with_nul[] = "> 1 100  1   9 \n> 1 101  1  1\0 0\n> 3 102  1  2000 \n";

const std::vector<std::string> master_writes = {"write 100 05", "write 101 06", "write 102 03e8"};

const damage_case damage_cases[] = {
    {"whole_lines",
     "> 1 100  1   9 \n> 1 101  1  10 \n> 3 102  1  2000 \n",
     0,
     {"write 100 09", "write 101 0a", "write 102 07d0"}},
    {"line_ends_of_CR_alone",
     "> 1 100  1   9 \r> 1 101  1  10 \r> 3 102  1  2000 \r",
     0,
     {"write 100 09", "write 101 0a", "write 102 07d0"}},
    {"tabs_between_the_columns",
     ">1\t100\t1\t9\n>1\t101\t1\t10\n>3\t102\t1\t2000\n",
     0,
     {"write 100 09", "write 101 0a", "write 102 07d0"}},
    {"a_line_cut_short",
     "> 1 100  1   9 \n> 1 101  1\n> 3 102  1  2000 \n",
     1,
     {"write 100 09", "write 101 06", "write 102 07d0"}},
    {"a_NUL_byte",
     std::string(with_nul, sizeof with_nul - 1),
     1,
     {"write 100 09", "write 101 06", "write 102 07d0"}},
    {"a_value_that_is_no_number",
     "> 1 100  1   x \n> 3 102  1  2000 \n",
     1,
     {"write 100 05", "write 101 06", "write 102 07d0"}},
    {"random_bytes", noise(), -1, master_writes},
};

class damaged_set : public ::testing::TestWithParam<damage_case> {};

TEST_P(damaged_set, loads_what_it_can_and_the_radio_gets_only_that) {
  const damage_case &c = GetParam();
  temp_dir dir;
  dir.put("QUOR_PAR.AP0", std::string(par_db::master_header) + "\n" + damage_master);
  dir.put("SET.AP2", c.ap2);
  par_db db;
  db.set_master_base(dir / "QUOR_PAR");
  db.set_set_base(dir / "SET");
  ASSERT_EQ(db.load(0), 0);
  ASSERT_EQ(db.load(2), 0) << "a damaged set still loads";
  if (c.unused >= 0) {
    EXPECT_EQ(db.unused_lines(2), c.unused);
  } else {
    EXPECT_GT(db.unused_lines(2), 10);
  }
  test_listener.key_poll = &no_key;

  temp_dir scratch;
  radio_line line(scratch, {});
  tran_eng eng;
  int code = 0;
  ASSERT_EQ(run(eng, db, op::write, 2, code), 0);
  std::vector<std::string> want = {"access start", "write 600 0000"};
  want.insert(want.end(), c.writes.begin(), c.writes.end());
  want.push_back("access end");
  EXPECT_EQ(line.requests(), want);
}

INSTANTIATE_TEST_SUITE_P(radiosim, damaged_set, ::testing::ValuesIn(damage_cases),
                         [](const ::testing::TestParamInfo<damage_case> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace

namespace {

// SIGTERM or SIGHUP (the terminal closed) in the middle of a write: the
// write stops as Esc stops it (here in a wait for the radio), the radio
// leaves access mode, then the program ends by the signal.
class signal_during_write : public ::testing::TestWithParam<int> {};

TEST_P(signal_during_write, ends_the_access_then_the_program) {
  const int sig = GetParam();
  temp_dir dir, scratch;
  dir.put("QUOR_PAR.AP0", std::string(par_db::master_header) + "\n" + damage_master);
  // radiosim on its own time, on a real line. The second parameter's
  // first request gets no reply: the signal comes while the program waits
  // for it.
  sim_child sim(scratch, {"--skip", "3", "--no-reply", "1"});
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(60);
    platform::install_exit_signals(nullptr);
    par_db db;
    db.set_master_base(dir / "QUOR_PAR");
    if (db.load(0) != 0) _exit(3);
    test_listener.key_poll = &no_key;
    tran_eng eng;
    platform::environment env;
    env.com1 = sim.link();
    eng.set_ports_of(env);
    int code = 0;
    run(eng, db, op::write, 2, code);
    _exit(4);  // the signal did not end the program
  }
  const std::vector<std::string> begun = {"access start", "write 600 0000", "write 100 05", "write 101 06"};
  EXPECT_EQ(logged_requests(sim.log_path(), begun.size()), begun);
  kill(pid, sig);
  const int st = wait_child(pid);
  EXPECT_TRUE(st >= 0 && WIFSIGNALED(st) && WTERMSIG(st) == sig)
      << "the program did not end by the signal: " << (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
  std::vector<std::string> want = begun;
  want.push_back("access end");
  EXPECT_EQ(logged_requests(sim.log_path(), want.size()), want);
}

INSTANTIATE_TEST_SUITE_P(radiosim, signal_during_write, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

}  // namespace
