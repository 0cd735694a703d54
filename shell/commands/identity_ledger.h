// The ledger of an identity table: which row went to which radio. It lies
// beside the table (TABLE.ledger), one tab-separated line per event under
// a header: the row, its label, the time, the port, the radio's identity
// before and after, the result. A row is claimed by a line "claimed" and
// ends with the transfer's result; a row given back ends with a result
// whose last word is "released" and may be claimed again. Rows are claimed
// under the ledger's lock, so that programs on one machine or on several
// sharing the table never claim one row twice; the ledger is only ever
// appended to.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace identity_ledger {

extern const char *const header;

// The ledger of the table `table`.
std::string path_of(const std::string &table);

struct entry {
  int row = 0;
  std::string label, port, before, after, result;
};

// The line of `e` (without its line end), stamped with `time`.
std::string line(const entry &e, const std::string &time);

// The rows the ledger's text gives out: those whose last line is not a
// release.
std::vector<int> given_rows(std::string_view text);

// Each row's last line in the ledger's text, in the order the rows first
// appear, with the number of lines it has.
struct row_state {
  entry last;
  std::string time;
  int lines = 0;
};
std::vector<row_state> latest(std::string_view text);

// What a row's last result makes of it: "released" (given back, free
// again), "done" (written), or "claimed" (given: being written, or kept by
// a radio whose write failed after its first parameter).
std::string state_of(const std::string &result);

// The first of the rows `rows` that no radio has been given; 0 when none
// is left. Reads the ledger without claiming anything.
bool next_free(const std::string &table, const std::vector<int> &rows, int &row, std::string &why);

// Claims, under the ledger's lock, row `wanted` (given by hand; 0 for
// none) or else the first of `rows` that no radio has been given, and
// records the claim with the line `claim` makes for it. `got` is 0 when no
// row is left.
bool claim(const std::string &table, const std::vector<int> &rows, int wanted,
           const std::function<entry(int row)> &claim, int &got, std::string &why);

// Appends the line of `e`.
bool record(const std::string &table, const entry &e, std::string &why);

}  // namespace identity_ledger
