// radiosim itself: its help, its refusal of bad options, the contents it
// keeps between runs, its pace, its floods and its end with the program that
// started it.
#include <poll.h>
#include <sys/syscall.h>

#include <cstring>
#include <filesystem>

#include "link/frame.h"
#include "link/qv_rlink.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "tests/link/link_fixture.h"

namespace {

using bytes = std::vector<std::uint8_t>;

TEST(radiosim, help_explains_it_to_a_person) {
  const sim_run r = run_radiosim({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char *word : {"Usage: radiosim", "QUOR_COM1", "--link PATH", "--state FILE",
                           "--log FILE", "--no-ack N", "--no-reply N", "--refuse ADDR=S",
                           "--repeat N", "--stray HEX", "--stall MS", "--pace", "--gps MS",
                           "--noise N"})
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
  };
  for (const auto &c : cases) {
    const sim_run r = run_radiosim(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0];
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST(radiosim, a_broken_state_file_is_reported) {
  temp_dir dir;
  dir.put("state", "mem 0010 01 02\nwhat is this\n");
  const sim_run r = run_radiosim({"--state", dir / "state"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("line 2 is not understood"), std::string::npos) << r.output;
}

TEST(radiosim, a_state_file_address_beyond_the_memory_is_refused) {
  // Each bad line comes first, so that taking it shows as a report of line 2.
  for (const char *bad : {"mem -1 00", "mem ffffffffffffffff 00 11", "mem 10000 00",
                          "mem fff0 " "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10"}) {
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
      EXPECT_NE(first.find("something other than a link stands there"), std::string::npos)
          << first;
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

// On the real pseudo-terminal: the serial port and radiosim end to end.
TEST_F(radiosim_state, everything_written_is_kept_between_runs) {
  const std::string state = dir / "radio.state";
  start_on_pty({"--state", state});
  const std::uint8_t mem[3] = {0xC0, 0xFF, 0xEE};
  ASSERT_EQ(the_rlink.write_mem(0x4000, mem, 3), rl_done);
  ASSERT_EQ(the_rlink.write_word(0x1234), rl_done);
  ASSERT_EQ(the_rlink.select_bank(9, 0x21), rl_done);
  const std::uint8_t hist[5] = {0x00, 0x2A, 1, 2, 3};
  ASSERT_EQ(the_rlink.write_mem(622, hist, 5), rl_done);
  ASSERT_EQ(the_rlink.write_status_text(10, "READY"), rl_done);
  ASSERT_EQ(the_rlink.write_data_text(11, "ON SITE"), rl_done);
  ASSERT_EQ(the_rlink.write_code_text(12, "BASE"), rl_done);
  ASSERT_EQ(the_rlink.write_digits(13, "0*9#"), rl_done);
  the_rlink.close_port();
  pty_sim.reset();

  start_on_pty({"--state", state});
  std::uint8_t back[3] = {0, 0, 0};
  EXPECT_EQ(the_rlink.read_mem(0x4000, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), bytes(mem, mem + 3));
  std::uint16_t w = 0;
  EXPECT_EQ(the_rlink.read_word(w), rl_done);
  EXPECT_EQ(w, 0x1234);
  std::uint8_t sel = 0;
  EXPECT_EQ(the_rlink.read_mem(4, &sel, 1), rl_done);
  EXPECT_EQ(sel, 0x21);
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
