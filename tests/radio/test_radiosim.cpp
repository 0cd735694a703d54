// radiosim itself: its help, its refusal of bad options, the contents it
// keeps between runs, its pace, its floods and its end with the program that
// started it.
#include <poll.h>
#include <sys/syscall.h>

#include <cstring>
#include <filesystem>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "tests/support/link_fixture.h"

namespace {

using bytes = std::vector<std::uint8_t>;

TEST(radiosim, help_explains_it_to_a_person) {
  const sim_run r = run_radiosim({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char *word : {"Usage: radiosim", "QUOR_COM1", "--link PATH", "--state FILE", "--log FILE",
                           "--no-ack N", "--no-reply N", "--refuse ADDR=S", "--repeat N", "--stray HEX",
                           "--stall MS", "--pace", "--gps MS", "--noise N", "--flip ADDR", "common memory",
                           "six network banks", "selects bank k", "no 'version' line"})
    EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

TEST(radiosim, bad_options_are_refused_with_a_reason) {
  const struct {
    std::vector<std::string> args;
    const char *says;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--no-ack"}, "--no-ack needs a value"},
      {{"--no-ack", "many"}, "--no-ack: many is not a number"},
      {{"--refuse", "600=5"}, "the status is 7 or 9"},
      {{"--refuse", "600"}, "wants ADDR=VALUE"},
      {{"--stray", "0g"}, "not a row of hex bytes"},
      {{"--mem", "70000=01"}, "is not a number from 0 to 65535"},
      {{"--gps", "5"}, "--gps: 5 is not a number from 10 to 60000"},
      {{"--noise", "2000"}, "--noise: 2000 is not a number from 1 to 960"},
      {{"--flip", "70000"}, "is not a number from 0 to 65535"},
  };
  for (const auto &c : cases) {
    const sim_run r = run_radiosim(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0];
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST(radiosim, a_broken_state_file_is_reported) {
  const struct {
    const char *state, *says;
  } cases[] = {
      {"mem 0010 01 02\nwhat is this\n", "line 2 is not understood"},
      {"# kept by a radio of tomorrow\nversion 3\nmem 0010 01\n",
       "line 2 gives version 3, and this radiosim reads version 2"},
      {"mem 0010 01\nversion 2\n", "line 2 is not understood"},
      {"version 2\nversion 2\n", "line 2 is not understood"},
      {"version two\n", "line 1 is not understood"},
      {"mem 0010 01\nbank 2 0010 01\n", "line 2 is a bank row, but the file gives no version"},
      {"version 2\nbank 7 0010 01\n", "line 2 is not understood"},
      {"version 2\nbank 0 0010 01\n", "line 2 is not understood"},
      {"version 2\nbank 1 fff8 00 01 02 03 04 05 06 07 08\n", "line 2 is not understood"},
      {"version 2\nbank 1\n", "line 2 is not understood"},
  };
  for (const auto &c : cases) {
    temp_dir dir;
    dir.put("state", c.state);
    const sim_run r = run_radiosim({"--state", dir / "state"});
    EXPECT_EQ(r.code, 1) << c.state;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.state << ": " << r.output;
  }
}

TEST(radiosim, a_state_file_address_beyond_the_memory_is_refused) {
  // Each bad line comes first, so that taking it shows as a report of line 2.
  for (const char *bad : {"mem -1 00", "mem ffffffffffffffff 00 11", "mem 10000 00",
                          "mem fff0 "
                          "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10"}) {
    temp_dir dir;
    dir.put("state", std::string(bad) + "\nbogus\n");
    const sim_run r = run_radiosim({"--state", dir / "state"});
    EXPECT_EQ(r.code, 1) << bad;
    EXPECT_NE(r.output.find("line 1 is not understood"), std::string::npos) << bad << ": " << r.output;
  }
  // The last row of the memory is still a row.
  temp_dir dir;
  dir.put("state", "mem fff0 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\nbogus\n");
  const sim_run r = run_radiosim({"--state", dir / "state"});
  EXPECT_NE(r.output.find("line 2 is not understood"), std::string::npos) << r.output;
}

TEST(radiosim, its_link_replaces_an_old_link_but_never_a_file) {
  temp_dir dir;
  dir.put("precious", "kept");
  std::filesystem::create_symlink(dir / "precious", dir / "old-link");
  for (const char *name : {"precious", "old-link"}) {
    int out = -1;
    const pid_t pid = spawn_radiosim({"--link", dir / name}, true, out);
    ASSERT_GT(pid, 0);
    std::string first;  // the device, or the complaint
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') first += c;
    close(out);
    if (std::string(name) == "precious") {
      EXPECT_NE(first.find("something other than a link stands there"), std::string::npos) << first;
    } else {
      EXPECT_EQ(std::filesystem::read_symlink(dir / name).string(), first);
    }
    kill(pid, SIGTERM);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }
  EXPECT_EQ(dir.get("precious"), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "precious"));
}

class radiosim_state : public link_fixture {};

// Memory commands inside one access, with the bank each goes to.
TEST_F(radiosim_state, a_one_byte_write_at_1_to_6_selects_a_bank_for_the_rest_of_the_access) {
  start({"--refuse", "3=9"});
  const auto put = [](std::uint8_t tag) {
    const std::uint8_t b[2] = {tag, 0x5A};
    return the_rlink.write_mem(0x0700, b, 2);
  };
  const auto at_0700 = [] {
    std::uint8_t b[2] = {0, 0};
    EXPECT_EQ(the_rlink.read_mem(0x0700, b, 2), rl_done);
    return b[0];
  };
  ASSERT_EQ(the_rlink.mode_start(), rl_done);
  EXPECT_EQ(put(0xC0), rl_done);  // no bank selected yet: the common memory
  const std::uint8_t two[2] = {0x01, 0x02};
  EXPECT_EQ(the_rlink.write_mem(2, two, 2), rl_done);  // two bytes select nothing
  EXPECT_EQ(at_0700(), 0xC0);
  ASSERT_EQ(the_rlink.select_bank(6, 0x11), rl_done);  // address 1: bank 1
  EXPECT_EQ(at_0700(), 0xFF) << "bank 1 is a memory of its own";
  EXPECT_EQ(put(0xB1), rl_done);
  ASSERT_EQ(the_rlink.select_bank(11, 0x66), rl_done);  // address 6: bank 6
  EXPECT_EQ(put(0xB6), rl_done);
  EXPECT_EQ(at_0700(), 0xB6);
  EXPECT_EQ(the_rlink.select_bank(8, 0x33), rl_refused);  // a refused write selects nothing
  EXPECT_EQ(at_0700(), 0xB6);
  ASSERT_EQ(the_rlink.select_bank(6, 0x12), rl_done);
  EXPECT_EQ(at_0700(), 0xB1);
  std::uint8_t sel = 0;
  EXPECT_EQ(the_rlink.read_mem(1, &sel, 1), rl_done);
  EXPECT_EQ(sel, 0x12) << "the bank keeps its selector";
  ASSERT_EQ(the_rlink.mode_end(), rl_done);

  // After the access end the common memory again; a one-byte write at 1..6
  // outside an access is an ordinary write of the common memory.
  EXPECT_EQ(at_0700(), 0xC0);
  const std::uint8_t one = 0x44;
  EXPECT_EQ(the_rlink.write_mem(5, &one, 1), rl_done);
  EXPECT_EQ(at_0700(), 0xC0);
  ASSERT_EQ(the_rlink.mode_start(), rl_done);
  EXPECT_EQ(at_0700(), 0xC0) << "an access starts with the common memory";
  ASSERT_EQ(the_rlink.select_bank(10, 0x55), rl_done);  // address 5: bank 5
  EXPECT_EQ(at_0700(), 0xFF);
  ASSERT_EQ(the_rlink.mode_end(), rl_done);
}

// On the real pseudo-terminal: the serial port and radiosim end to end.
TEST_F(radiosim_state, everything_written_is_kept_between_runs) {
  const std::string state = dir / "radio.state";
  start_on_pty({"--state", state});
  const std::uint8_t mem[3] = {0xC0, 0xFF, 0xEE};
  const std::uint8_t bank4[3] = {0xB4, 0x04, 0x44};
  ASSERT_EQ(the_rlink.write_mem(0x4000, mem, 3), rl_done);
  ASSERT_EQ(the_rlink.write_word(0x1234), rl_done);
  ASSERT_EQ(the_rlink.mode_start(), rl_done);
  ASSERT_EQ(the_rlink.select_bank(9, 0x21), rl_done);
  ASSERT_EQ(the_rlink.write_mem(0x4000, bank4, 3), rl_done);
  ASSERT_EQ(the_rlink.mode_end(), rl_done);
  const std::uint8_t hist[5] = {0x00, 0x2A, 1, 2, 3};
  ASSERT_EQ(the_rlink.write_mem(622, hist, 5), rl_done);
  ASSERT_EQ(the_rlink.write_status_text(10, "READY"), rl_done);
  ASSERT_EQ(the_rlink.write_data_text(11, "ON SITE"), rl_done);
  ASSERT_EQ(the_rlink.write_code_text(12, "BASE"), rl_done);
  ASSERT_EQ(the_rlink.write_digits(13, "0*9#"), rl_done);
  the_rlink.close_port();
  pty_sim.reset();
  const std::string kept = dir.get("radio.state");
  EXPECT_NE(kept.find("\nversion 2\n"), std::string::npos) << kept;
  // Bank 4 keeps its selector at address 4 and its own row at 4000.
  EXPECT_NE(kept.find("\nbank 4 0000 ff ff ff ff 21 ff"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nbank 4 4000 b4 04 44 ff"), std::string::npos) << kept;

  start_on_pty({"--state", state});
  std::uint8_t back[3] = {0, 0, 0};
  EXPECT_EQ(the_rlink.read_mem(0x4000, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), bytes(mem, mem + 3));
  std::uint16_t w = 0;
  EXPECT_EQ(the_rlink.read_word(w), rl_done);
  EXPECT_EQ(w, 0x1234);
  ASSERT_EQ(the_rlink.mode_start(), rl_done);
  ASSERT_EQ(the_rlink.select_bank(9, 0x21), rl_done);
  EXPECT_EQ(the_rlink.read_mem(0x4000, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), bytes(bank4, bank4 + 3));
  ASSERT_EQ(the_rlink.mode_end(), rl_done);
  // History records do not overlap: 622 holds its own five bytes.
  radio_record rec;
  EXPECT_EQ(the_rlink.read_record(622, rec), rl_done);
  EXPECT_EQ(rec.word, 0x002A);
  EXPECT_EQ(bytes(rec.b, rec.b + 3), (bytes{1, 2, 3}));
  EXPECT_EQ(the_rlink.read_record(623, rec), rl_done);
  EXPECT_EQ(rec.word, 0);
  std::string text;
  EXPECT_EQ(the_rlink.read_status_text(10, text), rl_done);
  EXPECT_EQ(text, "READY");
  EXPECT_EQ(the_rlink.read_data_text(11, text), rl_done);
  EXPECT_EQ(text, "ON SITE");
  EXPECT_EQ(the_rlink.read_code_text(12, text), rl_done);
  EXPECT_EQ(text, "BASE");
  EXPECT_EQ(the_rlink.read_digits(13, text), rl_done);
  EXPECT_EQ(text, "0*9#");
}

// A state file of the radiosim that had one memory for everything: every
// network read that memory, so each bank starts as a copy of it.
TEST_F(radiosim_state, an_old_state_file_without_banks_still_loads) {
  start(
      state_file("# radiosim state: memory rows of 16 bytes that are not all ff,\n"
                 "mem 02c0 ff ff ff ff ff ff 03 2d ff ff ff ff ff ff ff ff\n"
                 "status 1 49 4e 20 54 48 45 20 59 41 52 44 20 20 20 20 20 20\n"));
  std::uint8_t b[2] = {0, 0};
  EXPECT_EQ(the_rlink.read_mem(710, b, 2), rl_done);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0x03, 0x2D}));
  ASSERT_EQ(the_rlink.mode_start(), rl_done);
  ASSERT_EQ(the_rlink.select_bank(8, 3), rl_done);
  b[0] = b[1] = 0;
  EXPECT_EQ(the_rlink.read_mem(710, b, 2), rl_done);
  EXPECT_EQ(bytes(b, b + 2), (bytes{0x03, 0x2D}));
  ASSERT_EQ(the_rlink.mode_end(), rl_done);
  std::string text;
  EXPECT_EQ(the_rlink.read_status_text(1, text), rl_done);
  EXPECT_EQ(text, "IN THE YARD");
}

TEST_F(radiosim_state, paced_replies_take_their_time_on_the_line) {
  start({"--pace"});
  std::string text;
  const std::int64_t t0 = now_ms();
  EXPECT_EQ(the_rlink.read_data_text(1, text), rl_done);
  // Acknowledgement (5 bytes) and reply (4 + 4 + 100 + 2 bytes) at ten bits a byte.
  EXPECT_GE(now_ms() - t0, (5 + 110) * 10 * 1000 / 9600);
}

TEST(radiosim, ends_when_the_program_that_started_it_ends) {
  temp_dir dir;
  const std::string link = dir / "radio";
  // A child starts radiosim, tells its pid and leaves at once.
  const int code = run_with_file_limit(RLIM_INFINITY, [&] {
    sim_child *sim = new sim_child(dir, {});  // deliberately not stopped
    dir.put("pid", std::to_string(sim->pid()));
    return sim->device().empty() ? 1 : 0;
  });
  ASSERT_EQ(code, 0);
  // Waits for radiosim to end (the bound only keeps a radiosim that stays
  // from hanging the test); it removes its link as it goes.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(dir.get("pid")), 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1) << "radiosim is still running";
    close(pidfd);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// What the floods put on the pseudo-terminal, read on the serial port.
TEST(radiosim, floods_reach_the_line) {
  {
    temp_dir dir;
    sim_child sim(dir, {"--gps", "70"});
    platform::serial_port p;
    ASSERT_EQ(p.open(sim.link()), 0) << p.error().device;
    // A whole sentence, from its '$' to its line end (the bound only keeps a
    // broken radiosim from hanging the test).
    std::string sentence;
    const std::int64_t give_up = platform::monotonic_ms() + 5000;
    for (int b; (b = p.read_byte(give_up)) >= 0;) {
      if (b == '$') sentence.clear();
      sentence += static_cast<char>(b);
      if (b == '\n' && sentence[0] == '$') break;
    }
    ASSERT_EQ(sentence.rfind("$GPGGA,", 0), 0u) << sentence;
    ASSERT_GE(sentence.size(), 6u);
    const std::size_t star = sentence.find('*');
    ASSERT_NE(star, std::string::npos) << sentence;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    char want[8];
    std::snprintf(want, sizeof want, "*%02X\r\n", sum);
    EXPECT_EQ(sentence.substr(star), want);
  }
  {
    temp_dir dir;
    sim_child sim(dir, {"--noise", "960"});
    platform::serial_port p;
    ASSERT_EQ(p.open(sim.link()), 0) << p.error().device;
    int got = 0;
    const std::int64_t give_up = platform::monotonic_ms() + 5000;
    while (got < 200 && p.read_byte(give_up) >= 0) ++got;
    EXPECT_EQ(got, 200);
  }
}

}  // namespace
