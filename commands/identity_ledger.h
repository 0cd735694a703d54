// The ledger of an identity table: which row went to which radio, the
// truth about every row given. Its rows are known by what they hold: each
// line keeps the row's number, its label and its values, so that a table
// changed under a given row is found out before any radio is touched. The
// identity read from the radio at the start of every write decides which
// row it gets (decide): the row whose whole identity it holds already, a
// kept row whose write failed before its identity reached it, or else the
// next free one. The rules are the same for every place the ledger is kept; the
// store is the one interface to that place (the file beside the table is
// the one there is now: file_store).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace identity_ledger {

// The file store's header line, the names of its columns.
extern const char *const header;

// The ledger file of the table `table`: TABLE.ledger.
std::string path_of(const std::string &table);

// Parameter numbers and values, "20=12 1201;24=12 2201" as pairs.
using number_values = std::vector<std::pair<int, std::string>>;
number_values split_values(std::string_view text);

// One line of the ledger: a claim ("claimed", "repeat", "reassigned"),
// the end of a write (its outcome word; "... released" when the row went
// back free, "... unchanged" when the radio held it before and nothing was
// written), or a release by hand ("released"). `before` is the radio's
// identity as read at the start, `after` what it holds after the write
// ("?" where that is not known), `values` the row's values.
struct entry {
  int row = 0;
  std::string label, port, before, after, result, values;
};

// The line of `e` (without its line end), stamped with `time`.
std::string line(const entry &e, const std::string &time);

// What a row is now: never given (free), being written or left by a write
// that never ended (claimed), written (done), kept by a radio whose write
// failed after it began (kept), or given back (released: free again).
enum class state { free, claimed, done, kept, released };
const char *state_word(state s);
// A row that no radio may take unless it holds the row's identity.
inline bool given(state s) { return s == state::claimed || s == state::done || s == state::kept; }

struct row_state {
  int row = 0;
  state now = state::free;
  entry last;        // the row's latest line
  std::string time;  // and its time
  int lines = 0;
  std::string values;  // the row's values as the ledger last had them
  // The radio's identity before and after the latest write that ended.
  std::string before, after;
};

// The rows of a ledger's text in the order they first appear, and the
// torn lines (of a full disk) skipped.
struct view {
  std::vector<row_state> rows;
  std::size_t torn = 0;
  const row_state *find(int row) const;
};
view read(std::string_view text);

// A row of the table as the rules see it (texts as the ledger keeps them).
struct table_row {
  int number = 0;
  std::string where;  // its file and line, "radios.csv:4"
  std::string label, values;
  number_values identity;  // its values of the identity parameters
};

// Every given row of the ledger is in the table with the values the ledger
// has for it. False with the language text and what it is about when not.
bool check_table(const std::vector<table_row> &table, const std::string &path, const view &v, int &text,
                 std::string &detail);

// A radio asking for a row.
struct request {
  std::vector<table_row> table;
  number_values radio;          // its identity as read
  std::string identity;  // the same as one text, as the ledger keeps it
  std::string port;
  int wanted = 0;        // --row; 0 for none
  bool reassign = false;
};

enum class how { fresh, repeat, reassigned, none_left, refused };
struct decision {
  how kind = how::none_left;
  int row = 0;
  int text = 0;  // refused: the language text, and what it is about
  std::string detail;
};
decision decide(const request &r, const view &v);

// The line that records the claim `d` decided for `r` (not refused, a row
// left).
entry claim_entry(const request &r, const decision &d);

// Whether `row` may be given back by hand (it is kept, or claimed by a
// write that never ended), and then the line that does it, by `who`.
decision release_entry(const view &v, int row, const std::string &who, entry &e);

// Whether the radio's identity `radio` holds the whole of a row's
// `identity`: each value of it that the radio was read for.
bool holds_all(const number_values &radio, const number_values &identity);

// Where the ledger is kept. Each call is whole: a claim decides and is
// recorded with no other program between.
class store {
 public:
  virtual ~store() = default;
  virtual bool rows(view &out, std::string &why) = 0;
  // Decides for `r` and records the claim (unless refused or none left).
  virtual bool claim(const request &r, decision &d, std::string &why) = 0;
  // The end of a write.
  virtual bool record(const entry &e, std::string &why) = 0;
  // Gives a kept row back by hand; `d` refused when it is not kept.
  virtual bool release(int row, const std::string &who, decision &d, std::string &why) = 0;
};

// The ledger in the file beside the table, locked for each call (so that
// programs on one machine, or on several sharing the file, never claim one
// row twice) and only ever appended to.
std::unique_ptr<store> file_store(const std::string &table);

}  // namespace identity_ledger
