// The transfer box against the simulated radio on the headless screen: reading,
// writing and comparing files, the word and the history, Esc, the file 2
// question, a radio that does not answer, a port that cannot be opened,
// refusals, and the selection kept from box to box.
#include "transfer/tran_box.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "engine/history_line.h"
#include "engine/tran_eng.h"
#include "engine/tran_report.h"
#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/signals.h"
#include "screen/help_bar.h"
#include "texts/qv_cfg.h"
#include "texts/run_flags.h"
#include "tests/support/esc_moment.h"
#include "texts/txt.h"
#include "tests/support/box_setup.h"
#include "tests/support/screen_script.h"
#include "tests/support/temp_dir.h"
#include "platform/environment.h"
#include "tests/support/virtual_radio.h"

namespace {

// Byte parameters by file: number, file, function code, value.
struct par_def {
  int num, sg, fg, value;
};
const par_def defs[] = {{100, 1, 0, 5}, {101, 1, 0, 6}, {200, 2, 0, 1}, {300, 3, 0, 7},
                        {700, 6, 8, 2}, {701, 6, 0, 9}, {710, 7, 9, 3}, {711, 7, 0, 4}};

class TranBox : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = &script.install();
    bring_up_screen();
    for (int k = 0; k <= file_kinds; ++k) file_flags[k] = (k == 1 || k == 6) ? 1 : 0;
    the_cfg.set_port_opt(0);
    std::string master;
    for (const auto &d : defs) {
      char line[80];
      std::snprintf(line, sizeof line, ">  1 %2d  1 %2d %3d 611  1   0 %3d   0 255\n", d.fg, d.sg, d.num,
                    d.value);
      master += line;
    }
    fresh_db(dir, master);
    the_eng.set_db(&the_db);
  }

  void TearDown() override {
    the_rlink.close_port();
    sim.reset();
    the_eng.set_ports_of(platform::environment{});
  }

  void start(std::vector<std::string> args = {}) {
    dir.put("state.txt", state);
    args.push_back("--state");
    args.push_back(dir / "state.txt");
    sim.reset();
    sim = std::make_unique<virtual_radio>(dir, std::move(args));
  }

  static parameter *par(int num) {
    for (parameter &p : the_db.master())
      if (p.num() == num) return &p;
    return nullptr;
  }
  static int value(int num) { return *par(num)->value_ptr(); }
  static void set_value(int num, int v) {
    *par(num)->value_ptr() = static_cast<std::uint8_t>(v);
    par(num)->mark_changed();
  }

  // The simulator's memory byte at `addr`, from its kept state.
  int sim_mem(int addr, int bank = 0) { return sim_memory(dir.get("state.txt"), addr, bank); }

  // The request lines the program sent that read (sub-command 1) or write
  // (3) memory at `addr`, as positions in the log.
  std::vector<std::size_t> requests(int sub, int addr) {
    char pat[24];
    std::snprintf(pat, sizeof pat, " 3f %02x %02x %02x", sub, addr >> 8, addr & 0xFF);
    std::vector<std::size_t> at;
    const auto lines = sim->frames();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("in ", 0) == 0 && lines[i].find(pat) != std::string::npos) at.push_back(i);
    return at;
  }

  // The memory requests the program sent, in turn: sub-command and address.
  std::vector<std::pair<int, int>> memory_requests() {
    std::vector<std::pair<int, int>> out;
    for (const std::string &l : sim->frames()) {
      if (l.rfind("in ", 0) != 0) continue;
      std::istringstream in(l.substr(3));
      std::vector<int> b;
      for (std::string h; in >> h;) b.push_back(std::stoi(h, nullptr, 16));
      if (b.size() > 6 && b[3] == 0x3f) out.push_back({b[4], b[5] << 8 | b[6]});
    }
    return out;
  }

  screen_script script;
  frame_backend *screen = nullptr;
  temp_dir dir;
  std::unique_ptr<virtual_radio> sim;
  // Memory of the simulated radio: the parameters of files 1, 3 and 7 hold
  // other values than the master file; key parameters (function codes 8 to
  // 13) are read at address 950 of their network's bank.
  std::string state =
      "version 2\n"
      "mem 0060 ff ff ff ff 2a 2b ff ff ff ff ff ff ff ff ff ff\n"     // 100, 101
      "mem 0120 ff ff ff ff ff ff ff ff ff ff ff ff 2c ff ff ff\n"     // 300
      "mem 0250 ff ff ff ff ff ff ff ff 12 34 ff ff ff ff ff ff\n"     // the word at 600
      "bank 1 03b0 ff ff ff ff ff ff 02 ff ff ff ff ff ff ff ff ff\n"  // 950: key byte
      "bank 2 02c0 ff ff ff ff ff ff 03 2d ff ff ff ff ff ff ff ff\n"  // 710, 711
      "bank 2 03b0 ff ff ff ff ff ff 02 ff ff ff ff ff ff ff ff ff\n"  // 950: key byte
      "history 0 00 1a 05 0b 61\n"
      "history 1 01 ff 1f 0c 63\n"
      "history 2 00 00 01 01 00\n"
      "history 3 ab cd 09 09 7f\n"
      "history 4 00 07 1c 02 64\n";
};

}  // namespace

TEST(HistoryLine, AsTheBoxShowsIt) {
  EXPECT_EQ(history_line(26, 5, 11, 97), "    1ah    5.11.1997");
  EXPECT_EQ(history_line(0xABCD, 9, 9, 127), "  abcdh    9. 9.2027");
  EXPECT_EQ(history_line(0, 31, 12, 0), "     0h   31.12.1900");
  EXPECT_EQ(history_line(0xFFFF, 255, 255, 255), "  ffffh   255.255.2155");
}

TEST_F(TranBox, ReadFilesThreeAndSevenInTurn) {
  start();
  script.keys(tick_only({3, 7}));
  script.keys({K_ENTER});
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_TRUE(screen->seen(T(852)));
  EXPECT_EQ(value(300), 0x2c);
  EXPECT_EQ(value(710), 0x02);  // a key parameter, read at 950
  EXPECT_EQ(value(711), 0x2d);
  EXPECT_EQ(value(100), 5) << "file 1 was not ticked";
  EXPECT_TRUE(par(300)->is_changed());
  // File 3 first, then file 7.
  const auto r300 = requests(1, 300), r711 = requests(1, 711);
  ASSERT_EQ(r300.size(), 1u);
  ASSERT_EQ(r711.size(), 1u);
  EXPECT_LT(r300[0], r711[0]);
  EXPECT_EQ(file_flags[3], 1);
  EXPECT_EQ(file_flags[7], 1);
  EXPECT_EQ(file_flags[1], 0);
}

TEST_F(TranBox, WriteReachesTheRadiosMemory) {
  start();
  set_value(100, 0x51);
  set_value(701, 0x52);
  // Write box: the set name, the files, the changed-only option, the ask
  // option; the default ticks are files 1 and 6.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(630))) << b.dump();
    EXPECT_TRUE(b.showing(T(634))) << b.dump();
    EXPECT_TRUE(b.showing("QUOR_PAR")) << b.dump();
    b.push_key(K_ENTER);
  });
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
  EXPECT_EQ(sim_mem(100), 0x51);
  EXPECT_EQ(sim_mem(101), 6);
  EXPECT_EQ(sim_mem(701, 1), 0x52);
  EXPECT_EQ(sim_mem(700, 1), 2);
  EXPECT_EQ(sim_mem(701), 0xFF) << "file 6 lives in bank 1, not in the common memory";
  EXPECT_EQ(sim_mem(300), 0x2c) << "file 3 was not ticked";
  // File 6 is selected by its key value at address 1 before its parameters.
  EXPECT_EQ(sim_mem(1, 1), 2);
}

TEST_F(TranBox, CompareWithAndWithoutDifferences) {
  start();
  // File 6 agrees with the radio after it was written; file 1 differs.
  script.keys({K_ENTER});
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));

  script.restart();
  script.keys(tick_only({6}));
  script.keys({K_ENTER});
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(668, tran_box::op_compare).run_transfer(); }));
  EXPECT_FALSE(screen->seen(T(892)));

  script.restart();
  set_value(101, 99);
  script.keys(tick_only({1, 6}));
  script.keys({K_ENTER});
  // The difference is shown in the question box with both values; Enter
  // goes on.
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(888))) << b.dump();
    EXPECT_TRUE(b.showing(T(886))) << b.dump();
    b.push_key(K_ENTER);
  });
  script.message(892);
  ASSERT_TRUE(script.run([] { tran_box(668, tran_box::op_compare).run_transfer(); }));
  EXPECT_EQ(value(101), 99) << "a comparison never changes a parameter";
}

TEST_F(TranBox, CompareBoxShowsNeitherOptionAndReadOnlyTheAskOption) {
  start();
  script.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(630))) << b.dump();
    EXPECT_FALSE(b.showing(T(634))) << b.dump();
    EXPECT_TRUE(b.showing("QUOR_PAR")) << b.dump();
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(script.run([] { tran_box(668, tran_box::op_compare).run_transfer(); }));
  script.restart();
  script.then([](frame_backend &b) {
    EXPECT_FALSE(b.showing(T(630))) << b.dump();
    EXPECT_TRUE(b.showing("[ ] " + T(634))) << b.dump();
    EXPECT_FALSE(b.showing("QUOR_PAR")) << b.dump();
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_TRUE(sim->frames().empty()) << "nothing was sent";
}

TEST_F(TranBox, TheWordAndTheHistory) {
  start();
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(632))) << b.dump();
    EXPECT_TRUE(b.showing(std::to_string(0x1234))) << b.dump();
    b.push_key(K_ENTER);
  });
  int r = -1;
  ASSERT_TRUE(script.run([&] { r = tran_box(669, tran_box::op_word).show_word(); }));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(screen->seen(T(854)));

  script.restart();
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(632))) << b.dump();
    EXPECT_TRUE(b.showing("    1ah    5.11.1997")) << b.dump();
    EXPECT_TRUE(b.showing("  1ffh   31.12.1999")) << b.dump();
    EXPECT_TRUE(b.showing("  abcdh    9. 9.2027")) << b.dump();
    EXPECT_TRUE(b.showing("     7h   28. 2.2000")) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(script.run([&] { r = tran_box(669, tran_box::op_word).show_history(); }));
  EXPECT_EQ(r, 0);
  // Rows 1, 3, 4, 5, 6 of the window: the first record stands apart.
  int first = -1, second = -1;
  for (const auto &f : screen->frames) {
    std::istringstream rows(f);
    std::string row;
    for (int n = 0; std::getline(rows, row); ++n) {
      if (row.find("    1ah    5.11.1997") != std::string::npos) first = n;
      if (row.find("  1ffh   31.12.1999") != std::string::npos) second = n;
    }
  }
  EXPECT_EQ(second - first, 2);
}

TEST_F(TranBox, EscDuringATransferStopsIt) {
  start();
  press_esc_in_a_file_step(*screen);
  script.keys({K_ENTER});
  script.message(842);
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_EQ(value(100), 0x2a) << "the parameter being read is finished";
  EXPECT_EQ(value(101), 6) << "nothing after it";
  // The access opened (6), parameter 100 read (1) and the access closed (5):
  // no request for 101, none for file 6 (its key byte at 950 or 701).
  const std::vector<std::pair<int, int>> sent = {{6, 0}, {1, 100}, {5, 0}};
  EXPECT_EQ(memory_requests(), sent);
}

// The transfers look for Esc through this poll, which never sees a key:
// an Esc pressed during file 1 waits, unseen, until file 1 is done.
frame_backend *esc_screen = nullptr;
int esc_unseen_during_the_file() {
  if (esc_screen && esc_screen->keys_left() == 0) esc_screen->push_key(K_ESC);
  return -1;
}
struct esc_unseen : screen_listener {
  bool stop_asked() override { return esc_unseen_during_the_file() == K_ESC; }
};

TEST_F(TranBox, EscBetweenTwoFilesStopsBeforeTheNext) {
  // Files 1 and 6 are ticked; the Esc is still waiting when file 1 ends.
  for (int op : {tran_box::op_read, tran_box::op_write}) {
    SCOPED_TRACE(op == tran_box::op_read ? "read" : "write");
    start();
    script.restart();
    esc_screen = screen;
    script.keys({K_ENTER});
    script.message(842);
    const bool ok = script.run([op] {
      esc_unseen answers;
      tran_box(op == tran_box::op_read ? 666 : 667, op, nullptr, &answers).run_transfer();
    });
    esc_screen = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_FALSE(screen->seen(T(860)));
    const int sub = op == tran_box::op_read ? 1 : 3;  // read or write requests
    EXPECT_FALSE(requests(sub, 101).empty()) << "file 1 was transferred";
    EXPECT_TRUE(requests(sub, 701).empty()) << "file 6 is not";
  }
}

TEST_F(TranBox, EscStopsAReadFromALineThatNeverGoesQuiet) {
  // The wrong device on the port: GPS sentences, no answer to anything.
  start({"--gps", "70", "--no-ack", "1000000"});
  press_esc_after(*screen, *sim, 1500);  // once the transfer start's pause is over
  script.keys({K_ENTER});
  script.message(842);
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_TRUE(screen->seen(T(852)));
  // Stopped at the first look at the keyboard; the access end then costs
  // one time-out on a line that does not answer.
  EXPECT_LE(sim->now_ms(), 1500 + 10 + 50 + 140 + 10 + 3000 + 150) << "stopped at the first look at the keyboard";
  EXPECT_EQ(value(100), 5) << "nothing was read";
}

TEST_F(TranBox, FileTwoAsksBeforeAnythingIsSent) {
  start();
  script.keys(tick_only({2}));
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(890))) << b.dump();
    b.push_key(T(811)[0]);
  });
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
  EXPECT_TRUE(sim->frames().empty());
  EXPECT_FALSE(screen->seen(T(851)));
  EXPECT_EQ(file_flags[2], 0) << "a cancelled box stores nothing";

  script.restart();
  script.keys(tick_only({2}));
  script.keys({K_ENTER});
  script.then([](frame_backend &b) { b.push_key(T(810)[0]); });
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
  EXPECT_EQ(sim_mem(200), 1);
  EXPECT_EQ(file_flags[2], 1);
}

TEST_F(TranBox, RadioThatDoesNotAnswer) {
  start({"--no-ack", "1000"});
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    EXPECT_TRUE(b.showing(T(835))) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
  EXPECT_EQ(sim_mem(701, 1), 0xFF) << "file 6 is not tried after file 1 failed";
  EXPECT_TRUE(requests(3, 700).empty());
}

// The reason stands in the language of the texts, with the device in it.
TEST_F(TranBox, ThePortReasonComesInTheLanguageOfTheTexts) {
  const std::string missing = dir / "no-such-tty";
  platform::environment env;
  env.com1 = missing;
  the_eng.set_ports_of(env);
  std::string english;
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(txt::file_name(lang));
    the_txt.set_dir(QUOR_BIN_DIR);
    ASSERT_EQ(the_txt.load(lang), 0);
    const std::string reason = text_with(400, {missing});
    if (lang == 0) english = reason;
    EXPECT_EQ(reason.rfind(missing, 0), 0u) << reason;
    if (lang == 0) {
      EXPECT_EQ(reason, missing + ": no such device");
    } else {
      EXPECT_NE(reason, english);
    }
    script.restart();
    script.keys({K_ENTER});
    script.then([&](frame_backend &b) {
      EXPECT_TRUE(b.showing(reason)) << b.dump();
      EXPECT_TRUE(b.showing(T(834))) << b.dump();
      b.push_key(K_ENTER);
    });
    ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  }
}

TEST_F(TranBox, PortThatCannotBeOpenedSaysWhichAndWhy) {
  const std::string missing = dir / "no-such-tty";
  platform::environment env;
  env.com1 = missing;
  the_eng.set_ports_of(env);
  script.keys({K_ENTER});
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(missing)) << b.dump();
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_FALSE(screen->showing(missing)) << "the reason goes with the message";

  script.restart();
  script.then([&](frame_backend &b) {
    EXPECT_TRUE(b.showing(missing)) << b.dump();
    EXPECT_TRUE(b.showing(T(834))) << b.dump();
    b.push_key(K_ENTER);
  });
  ASSERT_TRUE(script.run([] { EXPECT_NE(tran_box(669, tran_box::op_word).show_word(), 0); }));
}

TEST_F(TranBox, RefusedParameterEndsWithTheRefusalMessage) {
  start({"--refuse", "101=7"});
  set_value(100, 0x61);
  script.keys({K_ENTER});
  script.message(894);
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
  EXPECT_EQ(sim_mem(100), 0x61);
  EXPECT_EQ(sim_mem(701, 1), 9) << "the refusal does not stop the transfer";
}

TEST_F(TranBox, RefusedSelectorEndsWithoutAMessage) {
  start({"--refuse", "1=9"});
  script.keys(tick_only({6}));
  script.keys({K_ENTER});
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  for (int t : {860, 834, 842, 892, 894}) EXPECT_FALSE(screen->seen(T(t))) << t;
}

TEST_F(TranBox, SelectionIsOfferedAgainAndTheOptionsStartCleared) {
  start();
  script.keys(tick_only({1, 4}));
  script.keys({K_ENTER});
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  script.restart();
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing("[X] " + T(611))) << b.dump();
    EXPECT_TRUE(b.showing("[X] " + T(614))) << b.dump();
    EXPECT_TRUE(b.showing("[ ] " + T(616))) << b.dump();
    EXPECT_TRUE(b.showing("[ ] " + T(630))) << b.dump();
    EXPECT_TRUE(b.showing("[ ] " + T(634))) << b.dump();
    b.push_key(K_ESC);
  });
  ASSERT_TRUE(script.run([] { tran_box(667, tran_box::op_write).run_transfer(); }));
}

TEST_F(TranBox, ConfirmedWithNothingTickedTransfersNothing) {
  start();
  script.keys(tick_only({}));
  script.keys({K_ENTER});
  script.message(860);
  ASSERT_TRUE(script.run([] { tran_box(666, tran_box::op_read).run_transfer(); }));
  EXPECT_TRUE(sim->frames().empty());
}

namespace {

// A stop signal, as it comes in the middle of a transfer: at the first look
// at the keyboard in a file's step, after the first parameter.
int the_signal = 0;
void signal_at_first_poll() {
  static bool sent = false;
  if (!sent && the_signal != 0 && is_file_state(the_rlink.get_state())) {
    sent = true;
    raise(the_signal);
  }
}

// The records the box hands on, as outcome words in a file.
std::string record_file;
bool keep_outcome(const tran_report &r, std::string &) {
  FILE *f = std::fopen(record_file.c_str(), "a");
  if (!f) return false;
  std::fprintf(f, "%d %s\n", r.outcome, r.port.c_str());
  std::fclose(f);
  return true;
}
struct outcome_file : tran_record {
  bool ready(std::string &) override { return true; }
  bool keep(const tran_report &r, std::string &why) override { return keep_outcome(r, why); }
};

}  // namespace

// A screen transfer stopped by a signal -- the terminal closed (SIGHUP),
// SIGTERM, or SIGINT and SIGQUIT sent by kill (Ctrl-C is a key here) --
// finishes its parameter, ends the access, keeps its record, and only then
// the program ends by the signal.
TEST_F(TranBox, AStopSignalEndsTheTransferInOrderAndKeepsItsRecord) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    sim.reset();
    std::remove((dir / "sim.log").c_str());  // each signal its own log
    start();
    script.restart();
    record_file = dir / ("records." + std::to_string(sig));
    script.keys({K_ENTER});
    const int ended = within_a_child([this, sig] {
      platform::install_exit_signals(nullptr);
      the_signal = sig;
      screen->on_poll = &signal_at_first_poll;
      outcome_file records;
      tran_box(666, tran_box::op_read, &records).run_transfer();
      return 0;  // not reached: the signal ends the program
    });
    EXPECT_EQ(ended, 1000 + sig) << "the program ends by the signal";
    EXPECT_EQ(dir.get("records." + std::to_string(sig)), std::to_string(out_stopped) + " " + the_eng.com_device(0) + "\n")
        << "the record was kept first";
    // The signal comes while 100 is looked at; 101, under way then,
    // finishes; file 6 is not begun.
    const std::vector<std::pair<int, int>> sent = {{6, 0}, {1, 100}, {1, 101}, {5, 0}};
    EXPECT_EQ(memory_requests(), sent) << "the parameter under way finished, the access ended";
  }
}
