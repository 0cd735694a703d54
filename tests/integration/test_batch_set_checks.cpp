// Sets and masters checked before a radio is touched, backups that never
// go over one another, reads saved whole or not at all, --keep as the
// README gives it, and values a set file cannot keep said: the commands
// without the screen against simulated radios.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "commands/service_log.h"
#include "tests/integration/fleet_run.h"

namespace {

std::string shipped_master() {
  std::string m;
  EXPECT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", m));
  return m;
}

// The backup sets of a directory: base names, each with its extensions.
std::map<std::string, std::set<std::string>> backup_sets(const std::string &dir) {
  std::map<std::string, std::set<std::string>> out;
  for (const auto &e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    const auto dot = n.rfind('.');
    out[n.substr(0, dot)].insert(n.substr(dot + 1));
  }
  return out;
}

}  // namespace

// Damaged set files: each refused by --write with nothing on the line, and
// by --check; the good set passes --check.
TEST_F(batch_run, DamagedSetFilesAreRefusedBeforeTheRadioIsTouched) {
  std::string random;
  for (int k = 0; k < 2000; ++k) random += static_cast<char>((k * 197 + 11) % 256);
  std::string nul_blanks = fleet_ap1;
  for (char &c : nul_blanks)
    if (c == ' ') c = '\0';
  std::string nul_in_line = fleet_ap1;
  nul_in_line[nul_in_line.find("716") + 1] = '\0';
  const struct {
    const char *what;
    std::string ap1;
    const char *said;  // a part of what the command says of AP1
  } cases[] = {
      {"empty", "", "van.AP1: the file is empty"},
      {"cut, garbage after it", std::string(fleet_ap1).substr(0, 100) + "\x01\xfe\x80garbage",
       "van.AP1: 6 parameters of the master file missing"},
      {"random bytes", random, "lines that cannot be used"},
      {"NUL for every blank", nul_blanks, "van.AP1: 12 lines that cannot be used, the first of them line 1"},
      {"a NUL in one line", nul_in_line, "van.AP1: 1 line that cannot be used, line 6"},
      {"one line longer than any", std::string(fleet_ap1) + "> 1  10  1   1" + std::string(5000, ' ') + "\n",
       "van.AP1: 1 line that cannot be used, line 13"},
      {"two lines that cannot be used", std::string(fleet_ap1) + "garbage\ngarbage\n",
       "van.AP1: 2 lines that cannot be used, the first of them line 13"},
      {"one parameter left out", std::string(fleet_ap1).substr(0, std::string(fleet_ap1).rfind("> 1 725")),
       "van.AP1: 1 parameter of the master file missing"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    radio &a = add_radio(2001, 21, 7);
    const std::string set = put_set("van", c.ap1);
    work.put("fleet/van.AP1", c.ap1);
    const quor_result w = quor({"--write", set, "--port", a.link()});
    EXPECT_EQ(w.code, 5) << w.err;
    EXPECT_TRUE(has(w.err, said(txt_set_not_written))) << w.err;
    EXPECT_TRUE(has(w.err, c.said)) << w.err;
    EXPECT_TRUE(a.frames().empty()) << "nothing is sent";
    const quor_result k = quor({"--check", set});
    EXPECT_EQ(k.code, 5) << k.out << k.err;
    EXPECT_TRUE(has(k.out, c.said)) << k.out;
    EXPECT_TRUE(has(k.out, "van.AP6: whole, 4 parameters")) << k.out;
  }
  EXPECT_TRUE(log_records().empty()) << "no transfer took place";

  const quor_result good = quor({"--check", put_set("good")});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(good.out, work / "fleet/good.AP1: whole, 12 parameters\n" + work / "fleet/good.AP6: whole, 4 parameters\n");
  // A file lacking parameters of the master is not whole either.
  const quor_result lacking = quor({"--check", put_set("short", "> 1  10  1   1\n")});
  EXPECT_EQ(lacking.code, 5);
  EXPECT_TRUE(has(lacking.out, "short.AP1: 11 parameters of the master file missing")) << lacking.out;
}

// A value outside its parameter's bounds or its type's range, and a line
// for a parameter the master lacks: --check names each with its file,
// line, parameter, value and bounds; --write refuses the set with 5 before
// a frame is sent. The fleet's master: 10 a byte 0..3, 12 a word 10..600,
// 20 a call number, 1 of AP3 a short code, 950 of AP6 an address.
TEST_F(batch_run, ValuesOutOfBoundsAndLinesOfAnotherMasterAreRefused) {
  const auto replaced = [](std::string text, const std::string &from, const std::string &to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char *what;
    std::string file;  // AP1, AP3 or AP6
    std::string text;
    const char *said;
  } cases[] = {
      {"a byte beyond the master's bounds", "AP1", replaced(fleet_ap1, "> 1  10  1   1", "> 1  10  1  99"),
       "van.AP1 line 1: parameter 10 holds 99, outside 0..3"},
      {"a word below the master's bounds", "AP1", replaced(fleet_ap1, "> 3  12  3   300", "> 3  12  3   5"),
       "van.AP1 line 2: parameter 12 holds 5, outside 10..600"},
      {"a call number's ident", "AP1", replaced(fleet_ap1, "> 4  20  1  12  346", "> 4  20  1  12  9346"),
       "van.AP1 line 3: parameter 20 holds 12  9346, outside prefix 0..127, ident 1..8100"},
      {"a short code's digits", "AP3", ">10   1  1 \"DEPOT\" \"20X1\"\n",
       "van.AP3 line 1: parameter 1 holds \"DEPOT\" \"20X1\", outside name up to 20 characters"},
      {"an address", "AP6", replaced(fleet_ap6, "> 8 950  1   1  1007", "> 8 950  1   9  1007"),
       "van.AP6 line 2: parameter 950 holds 9  1007, outside 0..3, 0..32768"},
      {"a parameter the master lacks", "AP1", std::string(fleet_ap1) + "> 1 9999 1 2\n",
       "van.AP1 line 13: the master file has no parameter 9999"},
      {"a number of another master", "AP1", std::string(fleet_ap1) + "> 1 555 1 2\n",
       "van.AP1 line 13: the master file has no parameter 555"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    radio &a = add_radio(2001, 21, 7);
    const std::string set = put_set("van");
    std::filesystem::remove(work / "fleet/van.AP3");
    work.put("fleet/van." + c.file, c.text);
    const quor_result k = quor({"--check", set});
    EXPECT_EQ(k.code, 5) << k.out << k.err;
    EXPECT_TRUE(has(k.out, c.said)) << k.out;
    const quor_result w = quor({"--write", set, "--port", a.link()});
    EXPECT_EQ(w.code, 5) << w.err;
    EXPECT_TRUE(has(w.err, said(txt_set_not_written))) << w.err;
    EXPECT_TRUE(has(w.err, c.said)) << w.err;
    EXPECT_TRUE(a.frames().empty()) << "nothing is sent";
  }
  EXPECT_TRUE(log_records().empty()) << "no transfer took place";
}

// A master that is not whole stops every command at its start, as a
// missing one does; the radio's own addresses are kept free of parameters
// but for each network file's own selector.
TEST_F(batch_run, AMasterThatIsNotWholeStopsTheStart) {
  std::string nul_master = fleet_master;
  for (char &c : nul_master)
    if (c == ' ') c = '\0';
  const std::string header = "!  t fg vg  sg  num txt e  i  { def [min max ] }\n";
  const std::string whole = shipped_master();
  const struct {
    const char *what;
    std::string master;
    bool refused;
    const char *said;
  } cases[] = {
      {"NUL for its blanks", nul_master, true, "Line 2 of the master file cannot be used"},
      {"cut in a line", whole.substr(0, whole.size() / 2), true, "cannot be used (1 such line)"},
      {"the shipped master", whole, false, ""},
      {"a byte at a bank selector", header + "> 1  0  1  1   3 300  1   0   2   0   3\n", true,
       "Parameter 3 of file 1 lies at an address the radio keeps for itself"},
      {"a word over a selector", header + "> 3  0  1  1   0 302  3   0   120    10   600\n", true,
       "Parameter 0 of file 1"},
      {"the service ID", header + "> 3  0  1  1 600 302  3   0   120    10   600\n", true, "Parameter 600 of file 1"},
      {"a call number over 601", header + "> 4  0  2  1 598 306  1   0  12  345\n", true, "Parameter 598"},
      {"another file's selector", header + "> 1  9 31  7   1 347  1   0   1   0 255\n", true, "Parameter 1 of file 7"},
      {"a selector without its key code", header + "> 1  0 30  6   1 347  1   0   1   0 255\n", true,
       "Parameter 1 of file 6"},
      {"the selector of network 2", header + "> 1  9 31  7   2 347  1   0   1   0 255\n", false, ""},
      {"a short code numbered 1", header + ">10  0  8  3   1 331  1   1 \"DEPOT\" \"2001\"\n", false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    script.home.put("QUOR_PAR.AP0", c.master);
    radio &a = add_radio(2001, 21, 7);
    const quor_result q = quor({"--service-id", "--port", a.link()});
    if (c.refused) {
      EXPECT_EQ(q.code, 5) << q.err;
      EXPECT_TRUE(has(q.err, said(txt_master_unreadable))) << q.err;
      EXPECT_TRUE(has(q.err, c.said)) << q.err;
      EXPECT_TRUE(a.frames().empty());
    } else {
      EXPECT_EQ(q.code, 0) << q.err;
    }
  }
}

// --keep: a range takes the numbers of the master in it, and only the
// kept parameters are read; a number or a range that names none is an
// error before the radio is asked.
TEST_F(batch_run, KeepTakesTheNumbersOfARangeAndReadsOnlyThem) {
  radio &a = add_radio(2001, 21, 7);
  const std::string set = put_set();
  quor_result q = quor({"--write", set, "--files", "1", "--keep", "700-719", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(identity(a), (std::vector<int>{12, 0, 0x07, 0xD1, 40, 41, 42, 43, 44, 45}))
      << "716 kept, 720 to 725 the set's";
  std::vector<std::string> reads;
  for (const std::string &r : a.requests())
    if (r.rfind("read ", 0) == 0) reads.push_back(r);
  EXPECT_EQ(reads, (std::vector<std::string>{"read 20 4", "read 716 4"})) << "the identity, then 716 alone";

  for (const char *bad : {"717-719", "721,5000", "5000"}) {
    radio &b = add_radio(2002, 31, 7);
    q = quor({"--write", set, "--keep", bad, "--port", b.link()});
    EXPECT_EQ(q.code, 5) << bad;
    EXPECT_TRUE(has(q.err, said(txt_no_parameter)) || has(q.err, said(txt_no_parameter_in))) << q.err;
    EXPECT_TRUE(b.frames().empty()) << bad;
  }
}

// Backups go under the port and the radio's own numbers; a name of which
// any file is taken is left alone, and the backup takes the next one.
TEST_F(batch_run, ABackupNeverGoesOverAnother) {
  radio &a = add_radio(2001, 21, 7);
  const std::string dir = work / "backups";
  std::filesystem::create_directories(dir);
  // The names of this second and the next are partly taken already.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  for (std::time_t t : {now, now + 1}) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    taken.push_back(std::string("radio-12.345-") + stamp);
    work.put("backups/" + taken.back() + ".AP6", "someone else's\n");
  }
  const quor_result q = quor({"--write", put_set(), "--backup", dir, "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto names = lines_of(q.out);
  ASSERT_EQ(names.size(), 2u) << q.out;
  const std::regex name(".*/radio-12\\.345-[0-9]{8}-[0-9]{6}-2\\.AP([16])");
  EXPECT_TRUE(std::regex_match(names[0], name)) << names[0];
  EXPECT_TRUE(std::regex_match(names[1], name)) << names[1];
  for (const std::string &t : taken) {
    EXPECT_EQ(work.get("backups/" + t + ".AP6"), "someone else's\n");
    EXPECT_FALSE(work.has("backups/" + t + ".AP1")) << "no file is left under a taken name";
  }
  EXPECT_TRUE(has(work.get(names[0].substr(work.path().size())), "> 1  10  1   2")) << "the radio as it was";
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_identity], "20=12 345");
}

// A read that cannot save every file saves none: the disk takes the first
// file, not the second.
TEST_F(batch_run, AReadCutByAFullDiskLeavesNoFileOfTheSet) {
  radio &a = add_radio(2001, 21, 7);
  // The sizes of the two files as a read saves them.
  quor_result q = quor({"--read", work / "probe", "--files", "3,6", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto small = work.get("probe.AP3").size(), large = work.get("probe.AP6").size();
  ASSERT_LT(small, large);
  std::string why;
  ASSERT_TRUE(service_log::ready(service_log::place::of(platform::environment::of_process()), why)) << why;
  const std::string set = work / "cut";
  const int code = run_with_file_limit(static_cast<rlim_t>(small + large) / 2, [&] {
    // The write beyond the limit fails as on a full disk; the signal that
    // would end the program first is held back.
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &xfsz, nullptr);
    const quor_result r = run_batch({"--read", set, "--files", "3,6", "--port", a.link()});
    // (What it says cannot be seen here: its capture is held to the limit.)
    return r.code;
  });
  EXPECT_EQ(code, 5);
  EXPECT_FALSE(work.has("cut.AP3"));
  EXPECT_FALSE(work.has("cut.AP6"));
  // The read can be made again.
  q = quor({"--read", set, "--files", "3,6", "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(work.has("cut.AP3") && work.has("cut.AP6"));
}

// Names: a set without a base name, one too long for the file system, and
// a directory in which no file can be made are refused before the radio
// is asked.
TEST_F(batch_run, SetNamesAndDirectoriesAreCheckedBeforeTheRadio) {
  work.put("plain-file", "not a directory\n");
  const struct {
    std::vector<std::string> args;
    int text;
  } cases[] = {
      {{"--read", "fleet/"}, txt_bad_set_name},
      {{"--read", work / "fleet/."}, txt_bad_set_name},
      {{"--read", work / std::string(251, 'v')}, txt_bad_set_name},
      {{"--read", work / "plain-file/van"}, txt_set_unsaved},
      {{"--write", put_set(), "--backup", work / "plain-file"}, txt_backup_unsaved},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args[1]);
    radio &a = add_radio(2001, 21, 7);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--port", a.link()});
    const quor_result q = quor(args);
    EXPECT_EQ(q.code, 5) << q.err;
    EXPECT_TRUE(has(q.err, said(c.text))) << q.err;
    EXPECT_TRUE(a.frames().empty());
  }
  EXPECT_FALSE(work.has("fleet/.AP1"));
}

// An erased radio (its memory all 0xFF) holds values that a set file of
// the shipped master cannot keep: the read names them, saves the set and
// ends with the exit code of differences.
TEST_F(batch_run, AReadOfAnErasedRadioNamesWhatTheSetCannotKeep) {
  script.home.put("QUOR_PAR.AP0", shipped_master());
  auto r = std::make_unique<radio>();
  start_radio(*r, {"--state", r->dir / "state.txt"});
  radio &erased = *r;
  radios.push_back(std::move(r));
  const quor_result q = quor({"--read", work / "erased", "--port", erased.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  for (const char *named : {"104 ", "720 ", "722 ", "400 ", "421 ", "442 "})
    EXPECT_TRUE(has(q.err, said(txt_unkept) + " " + named)) << named << "\n" << q.err;
  EXPECT_TRUE(has(q.err, said(txt_unkept_count))) << q.err;
  EXPECT_TRUE(work.has("erased.AP1"));
  EXPECT_TRUE(work.has("erased.AP6"));
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "differences");
  // The description says which values were out of bounds, five lines of
  // at most 60 characters.
  const std::vector<std::string> des = lines_of(work.get("erased.DES"));
  ASSERT_EQ(des.size(), 5u) << work.get("erased.DES");
  EXPECT_EQ(des[0], said(txt_read_out_of_bounds));
  EXPECT_EQ(des[1].rfind("AP1 ", 0), 0u) << des[1];
  for (const std::string &l : des) EXPECT_LE(l.size(), 60u) << l;
  EXPECT_TRUE(has(work.get("erased.DES"), "AP1 104=")) << work.get("erased.DES");
  // Such a set is refused before a radio is touched: the 255s of the
  // erased radio do not go back into one.
  const quor_result check = quor({"--check", work / "erased"});
  EXPECT_EQ(check.code, 5) << check.out;
  EXPECT_TRUE(has(check.out, "erased.AP1 line ")) << check.out;
  radio &other = add_radio(2001, 21, 7);
  const quor_result write = quor({"--write", work / "erased", "--port", other.link()});
  EXPECT_EQ(write.code, 5) << write.err;
  EXPECT_TRUE(other.frames().empty());
}

// The README's loop, taken from the README as it stands, against two
// radios with the shipped master: each keeps its own numbers.
TEST_F(fleet_run, TheReadmeLoopKeepsEachRadioItsOwnNumbers) {
  script.home.put("QUOR_PAR.AP0", shipped_master());
  std::string readme;
  ASSERT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "README.md", readme));
  const auto from = readme.find("    for radio in ");
  const auto to = readme.find("    done\n", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string loop = readme.substr(from, to + 9 - from);
  // The two radios' devices in place of the README's adapters.
  const std::string demo_radio = std::string(QUOR_SOURCE_DIR) + "tools/demo.radio";
  auto start = [&](const char *own, const char *second) -> radio & {
    auto r = std::make_unique<radio>();
    std::filesystem::copy_file(demo_radio, r->dir / "state.txt");
    start_radio(*r, {"--state", r->dir / "state.txt", "--mem", own, "--mem", second});
    radios.push_back(std::move(r));
    return *radios.back();
  };
  radio &model = start("20=0c000111", "24=0c000222");
  radio &a = start("20=0c000159", "24=0c000801");
  radio &b = start("20=0c000160", "24=0c000802");
  std::filesystem::create_directories(work / "fleet");
  const quor_result read = quor({"--read", "fleet/van", "--files", "1,6", "--port", model.link()});
  ASSERT_EQ(read.code, 0) << read.err;

  const std::regex devices("for radio in [^;]*;");
  loop = std::regex_replace(loop, devices, "for radio in " + a.link() + " " + b.link() + ";");
  const std::string script_file = work / "loop.sh";
  work.put("loop.sh", "set -u\nPATH=" + std::string(QUOR_BIN_DIR) + ":$PATH\n" + loop);
  const quor_result q = wait_for(spawn({"/bin/bash", script_file}));
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_FALSE(has(q.out, "failed")) << q.out << q.err;
  EXPECT_EQ(a.mem(20) << 24 | a.mem(21) << 16 | a.mem(22) << 8 | a.mem(23), 0x0c000159);
  EXPECT_EQ(b.mem(20) << 24 | b.mem(21) << 16 | b.mem(22) << 8 | b.mem(23), 0x0c000160);
  EXPECT_EQ(a.mem(24) << 24 | a.mem(25) << 16 | a.mem(26) << 8 | a.mem(27), 0x0c000801);
  EXPECT_EQ(b.mem(24) << 24 | b.mem(25) << 16 | b.mem(26) << 8 | b.mem(27), 0x0c000802);
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1][col_result], "done");
  EXPECT_EQ(log[2][col_result], "done");
  EXPECT_EQ(backup_sets(work / "backups").size(), 2u);
}

// Two writes with --backup into one directory at the same moment, by two
// programs: both backups are kept whole.
TEST_F(fleet_run, TwoWritesAtOnceKeepTwoBackups) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(2001, 21, 7);  // the same numbers: the same name
  const std::string set = put_set();
  const pid_t pa = spawn({quor_path(), "--write", set, "--backup", work / "backups", "--port", a.link()});
  const pid_t pb = spawn({quor_path(), "--write", set, "--backup", work / "backups", "--port", b.link()});
  const quor_result qa = wait_for(pa), qb = wait_for(pb);
  EXPECT_EQ(qa.code, 0) << qa.err;
  EXPECT_EQ(qb.code, 0) << qb.err;
  const auto sets = backup_sets(work / "backups");
  ASSERT_EQ(sets.size(), 2u);
  for (const auto &[base, exts] : sets) EXPECT_EQ(exts, (std::set<std::string>{"AP1", "AP6"})) << base;
}

// The radio's identity: the parameters --identity names (by default those
// of 20, 24 and 28 the master has) are read, only they, at the start of a
// command that talks to the radio, and logged in their own column.
TEST_F(batch_run, EveryRadioCommandReadsAndLogsTheRadiosIdentity) {
  radio &a = add_radio(2001, 21, 7);
  quor_result q = quor({"--service-id", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  q = quor({"--history", "--identity", "716,720-721", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0][col_identity], "20=12 345");
  EXPECT_EQ(log[1][col_identity], "716=12 2001;720=21;721=22");
  const auto requests = a.requests();
  ASSERT_GE(requests.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 3),
            (std::vector<std::string>{"access start", "read 20 4", "access end"}));

  radio &b = add_radio(2002, 31, 7);
  q = quor({"--service-id", "--identity", "716,5000", "--port", b.link()});
  EXPECT_EQ(q.code, 5);
  EXPECT_TRUE(has(q.err, said(txt_no_parameter) + " 5000")) << q.err;
  EXPECT_TRUE(b.frames().empty());
}
