// The identity table: a CSV file in which each row gives one radio its own
// values of some parameters (its numbers, its names) in place of the set's.
// The header row names the parameters by number, and may have a `label`
// column; the delimiter is the comma, semicolon or tab the header shows;
// the text is UTF-8, and the values, written as the view and the set files
// show them, become code page 437. The values are read by the parameter
// classes themselves, as a set file's lines are, and checked against the
// master list before any radio is touched.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class parameter;

// What is wrong: the language text and the detail it is about.
struct table_problem {
  int text = 0;
  std::string detail;
};

struct identity_table {
  struct row {
    // 1 for the first row after the header; blank rows count, so that a
    // row whose cells are cleared moves no other.
    int number = 0;
    int line = 0;                    // the row as a spreadsheet numbers it, the header's 1
    std::string label;               // as in the file (UTF-8)
    std::vector<std::string> cells;  // one a column of `numbers`, code page 437
    // The values as their parameters read them, one a column: filled by
    // the check, so that two spellings of one value are the same.
    std::vector<std::string> values;
  };
  std::string path;
  int header_line = 1;       // the header's line, as a spreadsheet numbers it
  std::vector<int> numbers;  // the parameter of each value column, as the header has them
  std::vector<row> rows;

  const row *find(int number) const;
  // The place of a row for a message: "radios.csv:4".
  std::string where(const row &r) const;
  // The checked values of `r` as "20=12 1201;716=12 3001" (code page 437):
  // what the ledger keeps of the row.
  std::string values_text(const row &r) const;
};

// UTF-8 as code page 437, as a table's values become; false for bad UTF-8
// or a character that code page 437 lacks, which the radio could not show.
bool to_cp437(std::string_view in, std::string &out);

// The delimiter the first line of `text` shows: the one of comma,
// semicolon and tab it has most of outside quotes; a comma when it has none.
char csv_delimiter(std::string_view text);

// Splits CSV text into records of fields: `delimiter` between fields, line
// ends (LF or CR LF) between records; a field in double quotes may hold
// delimiters and line ends, and "" stands for a quote in it. Records
// without any text are left out; `numbers`, when given, gets the number of
// each record kept as a spreadsheet numbers its rows (the first 1, blank
// ones counted). False when a quoted field never ends or a quote stands
// inside a field that did not begin with one.
bool split_csv(std::string_view text, char delimiter, std::vector<std::vector<std::string>> &records,
               std::vector<int> *numbers = nullptr);

// Reads and splits the table. False, saying what is wrong: every problem
// names the file and, where it lies in one, its line as a spreadsheet
// numbers it ("radios.csv:4"). Text that is not UTF-8 (a spreadsheet's
// Latin-1 export) is refused, never guessed at.
bool read_identity_table(const std::string &path, identity_table &t, table_problem &p);

// Checks the table against the master list: every column a parameter of a
// file in `files`, none in `keep`, every value one its parameter reads and
// within its bounds, and no value of an `identity` column in two rows.
// Fills each row's `values`.
bool check_identity_table(identity_table &t, const std::vector<int> &keep, const std::vector<int> &files,
                          const std::vector<int> &identity, table_problem &p);

// The values of `r` in place of the set's, in every parameter of its
// numbers in `files`. The table must have passed its check.
void apply_identity_row(const identity_table &t, const identity_table::row &r, const std::vector<int> &files);

// A parameter's value as the set files show it, blanks between its
// columns run together: "12 1201", "012345", "\"DEPOT\" \"2001\"".
std::string value_text(const parameter &p);

// The values of the parameters `identity` (of the files `files`, the
// first of each number) as "20=12 1201;28=012345", code page 437.
std::string identity_text(const std::vector<int> &identity, const std::vector<int> &files);
