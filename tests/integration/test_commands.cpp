// The radio and file commands as a technician uses them, in whole runs of
// the program against the simulated radio: read the radio, edit, save the
// set with a description, load it, write the radio, compare, the word and
// the history; and the word read from radiosim over a real line.
#include "tests/integration/command_run.h"

#include "transfer/tran_box.h"
#include "tests/support/radio_log.h"

TEST_F(command_run, ReadEditSaveLoadWriteCompareWordAndHistory) {
  keep_env("QUOR_INSTALL_ID", "4660");
  start_sim();
  const std::string set = work / "fleet/car1";
  std::filesystem::create_directories(work / "fleet");

  // F5: read file 1 only (file 6, ticked in a fresh run, is unticked).
  key(K_F5);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(666))) << b.dump();
    b.push_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_SPACE, K_ENTER});
  });
  // The emergency channel reads as 0xFFFF, beyond the master's bounds: a
  // set file cannot keep it, and the read says so before it closes.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_unkept_title))) << b.dump();
    EXPECT_TRUE(b.showing("104 Emergency channel")) << b.dump();
    b.push_key(K_ENTER);
  });
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(860))) << b.dump();
    EXPECT_EQ(value(10), 3) << "the radio's value";
    b.push_keys({K_ENTER, K_ESC});
  });
  // Edit parameter 10 to 1.
  edit_first('1');
  // F2: save under a new name, with a description.
  key(K_F2);
  script.text(set);
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(754))) << b.dump();
    b.push_text("Car 1, north depot");
    b.push_key(K_CTRL_ENTER);
  });
  message(880);
  // Change it again, then load the set back (F3 offers the set's name).
  edit_first('2');
  key(K_F3);
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(set)) << b.dump();
    EXPECT_EQ(value(10), 2);
    b.push_key(K_ENTER);
  });
  // The values the read could not keep are out of bounds in the set: the
  // load report names them, in place of the closing message.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_unused_lines))) << b.dump();
    EXPECT_TRUE(b.showing("AP1 line 14: parameter 104 holds 32767")) << b.dump();
    EXPECT_EQ(value(10), 1) << "loaded from the set";
    b.push_keys({K_ENTER, K_ESC});
  });
  // F6: nothing unsaved; the question names the values out of bounds, and
  // yes goes on to the write box.
  key(K_F6);
  script.then([&](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(864))) << b.dump();
    EXPECT_TRUE(b.showing(T(txt_write_findings))) << b.dump();
    EXPECT_TRUE(b.showing("AP1 line 14: parameter 104 holds 32767")) << b.dump();
    b.push_key(T(txt_answer_yes)[0]);
  });
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing("car1")) << b.dump();  // the set's name above the files
    b.push_key(K_ENTER);
  });
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(860))) << b.dump();
    EXPECT_EQ(sim_mem(10), 1) << "written into the radio";
    EXPECT_EQ(sim_mem(600), 0x12);
    EXPECT_EQ(sim_mem(601), 0x34);
    b.push_keys({K_ENTER, K_ESC});
  });
  // F7: the radio agrees.
  key(K_F7);
  script.keys({K_ENTER});
  message(860);
  // Change parameter 10; F7 shows the difference, then the closing message.
  edit_first('3');
  compare_showing_difference();
  // F8: the word at address 600, which the write set to the installation's.
  key(K_F8);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(632))) << b.dump();
    EXPECT_TRUE(b.showing("4660")) << b.dump();
    b.push_key(K_ENTER);
  });
  // The history is the next item of the radio menu, which is still open.
  script.keys({K_DOWN, K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("    1ah    5.11.1997")) << b.dump();
    EXPECT_TRUE(b.showing("     5h    4. 4.2001")) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(true);
  ASSERT_TRUE(run_quor());

  EXPECT_EQ(work.get("fleet/car1.DES"), "Car 1, north depot\n\n\n\n\n");
  EXPECT_TRUE(work.has("fleet/car1.AP1"));
  EXPECT_TRUE(work.has("fleet/car1.AP6")) << "file 1 takes file 6 along in the file box";
  EXPECT_FALSE(work.has("fleet/car1.AP2"));
}

// End to end: the program's serial port on radiosim's pseudo-terminal.
TEST_F(command_run, TheWordOverARealLine) {
  start_sim_on_pty();
  key(K_F8);
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(632))) << b.dump();
    EXPECT_TRUE(b.showing("7")) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  quit(false);
  ASSERT_TRUE(run_quor());
  // Once radiosim has ended its log is complete: access start, the word
  // read, access end, each acknowledged both ways (the program's last
  // acknowledgement only if radiosim read it before it was stopped).
  pty_sim->stop();
  const std::vector<std::string> lines = sim_log_frames(pty_sim->log_path());
  ASSERT_GE(lines.size(), 11u);
  std::vector<std::string> requests;
  for (const std::string &l : lines)
    if (!request_word(l).empty() && l.rfind("in ", 0) == 0) requests.push_back(request_word(l));
  EXPECT_EQ(requests, (std::vector<std::string>{"access start", "read 600 2", "access end"}));
  EXPECT_EQ(sim_mem(601), 7) << "the word is read, not written";
}
