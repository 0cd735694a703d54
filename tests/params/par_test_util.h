// Helpers for the parameter tests: the titles the test lines refer to, and
// building and formatting parameters from line texts.
#pragma once
#include <memory>
#include <string>

#include "params/par_types.h"
#include "screen/qv_str.h"
#include "texts/txt.h"
#include "tests/support/temp_dir.h"

// Loads a small language file with the titles the test lines use into the
// program's text table (once per test program).
inline void load_test_titles() {
  static bool done = false;
  if (done) return;
  temp_dir d;
  d.put("QV_TXT.ENG",
        "#300,Squelch level\n"
        "#301,Option bits\n"
        "#302,Scan interval\n"
        "#303,Own address\n"
        "#304,Security code\n"
        "#305,Control channels\n"
        "#306,Home channel\n"
        "#307,Area address\n"
        "#308,Battery trim\n"
        "#309,Short code\n"
        "#310,Status\n"
        "#311,Data message\n"
        "#312,Selcall number\n"
        "#313,Selection entry\n"
        "#314,Serial number\n"
        "#315,Quick code\n"
        "#316,Operator\n"
        "#320,A title that is far longer than the forty-three columns of a view\n"
        "#321,Exactly forty-three characters in the title\n");
  the_txt.set_dir(d.path());
  the_txt.load(0);
  done = true;
}

inline std::unique_ptr<parameter> make_from(const std::string &text, bool full) {
  qv_str line(200);
  line.assign(text);
  return make_parameter(line, full);
}

inline std::string line_of(parameter &p, bool full) {
  qv_str line(200);
  p.format_line(line, full);
  return line.text();
}

inline std::string view_of(const parameter &p) {
  qv_str line(100);
  p.format_view(line);
  return line.text();
}

inline std::string print_of(const parameter &p, int *col = nullptr) {
  qv_str line(200);
  int c = p.format_print(line);
  if (col) *col = c;
  return line.text();
}
