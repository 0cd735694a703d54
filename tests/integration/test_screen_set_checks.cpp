// The screen and a set that did not load clean: -T shows the load report
// and does not start the write, F3 names the values out of bounds and the
// lines of another master, and F6 asks before it writes such a set.
#include "tests/integration/fleet_run.h"

namespace {

std::string with_nul_in_line(std::string text) {
  text[text.find("716") + 1] = '\0';
  return text;
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// -T with a set whose AP1 is empty, has a NUL in a line, holds a value out
// of bounds or a line for a parameter the master lacks: the report comes,
// then the menu; the write box is not opened and nothing is sent.
TEST_F(batch_run, TestStartWritesOnlyASetThatLoadedClean) {
  const struct {
    const char *what;
    std::string ap1;
    const char *shown;  // a part of the report
  } cases[] = {
      {"an empty AP1", "", "the file is empty"},
      {"a NUL in a line", with_nul_in_line(fleet_ap1), "van.AP1: 1"},
      {"a value out of bounds", replaced(fleet_ap1, "> 1  10  1   1", "> 1  10  1  99"),
       "AP1 line 1: parameter 10 holds 99, outside 0..3"},
      {"a parameter the master lacks", std::string(fleet_ap1) + "> 1 555  1   2\n",
       "AP1 line 13: the master file has no parameter 555"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) script.restart();  // each case a run of its own
    radio &r = add_radio(2001, 21, 7);
    const std::string set = put_set("van", c.ap1);
    work.put("fleet/van.AP1", c.ap1);
    keep_env("QUOR_COM1", r.link());
    script.then([&c](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(txt_unused_lines))) << b.dump();
      EXPECT_TRUE(b.showing(c.shown)) << b.dump();
      b.push_key(K_ENTER);
    });
    script.then([](frame_backend &b) {
      EXPECT_FALSE(b.showing(T(txt_menu_write))) << "no write box\n" << b.dump();
      b.push_key(K_ALT_X);
    });
    ASSERT_TRUE(run_quor({"-T" + set}));
    EXPECT_TRUE(r.frames().empty()) << "nothing was sent";
  }
  EXPECT_TRUE(log_records().empty());
}

// F3 loads a set with a value out of bounds and a line of another master:
// the report names both. F6 then asks, naming them; No writes nothing, Yes
// writes knowingly.
TEST_F(batch_run, F3NamesWhatIsOutOfBoundsAndF6AsksFirst) {
  radio &r = add_radio(2001, 21, 7);
  const std::string set =
      put_set("van", replaced(fleet_ap1, "> 3  12  3   300", "> 3  12  3   5") + "> 4 888  1  12  346\n");
  keep_env("QUOR_COM1", r.link());
  key(K_F3);
  script.text(set);
  script.keys({K_ENTER});
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_unused_lines))) << b.dump();
    EXPECT_TRUE(b.showing("AP1 line 2: parameter 12 holds 5, outside 10..600")) << b.dump();
    EXPECT_TRUE(b.showing("AP1 line 13: the master file has no parameter 888")) << b.dump();
    b.push_keys({K_ENTER, K_ESC});
  });
  for (const bool yes : {false, true}) {
    key(K_F6);
    script.then([yes](frame_backend &b) {
      EXPECT_TRUE(b.showing(T(txt_write_findings))) << b.dump();
      EXPECT_TRUE(b.showing("AP1 line 2: parameter 12 holds 5, outside 10..600")) << b.dump();
      EXPECT_TRUE(b.showing(T(txt_write_findings_question))) << b.dump();
      b.push_key(T(yes ? txt_answer_yes : txt_answer_no)[0]);
    });
    if (!yes) {
      script.then([&r](frame_backend &b) {
        // Back in the radio menu: no write box, nothing sent.
        EXPECT_FALSE(b.showing(T(txt_write_findings))) << b.dump();
        EXPECT_FALSE(b.showing(T(txt_start))) << b.dump();
        EXPECT_TRUE(r.frames().empty()) << "No writes nothing";
        b.push_key(K_ESC);
      });
    }
  }
  script.then([](frame_backend &b) {
    EXPECT_TRUE(b.showing(T(txt_menu_write))) << b.dump();
    b.push_key(K_ENTER);
  });
  message(txt_transfer_done);
  quit(false);
  ASSERT_TRUE(run_quor());
  EXPECT_FALSE(r.frames().empty()) << "Yes writes";
}

}  // namespace
