// The printed listing of one set file: page headers with date, set name and
// page number, group headings, the set's description, long lines wrapped
// under their value column, and the printer's start and end strings.
#pragma once
#include <string>
#include <string_view>

class par_db;

struct list_date {
  int day = 1;
  int month = 1;
  int year = 1970;
};

// Today's date on the local clock.
list_date today();

// Results of print_listing.
inline constexpr int list_done = 0;
inline constexpr int list_no_dest = 1;  // the destination cannot be opened or written
inline constexpr int list_stopped = 2;  // stopped with Esc (also while the destination kept it waiting)

// Lists the parameters of set file j (1..11) of `db` to `dest` (a printer
// name or a file, appended to), with the page settings and printer strings
// of the configuration. `page_per_group` ends every group that printed
// something with a form feed.
int print_listing(par_db &db, const std::string &dest, int j, bool page_per_group);
int print_listing(par_db &db, const std::string &dest, int j, bool page_per_group, const list_date &date);

// Why the last listing could not reach its destination ("" after success).
const std::string &listing_error();

// The bytes a printer control string stands for: "\E" or "\e" the escape
// character, "\\" a backslash, "\x" with two hexadecimal digits and "\0"
// with two octal digits a byte of that value, a backslash before any other
// character that character.
std::string expand_ctrl(std::string_view s);
