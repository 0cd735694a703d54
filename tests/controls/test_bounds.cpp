// No control writes outside its buffers, whatever is set or typed: texts
// longer than every limit, floods of keys at every place, extreme widths and
// limits. Meant to run under the address sanitizer too.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "controls/activation_box.h"
#include "controls/check_box.h"
#include "controls/dial_grp.h"
#include "controls/editor_box.h"
#include "controls/input_box.h"
#include "controls/mledit_box.h"
#include "controls/prompt_box.h"
#include "controls/radio_button.h"

using bounds = dial_test;

namespace {

// A long mixed flood: characters of the whole range, editing and cursor
// keys in between; line breaks only for the multi-line editor, where Enter
// does not end editing.
std::vector<key_code> flood(int n, key_code end, bool with_enter) {
  // The table has 18 entries and the loop steps through it by 7. The two share no factor, so 18
  // steps in a row visit each entry once: 0, 7, 14, 3, 10 and so on. A new entry must keep it that
  // way or some keys drop out.
  const key_code mix[] = {'a',  'Z',    0x84,  165,   127,  K_ENTER, K_HOME, K_RIGHT, K_DOWN,
                          K_UP, K_LEFT, K_END, K_DEL, K_BS, '0',     ' ',    0xA4,    0x1E61};
  const int count = sizeof mix / sizeof mix[0];
  std::vector<key_code> k;
  for (int i = 0; i < n; ++i) {
    const key_code m = mix[(i * 7) % count];
    // K_ENTER first comes up at i = 11, where a control that Enter ends would stop and leave the
    // rest of the flood unread. Skipped keys are not made up for: n = 300 gives 283 keys and the
    // end key.
    if (m == K_ENTER && !with_enter) continue;
    k.push_back(m);
  }
  k.push_back(end);
  return k;
}

std::vector<key_code> only_chars(int n, key_code end, bool home_each = false) {
  std::vector<key_code> k;
  for (int i = 0; i < n; ++i) {
    // Home doubles the script: 150 letters make 300 keys and the end key.
    if (home_each) k.push_back(K_HOME);
    k.push_back(static_cast<key_code>('A' + i % 26));
  }
  k.push_back(end);
  return k;
}

}  // namespace

TEST_F(bounds, long_texts_are_cut_by_every_control) {
  const std::string huge(5000, 'L');
  struct {
    const char *name;
    std::unique_ptr<dialog> d;
    std::size_t max;
  } rows[] = {
      {"check_box", std::make_unique<check_box>(), 55},
      {"radio_button", std::make_unique<radio_button>(), 40},
      {"input_box", std::make_unique<input_box>(), 80},
      {"file_input_box", std::make_unique<file_input_box>(), 80},
      {"editor_box", std::make_unique<editor_box>(), 101},
      {"activation_box", std::make_unique<activation_box>(), 10},
      {"prompt_box", std::make_unique<prompt_box>(), 80},
      {"mledit_box", std::make_unique<mledit_box>(), 305},
  };
  for (auto &r : rows) {
    SCOPED_TRACE(r.name);
    // A new check box is hidden and draws nothing, so without this the draw below would not put
    // its full text buffer to use. Controls without a state word ignore the call.
    r.d->set_on();
    r.d->set_text(huge.c_str());
    EXPECT_EQ(std::strlen(r.d->get_text()), r.max);
    // Its own text handed back in is fine too.
    r.d->set_text(r.d->get_text());
    EXPECT_EQ(std::strlen(r.d->get_text()), r.max);
    r.d->draw();
  }
}

TEST_F(bounds, input_box_with_any_width) {
  const std::uint16_t widths[] = {0, 1, 80, 81, 1000, 65535};
  for (std::uint16_t w : widths) {
    SCOPED_TRACE(w);
    input_box b;
    b.set_pos(24, 70);
    b.set_width(w);
    b.set_suffix("unit");
    b.set_text(std::string(300, 'q').c_str());
    script(only_chars(300, K_ENTER));
    b.run();
    // With no limit set the width bounds the text, up to the buffer's 80: width 0 keeps nothing, 1
    // keeps one letter, 81 and 65535 both keep 80.
    EXPECT_EQ(std::strlen(b.get_text()), std::min<std::size_t>(w, 80));
  }
}

TEST_F(bounds, input_box_with_any_width_and_limit) {
  const std::uint16_t widths[] = {0, 1, 2, 3, 36, 80, 65535};
  const std::uint16_t limits[] = {0, 1, 2, 79, 80, 81, 65535};
  for (std::uint16_t w : widths)
    for (std::uint16_t lim : limits) {
      SCOPED_TRACE(std::to_string(w) + " / " + std::to_string(lim));
      for (int round = 0; round < 2; ++round) {
        input_box b;
        b.set_pos(24, 70);
        b.set_width(w);
        b.set_limit(lim);
        b.set_suffix("unit");
        b.set_text(std::string(300, 'q').c_str());
        // A flood of every kind of key, then characters alone: the box
        // keeps as many as it takes, its limit or else its width.
        script(round == 0 ? flood(300, K_ENTER, false) : only_chars(300, K_ENTER));
        b.run();
        b.draw();
        // The flood also deletes and moves, so its final length follows no simple rule and that
        // round just has to stay in bounds. Letters alone fill the box: width 36 with limit 2
        // keeps 2, with limit 0 keeps 36, and width 0 with limit 79 keeps 79.
        if (round == 1) {
          EXPECT_EQ(std::strlen(b.get_text()), std::min<std::size_t>(lim != 0 ? lim : w, 80));
        }
      }
    }
}

TEST_F(bounds, editor_box_floods_at_every_place) {
  const std::uint16_t limits[] = {0, 1, 50, 100, 101, 102, 5000, 65535};
  const std::uint16_t widths[] = {0, 1, 25, 200, 65535};
  for (std::uint16_t lim : limits)
    for (std::uint16_t w : widths) {
      SCOPED_TRACE(std::to_string(lim) + " / " + std::to_string(w));
      editor_box e;
      e.set_pos(20, 60);
      e.set_limit(lim);
      e.set_width(w);
      e.set_text(std::string(200, 'e').c_str());
      script(only_chars(150, K_TAB, true));
      e.run();
      EXPECT_LE(std::strlen(e.get_text()), 101u);
      // The same box goes on with the text the first run left, so this flood starts from an
      // already edited buffer.
      script(flood(400, K_TAB, false));
      e.run();
      EXPECT_LE(std::strlen(e.get_text()), 101u);
      EXPECT_GE(e.index(), 0);
      // The index may equal the length, which is the place just after the last character.
      EXPECT_LE(e.index(), static_cast<int>(std::strlen(e.get_text())));
    }
}

TEST_F(bounds, mledit_box_floods_at_every_place) {
  const char *starts[] = {"", "\n\n\n\n\n\n\n\n", "x"};
  for (const char *s : starts) {
    mledit_box m;
    m.set_pos(22, 40);
    std::string text = s;
    // "x" in the table stands for a text of 400, longer than the 305 characters the editor holds.
    if (text == "x") text = std::string(400, 'x');
    m.set_text(text.c_str());
    script(only_chars(400, K_TAB, true));
    m.run();
    EXPECT_LE(std::strlen(m.get_text()), 305u);
    script(flood(1200, K_TAB, true));
    m.run();
    EXPECT_LE(std::strlen(m.get_text()), 305u);
    EXPECT_LE(m.index(), static_cast<int>(std::strlen(m.get_text())));
    EXPECT_LT(m.line(), 6);
    // Line breaks everywhere, then characters at the end.
    std::vector<key_code> k;
    for (int i = 0; i < 50; ++i) {
      k.push_back(K_HOME);
      k.push_back(K_ENTER);
    }
    // 400 letters are more than the editor can hold whatever the breaks left free, so this run has
    // to meet the full buffer.
    for (int i = 0; i < 400; ++i) k.push_back('k');
    k.push_back(K_TAB);
    script(k);
    m.run();
    EXPECT_LE(std::strlen(m.get_text()), 305u);
  }
}

TEST_F(bounds, push_button_with_any_width) {
  // 32767 and 32768 lie on both sides of the signed 16-bit limit, where a width kept in a signed
  // word would turn negative.
  const std::uint16_t widths[] = {0, 1, 2, 11, 100, 32767, 32768, 65535};
  for (std::uint16_t w : widths) {
    SCOPED_TRACE(w);
    activation_box b;
    b.set_pos(22, 70);
    b.set_width(w);
    b.set_text("0123456789ABC");
    b.set_on();
    b.draw();
    EXPECT_GE(b.width(), 11);
    // The label starts one column inside the frame, at 71, so nine of its ten characters fit
    // before column 80. The tenth and the right frame fall off the screen.
    EXPECT_EQ(scr(23, 71, 9), "012345678");
  }
}

TEST_F(bounds, groups_with_long_texts_and_no_arrays) {
  const std::string huge(3000, 'g');
  const char *texts[2] = {huge.c_str(), huge.c_str()};
  dial_grp in(GRP_INPUT, huge.c_str(), 0, 0, 2, nullptr, texts);
  // The constructor has replaced the caller's pointer with one to the control's own buffer, so
  // this measures the cut copy and not `huge`.
  EXPECT_EQ(std::strlen(texts[0]), 80u);
  script(only_chars(200, K_ENTER));
  in.run();
  EXPECT_EQ(std::strlen(texts[0]), 80u);
  // The loop counts on the GRP_ constants from GRP_CHECK to GRP_MLEDIT being consecutive numbers.
  for (int type = GRP_CHECK; type <= GRP_MLEDIT; ++type) {
    SCOPED_TRACE(type);
    dial_grp g(type, nullptr, 23, 75, 3, nullptr, nullptr);
    EXPECT_EQ(g.count(), 3u);
    g.draw();
    for (std::size_t i = 0; i < g.count(); ++i) EXPECT_STREQ(g.item(i)->get_text(), "");
  }
}
