// The radio of tools/demo: it is the demo set (the sample master with a few
// values of files 1, 3 and 4 changed) written by the program into a blank
// radio, with the programming history of the radio beside it; and read back
// file by file, each network shows its own values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/poll_listener.h"
#include "tests/integration/command_run.h"
#include "tests/integration/whole_radio.h"

namespace {

using namespace whole_radio;

// What the demo set changes from the master, as set-file lines.
const struct {
  int file;
  const char *lines;
} demo_set[] = {
    {1,
     "> 1  10  1   3 \n"
     "> 3  12  3   180 \n"
     "> 4  20  1  12 1201\n"
     "> 4  34  1  12 2010\n"
     ">18 300  1 \"DISPATCH EAST\"\n"
     ">18 324  1 \"NIGHT SHIFT\"\n"},
    {3, ">10   2  1 \"GARAGE\" \"2003\"\n"},
    {4,
     ">11 200  1 \"IN THE YARD\"\n"
     ">11 201  1 \"EN ROUTE\"\n"},
};

// The installations that programmed the radio before: the word at 600 the
// last write leaves, and the radio's own records of three programmings
// (0c41h on 14.3.2024 and 2.9.2025, 1a2bh on 20.11.2026).
constexpr std::uint16_t last_installation = 0x0C41;
const char *const history =
    "history 0 0c 41 0e 03 7c\n"
    "history 1 0c 41 02 09 7d\n"
    "history 2 1a 2b 14 0b 7e\n"
    "history 3 00 00 00 00 00\n"
    "history 4 00 00 00 00 00\n";
const radio_code demo_code{1, 5, 12345};  // the master's security code

const char *const header =
    "# The radio of tools/demo: a radiosim state in which quor wrote the demo\n"
    "# set, the sample master with a few values of files 1, 3 and 4 changed\n"
    "# (transmit power, call time, own number, talk group, operator names, a\n"
    "# short code, status texts), so that reading it shows a radio that differs\n"
    "# from the defaults; every network holds its own values in its own bank.\n"
    "# The word at address 600 and three history records name the\n"
    "# installations that programmed it before (0c41h on 14.3.2024 and\n"
    "# 2.9.2025, 1a2bh on 20.11.2026). tools/demo copies it fresh for every\n"
    "# run; tools/make-demo-radio makes it again from the master.\n";

std::string demo_radio() {
  std::string text;
  EXPECT_TRUE(platform::files::read_file(std::string(QUOR_SOURCE_DIR) + "tools/demo.radio", text));
  return text;
}

// Makes the demo radio again: the demo set written file by file into a
// blank radio that keeps the security code, then the radio's history.
TEST(demo_radio, is_the_demo_set_written_into_a_blank_radio) {
  temp_dir home;
  par_db &db = program_db(home);
  for (const auto &f : demo_set) {
    home.put(std::string("SET.") + par_db::extension(f.file), f.lines);
    ASSERT_EQ(db.load(f.file), 0);
  }
  db.set_outgoing_word(last_installation);
  std::string state;
  {
    radio r(blank_radio(demo_code));
    tran_eng eng;
    eng.set_port(0);
    for (int j = 1; j <= 11; ++j) {
      write_file(eng, db, r, j);
      if (::testing::Test::HasFatalFailure()) return;
    }
    state = r.text();
  }
  const std::size_t at = state.find("history 0 ");
  ASSERT_NE(at, std::string::npos) << state;
  const std::string made = header + state.substr(0, at) + history;
  // Beside the test, for tools/make-demo-radio to copy.
  ASSERT_TRUE(platform::files::write_file("demo.radio.made", made));
  EXPECT_TRUE(demo_radio() == made)
      << "tools/demo.radio is not what writing the demo set gives; tools/make-demo-radio "
         "makes it again";
}

}  // namespace

// With the demo radio, a read of one network file brings that network's
// values, the master's for it, each marked as read; the view of its
// channels shows them.
class demo_read : public command_run {
 protected:
  void SetUp() override {
    command_run::SetUp();
    state = demo_radio();
  }
  // The parameter `num` of file `sg` in the program's database.
  static parameter *par(int num, int sg) {
    for (parameter *p : whole_radio::params_of(the_db, sg))
      if (p->num() == num) return p;
    return nullptr;
  }
  // Reads only file `file` with F5 and checks its values against network
  // `net` of the master, then views the network's channels (Alt-F11 or
  // Alt-F12 open networks 1 and 2, the third item is the channels).
  void read_network(int file) {
    start_sim();
    key(K_F5);
    // The ticks as the box offers them, once it is open.
    script.then([file](frame_backend &b) {
      for (std::uint16_t k : tick_only({file})) b.push_key(k);
      b.push_key(K_ENTER);
    });
    message(860);
    key(file == 6 ? K_ALT_F11 : K_ALT_F12);
    script.keys({K_DOWN, K_DOWN, K_ENTER});
    script.then([file](frame_backend &b) {
      temp_dir home;
      par_db master;
      whole_radio::open_master(master, home);
      const std::vector<parameter *> want = whole_radio::params_of(master, file);
      ASSERT_FALSE(want.empty());
      for (parameter *m : want) {
        parameter *p = par(m->num(), file);
        ASSERT_NE(p, nullptr) << m->num();
        EXPECT_TRUE(p->is_changed()) << "parameter " << m->num() << " was read";
        EXPECT_EQ(whole_radio::short_line(*p), whole_radio::short_line(*m)) << "parameter " << m->num();
        for (int other = 6; other <= 11; ++other) {
          if (other == file) continue;
          parameter *o = nullptr;
          for (parameter *q : whole_radio::params_of(master, other))
            if (q->num() == m->num()) o = q;
          if (o) {
            EXPECT_NE(whole_radio::short_line(*p), whole_radio::short_line(*o))
                << "parameter " << m->num() << " holds the value of file " << other;
          }
        }
      }
      // The channel range of the network, as the view shows it.
      qv_str line(100);
      par(716, file)->format_view(line);
      EXPECT_TRUE(b.showing(line.text())) << line.text() << "\n" << b.dump();
      b.push_keys({K_ESC, K_ESC, K_ESC});
    });
    quit(true);
    ASSERT_TRUE(run_quor());
  }
};

TEST_F(demo_read, f5_with_only_ap7_shows_network_2) { read_network(7); }
TEST_F(demo_read, f5_with_only_ap6_shows_network_1) { read_network(6); }
