// Fleet work, each command in the test's own process on virtual time: one
// set into two radios that keep their own identities, the backup taken
// before a write, the second look that catches a bit error, a stop in the
// middle of a write, and the bytes a write sends against those of the
// screen's F6.
#include <signal.h>

#include <filesystem>
#include <regex>

#include "tests/integration/fleet_run.h"

namespace {

TEST_F(batch_run, OneSetIntoTwoRadiosAndEachKeepsItsIdentity) {
  radio &a = add_radio(2001, 21, 0x0101);
  radio &b = add_radio(3002, 31, 0x0202);
  const std::vector<int> id_a = identity_of(2001, 21), id_b = identity_of(3002, 31);
  const std::string set = put_set();
  // The loop of the README, radio by radio.
  int zeros = 0;
  for (radio *r : {&a, &b}) {
    const quor_result q = quor({"--write", set, "--verify", "--keep", "716,720-725", "--backup",
                                work / "backups", "--port", r->link()});
    EXPECT_EQ(q.code, 0) << q.out << q.err;
    zeros += q.code == 0 ? 1 : 0;
  }
  EXPECT_EQ(zeros, 2);

  expect_set_written(a, id_a);
  expect_set_written(b, id_b);

  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  const char *read_ids[] = {"257", "514"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(log[i][col_op], "write");
    EXPECT_EQ(log[i][col_set], set);
    EXPECT_EQ(log[i][col_files], "AP1,AP6");
    EXPECT_EQ(log[i][col_written], "4660");
    EXPECT_EQ(log[i][col_read], read_ids[i]) << "each radio's service ID before the write";
    EXPECT_EQ(log[i][col_result], "done");
    EXPECT_EQ(log[i][col_diffs], "0");
  }
}

TEST_F(batch_run, WithoutKeepTheSetsIdentityIsWritten) {
  radio &a = add_radio(2001, 21, 0x0101);
  const quor_result q = quor({"--write", put_set(), "--files", "1", "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(identity(a), (std::vector<int>{12, 0, 0x0F, 0xA0, 40, 41, 42, 43, 44, 45}));
}

TEST_F(batch_run, TheBackupReloadsAsTheRadioBeforeTheWrite) {
  radio &a = add_radio(2001, 21, 0x0101);
  const std::string set = put_set();
  const quor_result q = quor({"--write", set, "--backup", work / "backups", "--port", a.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  const auto names = lines_of(q.out);
  ASSERT_EQ(names.size(), 2u) << q.out;
  const std::regex name(std::regex_replace(work / "backups/", std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                        "radio-12\\.345-[0-9]{8}-[0-9]{6}\\.AP([16])");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(names[0], m, name)) << names[0];
  EXPECT_EQ(m[1], "1");
  ASSERT_TRUE(std::regex_match(names[1], m, name)) << names[1];
  EXPECT_EQ(m[1], "6");
  const std::string backup = names[0].substr(0, names[0].size() - 4);

  // A radio started as the first one was before the write agrees with it.
  radio &before = add_radio(2001, 21, 0x0101);
  quor_result c = quor({"--compare", backup, "--port", before.link()});
  EXPECT_EQ(c.code, 0) << c.out << c.err;
  EXPECT_EQ(c.out, "");
  // The written radio does not.
  c = quor({"--compare", backup, "--files", "1", "--port", a.link()});
  EXPECT_EQ(c.code, 4) << c.err;
  // A second backup in the same second does not overwrite the first.
  EXPECT_EQ(quor({"--write", set, "--files", "1", "--backup", work / "backups", "--port", a.link()}).code, 0);
  int files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(work / "backups")) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(batch_run, WriteVerifyCatchesAByteSpoiledOnTheLine) {
  radio &a = add_radio(2001, 21, 7, {"--flip", "10"});
  const quor_result q = quor({"--write", put_set(), "--files", "1", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_TRUE(a.logged("# fault: bit error in the request"));
  EXPECT_EQ(q.out, "AP1\t10\t" + said(300) + "\t1\t0\n");
  EXPECT_TRUE(has(q.err, said(txt_differences) + " 1")) << q.err;
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_result], "differences");
  EXPECT_EQ(log[0][col_diffs], "1");
}

TEST_F(batch_run, ReadVerifyCatchesAByteSpoiledOnTheLineAndSavesNothing) {
  radio &a = add_radio(2001, 21, 7, {"--flip", "721"});
  std::filesystem::create_directories(work / "fleet");
  const std::string set = work / "fleet/car1";
  const quor_result q = quor({"--read", set, "--files", "1", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 4) << q.err;
  EXPECT_TRUE(a.logged("# fault: bit error in the reply"));
  EXPECT_EQ(q.out, "AP1\t721\t" + said(315) + "\t23\t22\n") << "the first look, then the radio";
  EXPECT_TRUE(has(q.err, said(txt_not_saved))) << q.err;
  EXPECT_FALSE(work.has("fleet/car1.AP1"));
  EXPECT_EQ(log_records().at(0)[col_result], "differences");
  // Without the fault the same read is saved.
  radio &b = add_radio(2001, 21, 7);
  EXPECT_EQ(quor({"--read", set, "--files", "1", "--verify", "--port", b.link()}).code, 0);
  EXPECT_TRUE(work.has("fleet/car1.AP1"));
}

TEST_F(batch_run, OnlyChangedWritesWhatTheRadioLacks) {
  radio &a = add_radio(2001, 21, 7);
  const std::string set = put_set();
  ASSERT_EQ(quor({"--write", set, "--files", "1", "--port", a.link()}).code, 0);
  work.put("fleet/van.AP1", std::string(fleet_ap1) + "> 1  30  1   8\n");
  const std::size_t before = a.requests().size();
  const quor_result q =
      quor({"--write", set, "--files", "1", "--only-changed", "--verify", "--port", a.link()});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_EQ(a.mem(30), 8);
  const auto requests = a.requests();
  std::vector<std::string> writes;
  for (std::size_t i = before; i < requests.size(); ++i)
    if (requests[i].rfind("write ", 0) == 0) writes.push_back(requests[i]);
  EXPECT_EQ(writes, (std::vector<std::string>{"write 600 1234", "write 30 08"}));
}

TEST_F(batch_run, AStopSignalEndsTheWriteAfterTheCurrentParameter) {
  // Requests 1 to 3 read the radio's identity (access start, parameter 20,
  // access end); 4 and 5 are the access start and the word; 6 to 8
  // parameters 10, 12 and 20; the reply to 30 stalls, and the stop comes in
  // the middle of the stall.
  radio &a = add_radio(2001, 21, 7, {"--skip", "8", "--stall", "1500"});
  stop_after(a, "# fault: stall", 750);
  const quor_result q = quor({"--write", put_set(), "--files", "1", "--port", a.link()});
  ASSERT_TRUE(a.logged_start("# fault: stall"));
  expect_stopped_after_parameter_30(q, a);
}

// The bytes on the line: --write sends the radio exactly what the screen's
// F6 sends for the same set and files.
TEST_F(batch_run, WriteSendsTheBytesOfTheScreensF6) {
  radio &screen_radio = add_radio(2001, 21, 7);
  radio &batch_radio = add_radio(2001, 21, 7);
  const std::string set = put_set();
  work.put("fleet/van.AP3", ">10   1  1 \"NIGHT\" \"2099\"\n");

  // The screen program: -T starts with the write box open; Enter writes.
  keep_env("QUOR_COM1", screen_radio.link());
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_menu_write))) << b.dump();
    b.push_key(K_ENTER);
  });
  message(txt_transfer_done);
  quit(false);
  ASSERT_TRUE(run_quor({"-T" + set}));

  const quor_result q = quor({"--write", set, "--port", batch_radio.link()});
  ASSERT_EQ(q.code, 0) << q.err;
  // The command first reads the radio's identity (access start, parameter
  // 20, access end); then come the frames of F6, which differ from the
  // screen's only in their sequence numbers, and so in their checksums.
  const auto by_screen = screen_radio.frames(), by_batch = batch_radio.frames();
  EXPECT_GT(by_screen.size(), 40u);
  ASSERT_EQ(by_batch.size(), by_screen.size() + 12) << "the identity read is 3 requests of 4 frames";
  const auto requests = batch_radio.requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 3),
            (std::vector<std::string>{"access start", "read 20 4", "access end"}));
  auto without_sequence = [](std::vector<std::string> frames) {
    for (std::string &f : frames) f = f.substr(0, f.size() - 6);
    return frames;
  };
  EXPECT_EQ(without_sequence(std::vector<std::string>(by_batch.begin() + 12, by_batch.end())),
            without_sequence(by_screen));

  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u) << "the screen's write is kept too";
  for (const auto &l : log) {
    EXPECT_EQ(l[col_op], "write");
    EXPECT_EQ(l[col_set], set);
    EXPECT_EQ(l[col_files], "AP1,AP3,AP6");
    EXPECT_EQ(l[col_written], "4660");
    EXPECT_EQ(l[col_result], "done");
  }
}

// The screen's compare keeps the number of differences it showed, and its
// service ID the word it read.
TEST_F(batch_run, TheScreensCompareAndServiceIdAreKept) {
  radio &r = add_radio(2001, 21, 0x0101);
  ASSERT_EQ(quor({"--write", put_set(), "--port", r.link()}).code, 0);
  keep_env("QUOR_COM1", r.link());
  // Parameter 10 becomes 3 on the computer: one difference.
  edit_first('3');
  compare_showing_difference();
  key(K_F8);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_service_id))) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(true);
  ASSERT_TRUE(run_quor({"-L" + work / "fleet/van"}));
  const auto log = log_records();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1][col_op], "compare");
  EXPECT_EQ(log[1][col_diffs], "1");
  EXPECT_EQ(log[1][col_result], "differences");
  EXPECT_EQ(log[2][col_op], "service-id");
  EXPECT_EQ(log[2][col_read], "4660");
}

}  // namespace

// Each stop signal, as it comes during the stalled reply to parameter 30:
// the write finishes that parameter, ends the access, logs the line, and the
// command is left to end by the signal (SIGPIPE as a closing pipe sends it).
TEST_F(batch_run, EveryStopSignalEndsTheWriteInOrderAndIsGivenBack) {
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(work / "service.log");
    radio &a = add_radio(2001, 21, 7, {"--skip", "8", "--stall", "1500"});
    line.watch([this, &a, sig, sent = false]() mutable {
      if (!sent && a.logged_start("# fault: stall")) {
        sent = true;
        raise(sig);
      }
    });
    const quor_result q = quor({"--write", put_set(), "--files", "1", "--port", a.link()});
    line.watch({});
    expect_stopped_after_parameter_30(q, a);
    EXPECT_EQ(a.requests().back(), "access end");
    EXPECT_EQ(q.signal, sig) << "the command ends by the signal";
  }
}

// Two radios written at once tell their lines apart by the port.
TEST_F(batch_run, TheLogNamesThePortOfEachRadio) {
  radio &a = add_radio(2001, 21, 7);
  radio &b = add_radio(3002, 31, 7);
  const std::string set = put_set();
  EXPECT_EQ(quor({"--write", set, "--files", "1", "--port", a.link()}).code, 0);
  EXPECT_EQ(quor({"--write", set, "--files", "1", "--port", b.link()}).code, 0);
  const auto log = log_records();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0][col_port], a.link());
  EXPECT_EQ(log[1][col_port], b.link());
  EXPECT_NE(log[0], log[1]);
}

// The word at 600 is logged as written only once it has reached the radio.
TEST_F(batch_run, AWordThatNeverReachedTheRadioIsNotLogged) {
  // The access starts; the radio falls silent at the word.
  radio &silent = add_radio(2001, 21, 7, {"--skip", "1", "--no-ack", "1000"});
  const quor_result q = quor({"--write", put_set(), "--files", "1", "--port", silent.link()});
  EXPECT_EQ(q.code, 1) << q.err;
  const auto log = log_records();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][col_written], "");
  // The radio that answered the access start may be in its access mode:
  // the access end is tried three times, and the log says so.
  EXPECT_EQ(log[0][col_result], "programming-mode");
  const std::vector<std::string> sent = silent.requests();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
            (std::vector<std::string>{"access end", "access end", "access end"}));
}
