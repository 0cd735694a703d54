// The parameter edit dialogs: accepted, cancelled and refused edits of every
// parameter type, the present box, the security message and the twins.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/edit_box.h"
#include "screen/qv_str.h"
#include "tests/support/param_fixture.h"

namespace {

// One parameter of every type with a dialog, each in its own group (vg).
const char *const master =
    "> 1  0  4  1 100 300  1   0  12   0  15\n"
    "> 2  0  5  2 110 301  1   0 129   0 255 400 401 402 403 404 405 406 407\n"
    "> 3  0  6  1 120 302  3   2  1200   100  5000\n"
    "> 3  0 26  1 121 302  1   0  1200   100  5000\n"
    "> 4  0  7  3 130 303  1   1  12  345\n"
    "> 5  0  8  4 140 304  0   7   1  15 004660\n"
    "> 6  0  9  1 150 305  1   0   100   200\n"
    "> 7  0 10  1 155 306  7   0   100     1\n"
    "> 7  0 27  1 156 306  1   3  1023     1\n"
    "> 8  0 11  6 160 307  1   0   2  1000\n"
    "> 9  0 12  1 170 308  1   4  77\n"
    ">10  0 13  5   5 309  1   0 \"FLEET BASE\" \"2001#\"\n"
    ">10  0 28  5   6 309  9   2 \"\" \"123\"\n"
    ">11  0 14  5 200 310  1   3 \"AT BASE\"\n"
    ">12  0 15  5 210 311  1   4 \"RETURN TO DEPOT\"\n"
    ">13  0 16  1 220 312  1   0 012345\n"
    ">14  0 17  1 230 313  1   1   100    12   345   200\n"
    ">16  0 18  1 240 314  3   0   123456789\n"
    ">17  0 19  1 250 315  1   0 \"12#\"\n"
    ">18  0 20  1 260 316  1   0  10 \"OPERATOR\"\n"
    // Twins in file 3, and parameter 950 of that file.
    "> 1  9 21  3 745 317  1   0  10   0 255\n"
    "> 1  0 21  3 750 318  1   0  10   0 255\n"
    "> 1  0 21  3 950 319  1   0   0   0 255\n"
    "> 1  0 21  4 950 319  1   0   0   0 255\n"
    // A bit set with a key function code in file 3.
    "> 2  9 22  3 111 301  1   0   1   0 255 400 401 402 403 404 405 406 407\n";

// Runs edit_box on parameters loaded from `master` and checks what accepted, cancelled and refused
// edits leave in them. An edit_run loads the list, puts the cursor on a parameter, queues the keys
// and a possible answer to a message box, then calls edit(), which works through them. Results are
// read back with param<>() through a static lookup, so the edit_run has to stay in scope until the
// checks are done. The + here joins typed text and single keys into one key list.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::uint16_t> typed(const std::string &s) { return param_world::typed(s); }

// Runs the edit of parameter `num` in list `group` with `keys` typed into
// the dialog; `on_message` (if given) answers the message box that follows.
struct edit_run {
  // Loaded anew for each edit_run, so table rows can rely on the values in `master` whatever an
  // earlier row wrote.
  param_world w{master};
  // Holds the message number as text, such as "840", not its wording. It stays empty when no
  // message was found, which the tables write as "".
  std::string message_seen;  // first text of the message box, if one came

  // The cursor has to be set first, since edit_box takes no argument and works on the current
  // parameter. Keys and the message stage are queued before edit() because that call returns only
  // when the dialog is done.
  void edit(int group, int num, const std::vector<std::uint16_t> &keys, bool expect_message = false) {
    param_world::cursor_on(group, num);
    w.keys(keys);
    if (expect_message)
      w.then([this](platform::headless_backend &b) {
        // The tests use 836 for a failed number check, 840 for a failed range check and 846 for
        // the security code. Every row is searched, so the position of the message box does not
        // matter.
        for (int n : {836, 840, 846}) {
          const std::string t = param_world::T(n);
          for (int r = 0; r < 25; ++r)
            if (b.row_text(r).find(t) != std::string::npos) message_seen = std::to_string(n);
        }
        // The keys passed to edit() are used up by the time the message shows, so the stage has to
        // supply the key that closes it.
        b.push_key(K_ESC);
      });
    edit_box box;
    box.edit();
    // A stage still waiting means that the expected message box never came up.
    EXPECT_EQ(w.stages_left(), 0u);
    EXPECT_EQ(w.b->keys_left(), 0u);  // the dialog took every key given
  }
};

// The cast is unchecked, so P must be the class of the parameter with that number. The second
// argument picks the file where a number occurs twice, as 950 does in files 3 and 4.
template <class P>
P &param(int num, int sg = -1) {
  parameter *p = param_world::find(num, sg);
  EXPECT_NE(p, nullptr) << num;
  return static_cast<P &>(*p);
}

// Empties a field. It is a list and not a single key so that it can be joined with +.
const std::vector<std::uint16_t> ctrl_bs = {K_CTRL_BS};

}  // namespace

TEST(EditBox, ByteAcceptedCancelledAndRefused) {
  // Parameter 100 holds 12 and allows 0 to 15. The number check comes before the range check: 300
  // does not fit a byte and gives 836, while 20 is a proper byte above the maximum and gives 840.
  // Two Tabs lead from the field past OK to Cancel.
  struct {
    const char *what;
    std::vector<std::uint16_t> keys;
    bool message;
    const char *which;
    int value;
    bool changed;
  } cases[] = {
      {"accepted", typed("7") + std::vector<std::uint16_t>{K_ENTER}, false, "", 7, true},
      {"Esc", typed("7") + std::vector<std::uint16_t>{K_ESC}, false, "", 12, false},
      {"Tab to Cancel, Enter", typed("7") + std::vector<std::uint16_t>{K_TAB, K_TAB, K_ENTER}, false, "", 12,
       false},
      {"number check", typed("300") + std::vector<std::uint16_t>{K_ENTER}, true, "836", 12, false},
      {"empty field", ctrl_bs + std::vector<std::uint16_t>{K_ENTER}, true, "836", 12, false},
      {"bad character", typed("1.5") + std::vector<std::uint16_t>{K_ENTER}, true, "836", 12, false},
      {"range check", typed("20") + std::vector<std::uint16_t>{K_ENTER}, true, "840", 12, false},
  };
  for (const auto &c : cases) {
    edit_run r;
    r.edit(4, 100, c.keys, c.message);
    EXPECT_EQ(r.message_seen, c.which) << c.what;
    const par_byte &p = param<par_byte>(100);
    EXPECT_EQ(p.value(), c.value) << c.what;
    // A refused or cancelled edit must leave the changed mark clear as well as the value.
    EXPECT_EQ(p.is_changed(), c.changed) << c.what;
  }
}

TEST(EditBox, DialogShowsHeadingFieldAndButtons) {
  edit_run r;
  param_world::cursor_on(4, 100);
  // The stage runs while edit() is still busy, which is the one time the dialog can be seen on
  // screen. That is why this test queues its own stage instead of using edit_run::edit().
  r.w.then([](platform::headless_backend &b) {
    // Box 10 x 60 at row 2, column 2: title 750 in the top frame line, the
    // heading as the field's group title at row 1, the field below it.
    EXPECT_NE(b.row_text(1).find(param_world::T(750)), std::string::npos);
    EXPECT_EQ(b.text(3, 3, 9), "Title 300");
    EXPECT_EQ(b.text(4, 3, 2), "12");
    // OK lit (double frame) at row 1, Cancel dark at row 5, column 49.
    EXPECT_EQ(b.at(4, 51).ch, 0xC9);
    // Cancel's corner is four rows below OK's, 8 against 4, as box row 5 is below row 1. In code
    // page 437, 0xC9 is the double-line corner and 0xDA the single-line one.
    EXPECT_EQ(b.at(8, 51).ch, 0xDA);
    // Without this key the dialog would stay open and edit() would not return.
    b.push_key(K_ESC);
  });
  edit_box box;
  box.edit();
  EXPECT_EQ(r.w.stages_left(), 0u);
}

TEST(EditBox, SecurityCodeOnlyShowsTheMessage) {
  edit_run r;
  // No keys are passed because no field should open: the message must be the first thing to
  // appear, and the stage's Esc is enough to finish.
  r.edit(8, 140, {}, true);
  EXPECT_EQ(r.message_seen, "846");
  EXPECT_FALSE(param<par_secur>(140).is_changed());
}

TEST(EditBox, ByteEditReachesTwinsAndParameter950) {
  edit_run r;
  // 745 and 750 are twins in file 3, and 745 also has a key function code. The one edit must
  // therefore write 20 to both and mark parameter 950 of that file.
  r.edit(21, 745, typed("20") + std::vector<std::uint16_t>{K_ENTER});
  EXPECT_EQ(param<par_byte>(745).value(), 20);
  EXPECT_EQ(param<par_byte>(750).value(), 20);
  EXPECT_TRUE(param<par_byte>(950, 3).is_changed());
  // Has the same number but belongs to file 4, so an edit in file 3 must not touch it.
  EXPECT_FALSE(param<par_byte>(950, 4).is_changed());
  // The view's list and cursor are where they were.
  EXPECT_EQ(the_db.selected_list(), 21);
  // An ASSERT, since the next line follows the pointer.
  ASSERT_NE(the_db.list_item(), nullptr);
  EXPECT_EQ(the_db.list_item()->num(), 745);
}

TEST(EditBox, TwinWorksBackwards) {
  edit_run r;
  // Edits the other twin: the value has to travel from 750 back to 745.
  r.edit(21, 750, typed("33") + std::vector<std::uint16_t>{K_ENTER});
  EXPECT_EQ(param<par_byte>(745).value(), 33);
  EXPECT_FALSE(param<par_byte>(950, 3).is_changed());  // 750 has no key function code
}

TEST(EditBox, BitDialogRebuildsTheByte) {
  edit_run r;
  // Bits 0 and 7 are set (129): Space on box 0 clears bit 0, Down twice and
  // Space sets bit 2.
  r.edit(5, 110, {K_SPACE, K_DOWN, K_DOWN, K_SPACE, K_ENTER});
  // 129 - 1 + 4 = 132. Bit 7 was not touched by any key and must survive the rebuilding.
  EXPECT_EQ(param<par_bit>(110).value(), 128 + 4);
}

TEST(EditBox, BitEditLeavesParameter950Alone) {
  // Only the byte dialog reaches parameter 950 and the twins.
  edit_run r;
  // Parameter 111 is in file 3 and has a key function code, as 745 has, so the type of dialog is
  // what keeps 950 out of it. Down and Space set bit 1, which turns 1 into 3.
  r.edit(22, 111, {K_DOWN, K_SPACE, K_ENTER});
  EXPECT_EQ(param<par_bit>(111).value(), 3);
  EXPECT_TRUE(param<par_bit>(111).is_changed());
  EXPECT_FALSE(param<par_byte>(950, 3).is_changed());
}

TEST(EditBox, PresentBoxRules) {
  {
    // A word whose e has bit 1 set shows the present box; clearing it
    // writes the value back as not present.
    edit_run r;
    param_world::cursor_on(6, 120);
    r.w.then([](platform::headless_backend &b) {
      bool shown = false;
      for (int row = 0; row < 25; ++row)
        if (b.row_text(row).find("[X] " + param_world::T(768)) != std::string::npos) shown = true;
      EXPECT_TRUE(shown);
      // Tab moves from the number to the present box, Space clears its mark and Enter accepts; the
      // number itself is not edited.
      b.push_keys({K_TAB, K_SPACE, K_ENTER});
    });
    edit_box().edit();
    EXPECT_FALSE(param<par_word>(120).is_present());
    EXPECT_TRUE(param<par_word>(120).is_changed());
  }
  {
    // Bit 1 clear: no present box, the present bit stays as it was.
    edit_run r;
    param_world::cursor_on(26, 121);
    r.w.then([](platform::headless_backend &b) {
      // The text of the present box must be missing from every row before any key is sent.
      for (int row = 0; row < 25; ++row)
        EXPECT_EQ(b.row_text(row).find(param_world::T(768)), std::string::npos);
      for (const std::uint16_t k : typed("1500")) b.push_key(k);
      b.push_key(K_ENTER);
    });
    edit_box().edit();
    EXPECT_EQ(param<par_word>(121).value(), 1500);
    // The parameter was present before the edit, and a dialog without the box must not alter that.
    EXPECT_TRUE(param<par_word>(121).is_present());
  }
  {
    // The present box starts marked even for a value that is not present.
    edit_run r;
    // Made not present first, so that Enter alone has an effect: the box opens marked, and
    // accepting it writes the value back as present.
    param<par_ccir>(220).clear_present();
    r.edit(16, 220, {K_ENTER});
    EXPECT_TRUE(param<par_ccir>(220).is_present());
  }
}

TEST(EditBox, CallNumberWithoutPresentSkipsTheRangeCheck) {
  {
    edit_run r;  // ident 9999 is out of range for a present call number
    // Tab skips the first field and goes to the ident. The present box is still marked here, so
    // 9999 is checked and refused.
    r.edit(7, 130, std::vector<std::uint16_t>{K_TAB} + typed("9999") + std::vector<std::uint16_t>{K_ENTER},
           true);
    EXPECT_EQ(r.message_seen, "840");
    // The ident is stored in bytes 1 and 2, low byte first: the old 345 is 89 + 256 * 1.
    EXPECT_EQ(param<par_call_nbr>(130).value_ptr()[1] + 256 * param<par_call_nbr>(130).value_ptr()[2], 345);
  }
  {
    edit_run r;
    // The same ident, but Tab and Space now clear the present mark before Enter, so it is stored
    // although it is out of range.
    r.edit(7, 130,
           std::vector<std::uint16_t>{K_TAB} + typed("9999") +
               std::vector<std::uint16_t>{K_TAB, K_SPACE, K_ENTER});
    const par_call_nbr &p = param<par_call_nbr>(130);
    EXPECT_FALSE(p.is_present());
    // value_ptr() cannot be called on a const object, hence the cast; the value is only read here.
    EXPECT_EQ(get16(const_cast<par_call_nbr &>(p).value_ptr() + 1), 9999);
  }
}

TEST(EditBox, FieldsOfTheOtherTypes) {
  // Each row gives the keys for one dialog and a check that reads the stored bytes. Tab goes on to
  // the next field, so the order of the typed values is the order of the fields.
  struct {
    const char *what;
    int group, num;
    std::vector<std::uint16_t> keys;
    std::function<void()> check;
  } cases[] = {
      {"channel both fields", 9, 150,
       typed("111") + std::vector<std::uint16_t>{K_TAB} + typed("222") + std::vector<std::uint16_t>{K_ENTER},
       [] {
         std::uint8_t *v = param<par_channel>(150).value_ptr();
         // Two 16-bit numbers, at bytes 0 and 2.
         EXPECT_EQ(get16(v), 111);
         EXPECT_EQ(get16(v + 2), 222);
       }},
      {"nor_channel with flag field", 10, 155,
       typed("300") + std::vector<std::uint16_t>{K_TAB} + typed("0") + std::vector<std::uint16_t>{K_ENTER},
       [] {
         std::uint8_t *v = param<par_nor_channel>(155).value_ptr();
         // The number takes bytes 0 and 1 and the flag byte 2, which goes from 1 to 0.
         EXPECT_EQ(get16(v), 300);
         EXPECT_EQ(v[2], 0);
       }},
      {"nor_channel without flag keeps byte 2", 27, 156, typed("500") + std::vector<std::uint16_t>{K_ENTER},
       [] {
         std::uint8_t *v = param<par_nor_channel>(156).value_ptr();
         EXPECT_EQ(get16(v), 500);
         // This dialog offers no flag field, so the stored 1 must stay while the number goes from
         // 1023 to 500.
         EXPECT_EQ(v[2], 1);
       }},
      {"aad keeps byte 0", 11, 160,
       typed("3") + std::vector<std::uint16_t>{K_TAB} + typed("2000") + std::vector<std::uint16_t>{K_ENTER},
       [] {
         std::uint8_t *v = param<par_aad>(160).value_ptr();
         // Byte 1 goes from 2 to 3, and the 16-bit number at bytes 2 and 3 from 1000 to 2000.
         EXPECT_EQ(v[1], 3);
         EXPECT_EQ(get16(v + 2), 2000);
       }},
      {"trim edits as a byte", 12, 170, typed("200") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_EQ(param<par_trim>(170).value(), 200); }},
      {"short code name in capitals", 13, 5,
       typed("99*") + std::vector<std::uint16_t>{K_TAB} + typed("depot") +
           std::vector<std::uint16_t>{K_ENTER},
       [] {
         EXPECT_STREQ(param<short_code>(5).digits(), "99*");
         // Typed in small letters and stored in capitals, while the digits text keeps its '*'.
         EXPECT_STREQ(param<short_code>(5).name(), "DEPOT");
       }},
      {"short code without name keeps the second text", 28, 6,
       typed("456") + std::vector<std::uint16_t>{K_ENTER},
       [] {
         EXPECT_STREQ(param<short_code>(6).digits(), "456");
         // The dialog shows one field here, so the second text must stay as loaded, which is
         // empty.
         EXPECT_STREQ(param<short_code>(6).name(), "");
       }},
      {"status text in capitals", 14, 200, typed("on way") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_STREQ(param<status_txt>(200).text(), "ON WAY"); }},
      {"data text", 15, 210, typed("go") + std::vector<std::uint16_t>{K_ENTER},
       // The editor's cursor starts behind the text; typed letters in capitals.
       [] { EXPECT_STREQ(param<data_txt>(210).text(), "RETURN TO DEPOTGO"); }},
      {"ccir stops at a letter", 16, 220, typed("12AB") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_EQ(get32(param<par_ccir>(220).value_ptr()), 12u); }},
      {"ccir empty gives 0", 16, 220, ctrl_bs + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_EQ(get32(param<par_ccir>(220).value_ptr()), 0u); }},
      {"selection table", 17, 230,
       typed("101") + std::vector<std::uint16_t>{K_TAB} + typed("13") + std::vector<std::uint16_t>{K_TAB} +
           typed("346") + std::vector<std::uint16_t>{K_TAB} + typed("201") +
           std::vector<std::uint16_t>{K_ENTER},
       [] {
         std::uint8_t *v = param<par_sel_table>(230).value_ptr();
         // The fields are packed without gaps: 16 bits at 0, one byte at 2, then 16 bits at 3 and
         // at 5. Each typed number is one more than the stored one, so a field that was skipped or
         // swapped would show.
         EXPECT_EQ(get16(v), 101);
         EXPECT_EQ(v[2], 13);
         EXPECT_EQ(get16(v + 3), 346);
         EXPECT_EQ(get16(v + 5), 201);
       }},
      {"dword", 18, 240, typed("987654321") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_EQ(param<par_dword>(240).value(), 987654321u); }},
      {"quick code", 19, 250, typed("5*_") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_STREQ(param<par_quick_code>(250).digits(), "5*_"); }},
      {"operator name", 20, 260, typed("JOHN") + std::vector<std::uint16_t>{K_ENTER},
       [] { EXPECT_STREQ(param<par_oper_name>(260).name(), "JOHN"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    edit_run r;
    r.edit(c.group, c.num, c.keys);
    c.check();
    // Every row alters its value, so the mark must be set whichever type was edited.
    EXPECT_TRUE(param_world::find(c.num)->is_changed());
  }
}

namespace {

// Gives the parameter as its formatted line, so one string comparison before and after an edit
// serves every type without a cast. The returned string is a copy, because the buffer goes away
// with the function.
std::string view_line(int num) {
  qv_str line(200);
  param_world::find(num)->format_view(line);
  return line.text();
}

struct dialog_of {
  // More than a label: NumberFieldsRefuseBadNumbers selects its rows by this text, so a row
  // renamed here must be renamed there too.
  const char *what;
  int group, num;
};
// One parameter for each type that has a dialog. The security code is left out because it shows
// only a message, and so are the second samples 121, 156 and 6.
const dialog_of every_dialog[] = {
    {"byte", 4, 100},       {"bit", 5, 110},          {"word", 6, 120},        {"call number", 7, 130},
    {"channel", 9, 150},    {"nor channel", 10, 155}, {"aad", 11, 160},        {"trim", 12, 170},
    {"short code", 13, 5},  {"status text", 14, 200}, {"data text", 15, 210},  {"ccir", 16, 220},
    {"sel table", 17, 230}, {"dword", 18, 240},       {"quick code", 19, 250}, {"operator", 20, 260},
};

}  // namespace

TEST(EditBox, EveryDialogCancelledChangesNothing) {
  // Something typed first, then Esc; or Shift-Tab from the first field to
  // Cancel and Enter there; or Tab through every group to Cancel and Enter.
  for (const dialog_of &d : every_dialog) {
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::string(d.what) + (way == 0 ? " Esc" : " Cancel"));
      edit_run r;
      const std::string before = view_line(d.num);
      // Typed before cancelling, so that a text or number field differs from the stored value and
      // a wrong write would be noticed.
      std::vector<std::uint16_t> keys = {'7'};
      if (way == 0) {
        keys.push_back(K_ESC);
      } else {
        // Going backwards from the first field wraps round to Cancel, so the same two keys work
        // however many fields a dialog has.
        keys.push_back(K_SHIFT_TAB);
        keys.push_back(K_ENTER);
      }
      r.edit(d.group, d.num, keys);
      EXPECT_EQ(view_line(d.num), before);
      EXPECT_FALSE(param_world::find(d.num)->is_changed());
    }
  }
}

TEST(EditBox, NumberFieldsRefuseBadNumbers) {
  // A letter that is no digit in the first number field: 836/837.
  for (const dialog_of &d : every_dialog) {
    const std::string w = d.what;
    // The others do not refuse a letter in this way: text types accept it, the ccir field stops
    // reading at it, and the quick code fails with 840 instead.
    const bool numbers = w == "byte" || w == "word" || w == "call number" || w == "channel" ||
                         w == "nor channel" || w == "aad" || w == "trim" || w == "sel table" || w == "dword";
    if (!numbers) continue;
    SCOPED_TRACE(d.what);
    edit_run r;
    const std::string before = view_line(d.num);
    // The 'x' replaces the old number, so the field holds no digit at all when Enter is pressed.
    r.edit(d.group, d.num, std::vector<std::uint16_t>{'x', K_ENTER}, true);
    EXPECT_EQ(r.message_seen, "836");
    EXPECT_EQ(view_line(d.num), before);
  }
}

TEST(EditBox, RangeCheckRefusalsPutTheValueBack) {
  // These inputs get past the number check and fail at the range check. 50 is a proper word but
  // below the minimum of 100. Two Tabs lead to the third field of the selection table, where 8101
  // is refused. The quick code has no number check, so its letter is caught here.
  struct {
    const char *what;
    int group, num;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {"word below its minimum", 6, 120, typed("50") + std::vector<std::uint16_t>{K_ENTER}},
      {"sel table ident", 17, 230,
       std::vector<std::uint16_t>{K_TAB, K_TAB} + typed("8101") + std::vector<std::uint16_t>{K_ENTER}},
      {"quick code with a letter", 19, 250, typed("12A") + std::vector<std::uint16_t>{K_ENTER}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    edit_run r;
    const std::string before = view_line(c.num);
    r.edit(c.group, c.num, c.keys, true);
    EXPECT_EQ(r.message_seen, "840");
    // The view line must read as it did before the edit, in all its parts and not just the refused
    // field.
    EXPECT_EQ(view_line(c.num), before);
    EXPECT_FALSE(param_world::find(c.num)->is_changed());
  }
}

TEST(EditBox, TypeWithoutDialogDoesNothing) {
  edit_run r;
  // With nothing in the list there is no current parameter. edit() has to return by itself, as no
  // key is queued that could close a dialog.
  the_db.select_list(87);  // an empty list: no current parameter
  the_db.list_first();
  edit_box().edit();
  EXPECT_EQ(r.w.stages_left(), 0u);
}
