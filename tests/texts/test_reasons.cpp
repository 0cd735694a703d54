// Why a port or a print destination cannot be used, as the user reads it:
// texts with parameters, each reason in the English words of before and in
// the words of every other language file, the names always in it.
#include "texts/reasons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/txt.h"
#include "tests/support/shipped_texts.h"
#include "tests/support/temp_dir.h"

using platform::port_fault;
using platform::port_reason;

// text_with takes its texts from the_txt, so the file has to be loaded there first. Each %n in a
// text is replaced by the n-th entry of the list, counted from 1.
TEST(TextWith, ParametersGoWhereTheTextSays) {
  temp_dir d;
  // Text 3 holds what must stay as written: a % before a blank, a % before a letter, and %3 when
  // the call below passes only one argument.
  d.put("QV_TXT.ENG",
        "#1,%1: %2\n"
        "#2,%2 before %1, %1 again\n"
        "#3,100% sure, %3 has no argument, %x and % stay\n"
        "#4,no parameters\n"
        "#5,%1\n");
  the_txt.set_dir(d.path());
  ASSERT_EQ(the_txt.load(0), 0);
  EXPECT_EQ(text_with(1, {"/dev/ttyS0", "busy"}), "/dev/ttyS0: busy");
  // The text decides the order and the number of uses: with a and b, %2 puts b first and %1 puts a
  // in twice. A translation can therefore turn its sentence around without a change in the code.
  EXPECT_EQ(text_with(2, {"a", "b"}), "b before a, a again");
  EXPECT_EQ(text_with(3, {"x"}), "100% sure, %3 has no argument, %x and % stay");
  EXPECT_EQ(text_with(4, {"unused"}), "no parameters");
  // The argument here looks like a parameter itself. Replacement is one pass over the text, so a
  // name with a % in it comes out unchanged.
  EXPECT_EQ(text_with(5, {"%2"}), "%2") << "an argument is not read again";
  // A number that is not defined gives an empty string here, while txt::get gives null for it.
  EXPECT_EQ(text_with(6, {"x"}), "") << "a number without text";
}

namespace {

// A reason and the exact English sentence it must give. The second test uses the same sentence as
// the one a translation must differ from.
struct port_case {
  port_reason r;
  const char *english;
};
// Each reason is given as fault, device and group. no_permission stands here twice because the
// group chooses the sentence: without one the text ends at the missing permission, with dialout it
// adds the usermod advice. Both tests walk this table, so a new row needs words in all four
// language files.
const port_case port_cases[] = {
    {{port_fault::no_device, "/dev/ttyUSB3", ""}, "/dev/ttyUSB3: no such device"},
    {{port_fault::busy, "/dev/ttyS0", ""}, "/dev/ttyS0: busy, held by another program"},
    {{port_fault::no_permission, "/dev/ttyS0", ""}, "/dev/ttyS0: no permission to use the device"},
    {{port_fault::no_permission, "/dev/ttyS0", "dialout"},
     "/dev/ttyS0: no permission; join the group dialout (usermod -aG dialout USER) and log in again"},
    {{port_fault::cannot_open, "/dev/ttyS1", ""}, "/dev/ttyS1: cannot be opened"},
    {{port_fault::not_serial, "/tmp/plain", ""}, "/tmp/plain: not a serial device"},
    {{port_fault::settings_unreadable, "/dev/ttyS1", ""}, "/dev/ttyS1: the line settings cannot be read"},
    {{port_fault::line_not_set, "/dev/ttyS1", ""}, "/dev/ttyS1: the line cannot be set to 9600 baud 8N1"},
    {{port_fault::modem_lines, "/dev/ttyS1", ""}, "/dev/ttyS1: the modem lines cannot be switched on"},
    {{port_fault::own_terminal, "/dev/tty", ""},
     "/dev/tty: the terminal the program runs in, not a serial port"},
    {{port_fault::none_selected, "", ""}, "no serial port is selected: choose COM1 or COM2 in the options"},
    {{port_fault::none, "/dev/ttyS1", ""}, ""},
};

// The same pairing for print destinations; here the reason carries a fault, a file and a detail.
struct print_case {
  platform::print_reason r;
  const char *english;
};
// Only file_error and spooler_said carry a detail, the words of the system or of the spooler, and
// these must reach the user unchanged. Rows about the spooler name no file.
const print_case print_cases[] = {
    {{platform::print_fault::no_dest, "", ""}, "no printer or file is given"},
    {{platform::print_fault::no_directory, "/no/dir/list.txt", ""}, "/no/dir/list.txt: no such directory"},
    {{platform::print_fault::no_permission, "/etc/list.txt", ""},
     "/etc/list.txt: no permission to write there"},
    {{platform::print_fault::disk_full, "/mnt/list.txt", ""}, "/mnt/list.txt: the disk is full"},
    {{platform::print_fault::file_error, "/tmp", "Is a directory"},
     "/tmp: cannot be written (Is a directory)"},
    {{platform::print_fault::spooler_missing, "", ""}, "the print spooler lp is not installed"},
    {{platform::print_fault::spooler_not_started, "", ""}, "the print spooler lp could not be started"},
    {{platform::print_fault::spooler_refused, "", ""}, "the print spooler lp refused the listing"},
    {{platform::print_fault::spooler_said, "", "lp: Error - No default destination."},
     "print spooler lp: lp: Error - No default destination."},
    {{platform::print_fault::spooler_stopped, "", ""}, "the print spooler lp stopped reading the listing"},
    {{platform::print_fault::no_reader, "/tmp/pipe", ""}, "/tmp/pipe: nobody is reading from it"},
    {{platform::print_fault::not_file_or_device, "/tmp/sock", ""}, "/tmp/sock: not a file or a device"},
    {{platform::print_fault::none, "", ""}, ""},
};

}  // namespace

TEST(Reasons, EnglishWordsWithTheNamesInThem) {
  load_shipped_language(0);
  for (const port_case &c : port_cases) EXPECT_EQ(port_reason_text(c.r), c.english);
  for (const print_case &c : print_cases) EXPECT_EQ(print_reason_text(c.r), c.english);
}

// Every other language has words of its own for every reason, and names
// the device, the group, the file and the spooler's words in them.
TEST(Reasons, EveryLanguageHasItsOwnWords) {
  // Index 0 is English, the language the others are compared with, so the loop runs over 1 to 3.
  for (int lang = 1; lang < 4; ++lang) {
    SCOPED_TRACE(txt::file_name(lang));
    load_shipped_language(lang);
    for (const port_case &c : port_cases) {
      const std::string s = port_reason_text(c.r);
      // No fault means no text in any language. It is handled apart because the empty English
      // string would fail the comparison for different words below.
      if (c.r.fault == port_fault::none) {
        EXPECT_EQ(s, "");
        continue;
      }
      EXPECT_NE(s, c.english);
      // An empty device, as in the none_selected row, is found at position 0, so this check holds
      // for rows without a name too.
      EXPECT_NE(s.find(c.r.device), std::string::npos) << s;
      if (!c.r.group.empty()) {
        EXPECT_NE(s.find(c.r.group), std::string::npos) << s;
      }
    }
    for (const print_case &c : print_cases) {
      const std::string s = print_reason_text(c.r);
      if (c.r.fault == platform::print_fault::none) {
        EXPECT_EQ(s, "");
        continue;
      }
      // A missing text would be empty. That differs from the English, and in a row without file
      // and detail both searches below would succeed as well, so only this check catches it.
      EXPECT_FALSE(s.empty());
      EXPECT_NE(s, c.english);
      EXPECT_NE(s.find(c.r.file), std::string::npos) << s;
      EXPECT_NE(s.find(c.r.detail), std::string::npos) << s;
    }
  }
}
