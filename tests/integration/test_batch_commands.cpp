// The commands without the screen, each against the simulated radio in the
// test's own process: read a radio into a set, write a set, compare, the
// service ID and the history, the log; their exit codes, their messages and
// the line each leaves in the log.
#include <sys/stat.h>

#include "tests/integration/fleet_run.h"

namespace {

// How many of the requests begin with `start`.
int count_of(const std::vector<std::string> &requests, const std::string &start) {
  int n = 0;
  // rfind from position 0 can match only at the very start, so this is a prefix test. The caller
  // decides how exact it is: "write 100 " with its closing blank does not count a write to 1001,
  // which "write 100" would.
  for (const auto &r : requests) n += r.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(batch_run, ReadSavesTheRadioAsASetWithoutADescription) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = work / "fleet/car1";
  // The directory has to be there first: a --read into a directory that does not exist ends with
  // 5, as the next test shows.
  std::filesystem::create_directories(work / "fleet");
  const quor_result q = quor({"--read", set, "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, set + ".AP1\n" + set + ".AP6\n") << "AP1 and AP6, as the box ticks them first";
  // The radio's values, in the set file's form.
  const std::string ap1 = work.get("fleet/car1.AP1");
  EXPECT_TRUE(has(ap1, "> 1  10  1   2")) << ap1;
  EXPECT_TRUE(has(ap1, "> 4 716  1  12 2001")) << ap1;
  EXPECT_TRUE(has(ap1, "> 1 725  1  26")) << ap1;
  EXPECT_FALSE(work.has("fleet/car1.DES"));
  EXPECT_FALSE(work.has("fleet/car1.AP2"));
  // Elsewhere than on a terminal: one plain line a file.
  const std::vector<std::string> lines = lines_of(q.err);
  // The progress goes to the standard error, so the standard output above holds the file names
  // alone and a script can read them.
  ASSERT_EQ(lines.size(), 2u) << q.err;
  // Only the start of the line is compared, up to the final count; what follows it is left open.
  // txt_set_files is the text for AP1, and the one for AP6 lies five further on.
  EXPECT_EQ(lines[0].rfind(said(txt_reading) + " " + said(txt_set_files) + "  12/12  ", 0), 0u) << q.err;
  EXPECT_EQ(lines[1].rfind(said(txt_reading) + " " + said(txt_set_files + 5) + "  4/4  ", 0), 0u) << q.err;
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_op], "read");
  EXPECT_EQ(log[0][col_set], set);
  EXPECT_EQ(log[0][col_files], "AP1,AP6");
  EXPECT_EQ(log[0][col_written], "");
  EXPECT_EQ(log[0][col_result], "done");
  EXPECT_EQ(log[0][col_diffs], "") << "nothing was compared";
}

// Both refusals come before the first frame: a set that exists already, and a directory that is
// missing. Either one ends with 5, sends nothing and leaves no line in the log.
TEST_F(batch_run, ReadNeverOverwritesASetNorReadsForNothing) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set("van", "> 1  10  1   1\n", "");
  const quor_result q = quor({"--read", set, "--files", "1", "--port", r.link()});
  EXPECT_EQ(q.code, 5);
  EXPECT_TRUE(has(q.err, said(txt_set_exists) + " " + set + ".AP1")) << q.err;
  EXPECT_EQ(work.get("fleet/van.AP1"), "> 1  10  1   1\n");
  EXPECT_TRUE(r.frames().empty()) << "the radio is not even asked";
  // Nor when the set could not be saved at all.
  const quor_result lost = quor({"--read", work / "no-such-dir/car1", "--port", r.link()});
  EXPECT_EQ(lost.code, 5);
  EXPECT_TRUE(has(lost.err, said(txt_set_unsaved))) << lost.err;
  EXPECT_TRUE(r.frames().empty());
  EXPECT_TRUE(log_records().empty());
}

// Three commands on one radio, each building on the one before: the write makes the radio equal to
// the set, the first compare confirms it, and the second sees only what was changed in the file
// since.
TEST_F(batch_run, WriteThenCompareFindsTheRadioEqualThenTheDifference) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set();
  quor_result q = quor({"--write", set, "--files", "1", "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(r.mem(10), 1);
  EXPECT_EQ(r.mem(720), 40);
  // The service ID lies high byte first: 4660 is 0x1234, so 0x12 is at 600 and 0x34 at 601.
  EXPECT_EQ(r.mem(600) << 8 | r.mem(601), 4660) << "the installation's service ID";

  // A file may be named AP1 or just 1; the log has AP1 for either.
  q = quor({"--compare", set, "--files", "AP1", "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out, "");

  // The set changes on the computer: the difference, file by file.
  work.put("fleet/van.AP1", std::string(fleet_ap1) + "> 1  10  1   3\n> 1  31  1  12\n");
  q = quor({"--compare", set, "--files", "1", "--port", r.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  // The fields are file, address, the parameter's text, the set's value and the radio's. The two
  // lines were appended to a file that already gave 10 and 31, so the later line for an address is
  // the one that counts: 3 against the 1 written before, 12 against 9.
  EXPECT_EQ(q.out, "AP1\t10\t" + said(300) + "\t3\t1\nAP1\t31\t" + said(336) + "\t12\t9\n");
  EXPECT_TRUE(has(q.err, said(txt_differences) + " 2")) << q.err;

  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0][col_op], "write");
  EXPECT_EQ(log[0][col_files], "AP1");
  EXPECT_EQ(log[0][col_written], "4660");
  EXPECT_EQ(log[0][col_result], "done");
  EXPECT_EQ(log[1][col_op], "compare");
  EXPECT_EQ(log[1][col_diffs], "0");
  EXPECT_EQ(log[2][col_result], "differences");
  EXPECT_EQ(log[2][col_diffs], "2");
}

// The service ID is given in hex here and printed in decimal: 0x1A2B is 6699. In a history entry
// the first two bytes are printed in hex, then come day, month and the years since 1900: 05 0b 61
// is 5.11. and 1900 + 97, and 65 is 101, hence 2001. Entries of zeros are printed too, so that
// each keeps its place among the five.
TEST_F(batch_run, ServiceIdAndHistoryAsTheBoxesShowThem) {
  radio &r = add_radio(2001, 21, 0x1A2B, {"--mem", "620=001a050b61", "--mem", "624=0005040465"});
  quor_result q = quor({"--service-id", "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  std::string label = said(txt_service_id);
  // The label is filled with blanks to 13 characters, so the value begins in the fourteenth
  // column.
  label.resize(13, ' ');
  EXPECT_EQ(q.out, label + "6699\n");
  q = quor({"--history", "--port", r.link(), "--lang", "GER"});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(q.out,
            "    1ah    5.11.1997\n"
            "     0h    0. 0.1900\n"
            "     0h    0. 0.1900\n"
            "     0h    0. 0.1900\n"
            "     5h    4. 4.2001\n");
  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0][col_op], "service-id");
  EXPECT_EQ(log[0][col_read], "6699");
  EXPECT_EQ(log[1][col_op], "history");
  EXPECT_EQ(log[1][col_result], "done");
}

TEST_F(batch_run, TheLogCommandShowsTheLastLines) {
  radio &r = add_radio(2001, 21, 7);
  quor_result q = quor({"--log"});
  // Having no log yet is not a failure: the exit code is 0, and the message goes to the standard
  // error.
  EXPECT_EQ(q.code, 0);
  EXPECT_EQ(q.out, "");
  EXPECT_TRUE(has(q.err, said(txt_no_log))) << q.err;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(quor({"--service-id", "--port", r.link()}).code, 0);
  q = quor({"--log", "1"});
  EXPECT_EQ(q.code, 0);
  std::vector<std::string> lines;
  platform::files::read_lines(work / "service.log", lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(q.out, lines[0] + "\n" + lines[2] + "\n");
  EXPECT_EQ(quor({"--log"}).out, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
}

TEST_F(batch_run, AlignmentIsWrittenOnlyWithItsOption) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set = put_set("van", fleet_ap1, "");
  work.put("fleet/van.AP2", "> 1 100  1   6\n");
  // By default AP2 is left out, and the technician is told.
  quor_result q = quor({"--write", set, "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_alignment_left_out))) << q.err;
  EXPECT_EQ(count_of(r.requests(), "write 100 "), 0) << "nothing written at 100";
  // AP1 did go out in this run, so the zero above means that AP2 was left out and not that nothing
  // was sent.
  EXPECT_GT(count_of(r.requests(), "write 10 01"), 0);
  EXPECT_EQ(log_records().back()[col_files], "AP1");
  // Named without the option, it ends the command before anything is sent.
  const std::size_t before = r.frames().size();
  q = quor({"--write", set, "--files", "1,2", "--port", r.link()});
  EXPECT_EQ(q.code, 5);
  EXPECT_TRUE(has(q.err, said(txt_alignment_refused))) << q.err;
  // The radio keeps the frames of the earlier write, so the count is compared with the one before
  // and not with zero.
  EXPECT_EQ(r.frames().size(), before);
  // With it, AP2 is written.
  q = quor({"--write", set, "--files", "2", "--alignment", "--port", r.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(count_of(r.requests(), "write 100 06"), 1);
  EXPECT_EQ(r.mem(100), 6);
}

// Exit codes and the messages that go with them.
TEST_F(batch_run, ExitCodesTellHowTheCommandEnded) {
  radio &good = add_radio(2001, 21, 7);
  radio &refusing = add_radio(2001, 21, 7, {"--refuse", "31=7"});
  const std::string set = put_set();
  // The order matters: all cases share one log, and the checks at the end take its first three
  // lines to be those of the first three cases. An empty `says` means that no message is looked
  // for.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"--write", set, "--files", "1", "--port", good.link()}, 0, ""},
      {{"--write", set, "--files", "1", "--port", work / "no-radio"}, 1, work / "no-radio: no such device"},
      {{"--write", set, "--files", "1", "--port", refusing.link()}, 3, said(txt_refused_parameter) + " 31 "},
      {{"--compare", set, "--files", "1", "--port", refusing.link()}, 3, said(txt_refused_parameter)},
      {{"--write", set, "--frobnicate"}, 5, said(txt_unknown_option) + " --frobnicate"},
      {{"--write", work / "fleet/none", "--port", good.link()}, 5,
       said(txt_no_set_files_named) + " " + work / "fleet/none"},
      {{"--write", set, "--files", "3", "--port", good.link()}, 5, said(txt_set_lacks)},
      {{"--write", set, "--keep", "999", "--port", good.link()}, 5, said(txt_no_parameter) + " 999"},
      {{"--service-id", "--port", "COM9x"}, 1, "quor: COM9x: no such device"},
  };
  for (const auto &c : cases) {
    const quor_result q = quor(c.args);
    EXPECT_EQ(q.code, c.code) << c.args[0] << " ... " << c.args.back() << ": " << q.err;
    if (!c.says.empty()) {
      EXPECT_TRUE(has(q.err, c.says)) << c.says << " in: " << q.err;
    }
  }
  // The refusal ended the write after the refused parameter.
  EXPECT_EQ(refusing.mem(31), 0x05);
  // The radio was made with 2001, which is 0x07D1, and 718 holds its high byte.
  EXPECT_EQ(refusing.mem(718), 0x07) << "716 comes after 31 and was not written";
  const auto log = log_records();
  // At least three, since later cases that get as far as the port may add lines of their own.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0][col_result], "done");
  EXPECT_EQ(log[1][col_result], "no-answer");
  EXPECT_EQ(log[2][col_result], "refused");
}

// The radio ignores far more requests than a command sends, so no retry gets through. Unlike a
// command refused with 5, this one reached for the radio and therefore leaves its line in the log.
TEST_F(batch_run, ARadioThatNeverAnswersEndsWithOne) {
  radio &r = add_radio(2001, 21, 7, {"--no-ack", "1000"});
  const quor_result q = quor({"--service-id", "--port", r.link()});
  EXPECT_EQ(q.code, 1);
  EXPECT_TRUE(has(q.err, said(txt_no_answer) + " " + said(txt_no_answer_hint))) << q.err;
  EXPECT_EQ(q.out, "");
  ASSERT_EQ(log_records().size(), 1u);
  EXPECT_EQ(log_records()[0][col_result], "no-answer");
}

// A language file that is missing or lacks the program's texts ends the
// command before the radio, saying so once.
TEST_F(batch_run, ALanguageFileWithoutTheProgramsTextsCountsAsMissing) {
  radio &r = add_radio(2001, 21, 7);
  // An empty file, a file with one text only, and no file at all. The list's type is written out
  // because string literals and nullptr give no common type to deduce.
  for (const char *content : std::initializer_list<const char *>{"", "! texts\n#1,one\n", nullptr}) {
    SCOPED_TRACE(content ? content : "no file");
    if (content)
      script.home.put("QV_TXT.ENG", content);
    else
      std::filesystem::remove(script.home / "QV_TXT.ENG");
    const quor_result q = quor({"--service-id", "--port", r.link()});
    EXPECT_EQ(q.code, 5) << q.err;
    // The message is spelled out here, since it cannot come from the text file that is missing.
    const auto first = q.err.find("Text file not found");
    EXPECT_NE(first, std::string::npos) << q.err;
    // Searching on from one past the first match finds a second message. Had there been no first,
    // npos + 1 wraps to 0 and the whole text is searched again, so only the check above fails.
    EXPECT_EQ(q.err.find("Text file not found", first + 1), std::string::npos) << q.err;
    EXPECT_EQ(q.out, "");
  }
  EXPECT_TRUE(r.frames().empty());
}

// --keep does not go with --read, and that is said although no port was given either.
TEST_F(batch_run, MessagesComeInTheChosenLanguage) {
  const quor_result q = quor({"--read", "x", "--keep", "1", "--lang", "SWE"});
  EXPECT_EQ(q.code, 5);
  // The test's own texts are switched to the language of --lang SWE, so that said() gives the
  // words the command should have used.
  the_txt.load(2);
  EXPECT_TRUE(has(q.err, said(txt_not_for_command) + " --keep")) << q.err;
  EXPECT_TRUE(has(q.err, said(txt_see_help))) << q.err;
}

}  // namespace

namespace {

TEST_F(batch_run, ABadServiceIdOfTheInstallationEndsTheCommandBeforeTheRadio) {
  radio &r = add_radio(2001, 21, 7);
  keep_env("QUOR_INSTALL_ID", "12\x1b[2Jab");
  const quor_result q = quor({"--write", put_set(), "--port", r.link()});
  EXPECT_EQ(q.code, 5);
  // The escape character alone becomes one question mark; the printable "[2J" after it stays as it
  // is.
  EXPECT_TRUE(has(q.err, said(txt_bad_install_id) + " \"12?[2Jab\"")) << q.err;
  EXPECT_EQ(q.err.find('\x1b'), std::string::npos) << "no control character reaches the terminal";
  EXPECT_TRUE(r.frames().empty());
}

// --log names why a log it cannot read is unreadable, never "no log yet".
TEST_F(batch_run, TheLogCommandNamesWhyTheLogCannotBeRead) {
  // Opening a FIFO to read waits for a writer, and none ever comes here, so a command that simply
  // opened its log would hang.
  ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(work / "logdir");
  // Each would go wrong differently if it were just read: /dev/full gives zero bytes without end,
  // a directory opens but cannot be read, and the FIFO blocks.
  for (const std::string &log : {std::string("/dev/full"), work / "logdir", work / "fifo"}) {
    SCOPED_TRACE(log);
    keep_env("QUOR_LOG", log);
    const quor_result q = quor({"--log"});
    EXPECT_EQ(q.code, 5);
    EXPECT_EQ(q.out, "");
    EXPECT_TRUE(has(q.err, said(txt_log_unreadable) + " " + log + ": not a regular file")) << q.err;
    EXPECT_FALSE(has(q.err, said(txt_no_log))) << q.err;
  }
}

// True when `out` holds no control character but the tabs between fields
// and the line ends.
bool visible(const std::string &out) {
  for (const char c : out) {
    // Where char is signed, a byte from 0x80 up, as in UTF-8 text, would be negative and pass for
    // a control character below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F) return false;
  }
  return true;
}

// Names with a tab, a line end or an escape sequence in them come out on
// the standard output with those characters made visible: the files --read
// saved, the backup files of --write, the lines of --check and of --sets.
TEST_F(batch_run, NamesWithControlCharactersArePrintedVisibly) {
  radio &r = add_radio(2001, 21, 7);
  const struct {
    std::string name, shown;
  } cases[] = {{"tab\there", "tab?here"}, {"new\nline", "new?line"}, {"esc\x1b[31mred", "esc?[31mred"}};
  std::filesystem::create_directories(work / "fleet");
  std::string sets;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    // The command gets the real name, and the files on the disk bear it; `shown` is only how it
    // should be printed.
    const std::string set = work / ("fleet/" + c.name), shown = work / ("fleet/" + c.shown);
    quor_result q = quor({"--read", set, "--port", r.link()});
    EXPECT_EQ(q.code, 0) << q.err;
    EXPECT_EQ(q.out, shown + ".AP1\n" + shown + ".AP6\n");

    q = quor({"--check", set});
    EXPECT_EQ(q.code, 0) << q.err;
    EXPECT_TRUE(visible(q.out)) << q.out;
    // One line each for AP1 and AP6. A line end printed as it is would make more of them.
    EXPECT_EQ(lines_of(q.out).size(), 2u) << q.out;
    EXPECT_TRUE(has(q.out, shown + ".AP1")) << q.out;

    // The backup directory carries the awkward name too, so that the paths --write prints are put
    // to the same test.
    const std::string backups = work / ("backups-" + c.name);
    std::filesystem::create_directories(backups);
    q = quor({"--write", set, "--backup", backups, "--port", r.link()});
    EXPECT_EQ(q.code, 0) << q.err;
    EXPECT_TRUE(visible(q.out)) << q.out;
    const auto files = lines_of(q.out);
    ASSERT_EQ(files.size(), 2u) << q.out;
    for (const std::string &f : files) EXPECT_EQ(f.rfind(work / ("backups-" + c.shown) + "/", 0), 0u) << f;
    // The tab closes each name, so that the lookup below matches a name to its end: "tab?he" would
    // not be found.
    sets += c.shown + "\t";
  }
  const quor_result q = quor({"--sets", work / "fleet"});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(visible(q.out)) << q.out;
  const auto lines = lines_of(q.out);
  ASSERT_EQ(lines.size(), 3u) << q.out;
  for (const std::string &l : lines) {
    // A tab left in a name would show up here as a fifth field, just as a line end would as a
    // fourth line above.
    EXPECT_EQ(tab_fields(l).size(), 4u) << l;
    EXPECT_TRUE(has(sets, tab_fields(l)[0] + "\t")) << l;
  }
}

}  // namespace
