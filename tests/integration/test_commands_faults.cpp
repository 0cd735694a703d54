// Whole runs of the program against the simulated radio for the paths that go wrong
// or ask first: unsaved changes before a write, the file 2 question, Esc
// during a transfer, a silent radio, refusals; and the file commands that
// fail, print, or pick a set from the file list; a service log that cannot
// be written, and what the screen's transfers log.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "tests/integration/command_run.h"
#include "platform/tab_fields.h"
#include "tests/support/esc_moment.h"

namespace fs = std::filesystem;

TEST_F(command_run, WriteWithUnsavedChangesOffersToSaveFirst) {
  start_sim();
  edit_first('1');
  key(K_F6);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(864))) << b.dump();
    b.push_key(T(810)[0]);
  });
  // The file box for saving comes first.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(661))) << b.dump();
    b.push_text("van7");
    b.push_key(K_ENTER);
  });
  script.keys({K_CTRL_ENTER});  // the description stays empty
  script.message(880);
  // Then the write box.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(667))) << b.dump();
    b.push_key(K_ENTER);
  });
  message(860);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_TRUE(work.has("van7.AP1"));
  EXPECT_FALSE(work.has("van7.DES"));
  EXPECT_EQ(sim_mem(10), 1);
}

TEST_F(command_run, FileTwoQuestionAndEscDuringATransfer) {
  start_sim();
  // File 2 ticked: the question comes before anything is sent; No ends it.
  key(K_F6);
  script.keys({K_DOWN, K_SPACE, K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(890))) << b.dump();
    b.push_key(T(811)[0]);
  });
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(sim->frames().empty()) << "nothing was sent";
    EXPECT_FALSE(b.seen(T(851)));
    b.push_key(K_ESC);
  });
  // Esc while file 1 is read stops the read after the current parameter.
  key(K_F5);
  script.then([](frame_backend &b) {
    press_esc_in_a_file_step(b);
    b.push_key(K_ENTER);
  });
  message(842);
  quit(true);
  ASSERT_TRUE(run_quor());
  EXPECT_EQ(value(10), 3) << "the parameter being read when Esc came";
  EXPECT_EQ(value(11), 23) << "the next one keeps the master value";
}

TEST_F(command_run, RadioThatDoesNotAnswer) {
  start_sim({"--no-ack", "100000"});
  key(K_F7);
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    EXPECT_TRUE(b.showing(T(835))) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(false);
  ASSERT_TRUE(run_quor());
}

TEST_F(command_run, PortThatCannotBeOpened) {
  keep_env("QUOR_COM1", work / "ttyNONE");
  key(K_F8);
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(work / "ttyNONE")) << b.dump();
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(false);
  ASSERT_TRUE(run_quor());
}

TEST_F(command_run, RefusedParameterIsReported) {
  start_sim({"--refuse", "10=7"});
  key(K_F6);
  script.keys({K_ENTER});
  message(894);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_EQ(sim_mem(11), 23) << "the rest was written";
}

TEST_F(command_run, PrintToLpt1ReachesTheSpooler) {
  fs::create_directories(work / "bin");
  dir_lp("cat >> '" + work / "job" + "'");
  // File menu, the print item (fifth), the device of QUOR.CFG (LPT1).
  script.keys({K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(657))) << b.dump();
    EXPECT_TRUE(b.showing("LPT1")) << b.dump();
    b.push_key(K_ENTER);
  });
  message(880);
  quit(false);
  ASSERT_TRUE(run_quor());
  const std::string job = work.get("job");
  EXPECT_NE(job.find("QUOR_PAR"), std::string::npos) << job;
  EXPECT_NE(job.find(T(711)), std::string::npos) << job;
  EXPECT_NE(job.find('\f'), std::string::npos);
  EXPECT_FALSE(work.has("LPT1"));
}

TEST_F(command_run, SaveThatCannotBeWrittenSaysSo) {
  work.put("old.AP1", "> 1  10  1   2\n");
  const std::string before = work.get("old.AP1");
  key(K_F2);
  script.text(work / "no/such/dir/old");
  script.keys({K_ENTER});
  script.keys({K_CTRL_ENTER});
  message(832);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_EQ(work.get("old.AP1"), before);
  EXPECT_FALSE(fs::exists(work / "no"));
}

TEST_F(command_run, FileListPicksASetAndEmptyPatternsSaySo) {
  fs::create_directories(work / "sets/older");
  work.put("sets/bus.AP1", ">  1  10  1   1\n");
  work.put("sets/bus.AP6", "");
  work.put("sets/older/tram.AP1", ">  1  10  1   0\n");
  key(K_F3);
  // A pattern that matches nothing: the message, then the old text.
  script.then([&](frame_backend &b) {
    b.push_text(work / "nothing/*");
    b.push_key(K_ENTER);
  });
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(844))) << b.dump();
    b.push_key(K_ENTER);
  });
  // The old text is back; now a pattern with sets and a subdirectory.
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(work / "*")) << b.dump();
    b.push_key(K_CTRL_BS);
    b.push_text(work / "sets/*");
    b.push_key(K_ENTER);
  });
  // bus, ../, older/: into older/ and pick tram.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("bus")) << b.dump();
    EXPECT_TRUE(b.showing("older/")) << b.dump();
    b.push_keys({K_END, K_ENTER});
  });
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("tram")) << b.dump();
    b.push_key(K_ENTER);
  });
  // The box shows the chosen set; Enter loads it (file 6 is missing).
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(work / "sets/older/tram")) << b.dump();
    b.push_key(K_ENTER);
  });
  // tram.AP1 gives one parameter of its file: the others are missing.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(420))) << b.dump();
    EXPECT_TRUE(b.showing("tram.AP1: 0, 45 parameters missing")) << b.dump();
    b.push_key(K_ENTER);
  });
  message(832);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_EQ(value(10), 0) << "file 1 of the set was loaded before file 6 failed";
}

TEST_F(command_run, DamagedSetFilesNeverCrash) {
  std::string junk = ">\x01\xff\"\n> 99 10\n>  4  20  1 999999999999\n>17 400 1 \"";
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 131) % 256);
  for (const char *ext : {"AP1", "AP2", "AP3", "AP6", "APB"}) work.put(std::string("junk.") + ext, junk);
  // Loaded at the start (every kind found is ticked), then once more with
  // the file box, file 2 included; each load names the damaged files.
  const auto reported = [](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(420))) << b.dump();
    for (const char *ext : {"AP1", "AP2", "AP3", "AP6", "APB"})
      EXPECT_TRUE(b.showing(std::string("  junk.") + ext + ": ")) << ext << "\n" << b.dump();
  };
  script.then([&](frame_backend &b) {
    reported(b);
    b.push_key(K_ENTER);
  });
  key(K_F3);
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(890))) << b.dump();
    b.push_key(T(810)[0]);
  });
  script.then([&](frame_backend &b) {
    reported(b);
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(false);  // everything loaded counts as saved
  ASSERT_TRUE(run_quor({"-L" + work / "junk"}));
}

namespace {

// The lines of the service log after its header, split into fields.
std::vector<std::vector<std::string>> log_records(const temp_dir &work) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(work.get("service.log"));
  std::string line;
  for (bool header = true; std::getline(in, line); header = false)
    if (!header) out.push_back(tab_fields(line));
  return out;
}

constexpr int col_set = 2, col_written = 4, col_result = 6;

}  // namespace

// A service log that cannot be written stops a transfer before anything
// is sent: the box names the log and why.
TEST_F(command_run, ALogThatCannotBeWrittenStopsATransferBeforeItBegins) {
  start_sim();
  ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0600), 0);
  fs::create_directory(work / "logdir");
  const struct {
    std::string log, why;
  } cases[] = {{"/dev/full", "/dev/full: not a regular file"},
               {work / "logdir", work / "logdir: Is a directory"},
               {work / "fifo", work / "fifo: not a regular file"}};
  // The log's place is read once at start-up: one run of the program each.
  for (const auto &c : cases) {
    if (&c != &cases[0]) script.restart();
    script.with_env = [&](platform::environment &e) { e.log = c.log; };
    key(K_F5);
    script.keys({K_ENTER});
    script.then([&](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(txt_log_unwritable_before))) << c.log << "\n" << b.dump();
      EXPECT_TRUE(b.showing(c.why)) << b.dump();
      EXPECT_TRUE(sim->frames().empty()) << c.log << ": a frame was sent";
      b.push_keys({K_ENTER, K_ESC});
    });
    quit(false);
    ASSERT_TRUE(run_quor()) << c.log;
  }
  EXPECT_FALSE(work.has("service.log"));
}

// A log that can be written when the transfer begins but not when it ends
// (replaced by a directory meanwhile): the transfer is done, and the box
// says that its record could not be kept.
TEST_F(command_run, ALogThatFailsAfterTheTransferIsReported) {
  start_sim();
  key(K_F6);
  script.then([&](frame_backend &b) {
    b.on_poll = [&] {
      if (fs::is_directory(work / "service.log")) return;
      fs::remove(work / "service.log");
      fs::create_directory(work / "service.log");
    };
    b.push_key(K_ENTER);
  });
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_log_unwritable_after))) << b.dump();
    EXPECT_TRUE(b.showing(work / "service.log: Is a directory")) << b.dump();
    EXPECT_FALSE(sim->frames().empty());
    b.on_poll = nullptr;
    b.push_key(K_ENTER);
  });
  message(txt_transfer_done);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_TRUE(fs::is_directory(work / "service.log"));
}

// The screen's log lines: a read with no set loaded says so in the set
// column; the service ID is logged as written only when it reached the
// radio.
TEST_F(command_run, TheScreensLogLinesSayWhatHappened) {
  start_sim();
  key(K_F5);
  script.keys({K_ENTER});
  script.message(txt_unkept_title);  // the erased radio's values
  message(txt_transfer_done);
  // The values read are not saved: the write asks first, and goes on
  // without a save.
  const auto write_unsaved = [&] {
    script.then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(864))) << b.dump();
      b.push_key(T(811)[0]);
    });
    script.keys({K_ENTER});
  };
  key(K_F6);
  write_unsaved();
  message(txt_transfer_done);
  quit(true);
  ASSERT_TRUE(run_quor());
  const auto log = log_records(work);
  ASSERT_EQ(log.size(), 2u) << work.get("service.log");
  EXPECT_EQ(log[0][col_set], "(no set)");
  EXPECT_EQ(log[0][col_result], "done");
  EXPECT_NE(log[1][col_written], "") << "the write that reached the radio";
  EXPECT_EQ(log[1][col_result], "done");
}

TEST_F(command_run, AWriteThatNeverReachedTheRadioLogsNoServiceIdWritten) {
  keep_env("QUOR_COM1", work / "ttyNONE");
  key(K_F6);
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(false);
  ASSERT_TRUE(run_quor());
  const auto log = log_records(work);
  ASSERT_EQ(log.size(), 1u) << work.get("service.log");
  EXPECT_EQ(log[0][col_written], "");
  EXPECT_EQ(log[0][col_result], "no-answer");
}

// The screen's transfers end their access as the commands do: a radio that
// does not acknowledge its access end three times is said to be perhaps in
// programming mode, and logged so.
class access_end_run : public command_run {
 protected:
  void expect_in_access(std::vector<std::string> faults, std::uint16_t command) {
    start_sim(std::move(faults));
    key(command);
    if (command == K_F6) script.keys({K_ENTER});
    script.then([](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(txt_in_access))) << b.dump();
      EXPECT_TRUE(b.showing(T(txt_in_access_hint))) << b.dump();
      EXPECT_FALSE(b.showing(T(txt_no_answer))) << b.dump();
      b.push_keys({K_ENTER, K_ESC});
    });
    quit(false);
    ASSERT_TRUE(run_quor());
    const auto log = log_records(work);
    ASSERT_EQ(log.size(), 1u) << work.get("service.log");
    EXPECT_EQ(log[0][col_result], "programming-mode");
    EXPECT_TRUE(sim->model().access()) << "the radio is indeed still in its access mode";
  }
};

// The service ID read: access start, word, then the access end lost.
TEST_F(access_end_run, ServiceIdWhoseAccessEndIsLost) { expect_in_access({"--skip", "2", "--no-ack", "3"}, K_F8); }

// A write that the radio stops answering after the word.
TEST_F(access_end_run, WriteToARadioThatFallsSilent) {
  expect_in_access({"--skip", "2", "--no-ack", "100000"}, K_F6);
}
