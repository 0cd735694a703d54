// The identity table: its CSV form, and its values read by the parameter
// classes as the lines of a set file are.
#include "commands/identity_table.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "params/par_db.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "screen/qv_str.h"
#include "commands/master_walk.h"
#include "commands/batch_progress.h"
#include "texts/text_numbers.h"

namespace {

// Turns a CSV file into rows of code page 437 cells, tries the cells on the master parameters they
// are meant for, and writes one row's values into those parameters. The order is
// read_identity_table, which splits and converts the text, then check_identity_table, which fills
// each row's values, then apply_identity_row, which reads the cells again and assigns them. Check
// and apply share read_value, which dresses a cell as a set file's line for the parameter class to
// parse; value_text goes the other way. Reading and checking stop at the first problem and report
// it through table_problem.
constexpr std::string_view delimiters = ",;\t";

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}


// The words of a value in a set file's line, each number in its shortest
// form, so that two spellings of one value compare equal: "12 01201" and
// "12,1201" both give {"12", "1201"}; a quoted text stays as it is.
std::vector<std::string> value_words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (i < s.size()) {
    if (sep(s[i])) {
      ++i;
      continue;
    }
    // A quoted text is one word with its quotes on, blanks and commas included; without a closing
    // quote it runs to the end.
    if (s[i] == '"') {
      const auto end = s.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? s.size() : end + 1;
      out.emplace_back(s.substr(i, stop - i));
      i = stop;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && !sep(s[j]) && s[j] != '"') ++j;
    std::string w(s.substr(i, j - i));
    // A sign alone stays as it is, while "+05" becomes "5". The limit of 18 characters keeps
    // std::stoll within a long long, so it cannot throw; a longer number is compared as written.
    std::size_t digits = w[0] == '-' || w[0] == '+' ? 1 : 0;
    if (w.size() > digits && w.size() < 19 && std::all_of(w.begin() + static_cast<std::ptrdiff_t>(digits), w.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; }))
      w = std::to_string(std::stoll(w));
    out.push_back(std::move(w));
    i = j;
  }
  return out;
}

// unread means that no form of the cell could be parsed; out_of_bounds means that one was, but its
// value came back changed or outside the parameter's range.
enum class reading { good, unread, out_of_bounds };

// The value of `cell` for the master parameter `m`, read as the value
// columns of a set file's line: as it stands or, for a text, without its
// quotes. A line that misses a column, has something left over, or whose
// value a column cut to its range (a byte of 300) does not give it.
std::unique_ptr<parameter> read_value(const parameter &m, const std::string &cell, reading &how) {
  how = reading::unread;
  if (trimmed(cell).empty()) return nullptr;
  // The bare cell is tried first, then the cell in quotes, so that a text may be typed without
  // them. A cell that has a quote of its own is tried only as it stands.
  std::vector<std::string> forms = {cell};
  if (cell.find('"') == std::string::npos) forms.push_back("\"" + cell + "\"");
  for (const std::string &form : forms) {
    // Type, number and flags come from the master parameter, with the present flag set, so the
    // cell supplies only the value columns.
    const std::string text = ">" + std::to_string(m.t()) + " " + std::to_string(m.num()) + " " +
                             std::to_string(m.e() | e_present) + " " + form;
    if (text.size() > static_cast<std::size_t>(par_db::line_keep)) continue;
    qv_str line(par_db::line_keep + 1);
    line.assign(text);
    std::unique_ptr<parameter> p = make_parameter(line, false);
    if (!p || line.misses() != 0) continue;
    line.skip_sep();
    if (line.count() != line.length()) continue;
    // The result starts as a copy of the master parameter and takes the parsed value on top, so
    // the two assignments must stay in this order.
    std::unique_ptr<parameter> v = new_parameter(m.t());
    assign_parameter(*v, m, false);
    assign_parameter(*v, *p, true);
    // Writing the value out again shows whether a column changed it: if 300 comes back as another
    // number, the words differ and the cell is out of bounds. The value is returned even then, so
    // callers must look at `how` and not only for null.
    const bool whole = value_words(form) == value_words(value_text(*v));
    how = whole && !v->out_of_range() ? reading::good : reading::out_of_bounds;
    return v;
  }
  return nullptr;
}

// The parameters of number `n` in the files `files`.
std::vector<parameter *> parameters_of(int n, const std::vector<int> &files) {
  // The pointers lead to the master's own parameters, not to copies: an assignment through one
  // changes the master list.
  std::vector<parameter *> out;
  each_parameter([&](parameter &p) {
    if (p.num() == n && contains(files, static_cast<int>(p.sg()))) out.push_back(&p);
  });
  return out;
}

// Returns false in every case, so that a caller can record the problem and fail in one statement.
bool problem(table_problem &p, int text, std::string detail) {
  p.text = text;
  p.detail = std::move(detail);
  return false;
}

}  // namespace

bool to_cp437(std::string_view in, std::string &out) {
  std::string got;
  while (!in.empty()) {
    char32_t u = 0;
    const int n = platform::cp437::decode_utf8(in, u);
    // Bad UTF-8 and a character without a code page 437 byte both end as -1. `out` is set only
    // after the last character, so a failure leaves it as it was.
    const int c = n > 0 ? platform::cp437::from_unicode(u) : -1;
    if (c < 0) return false;
    got += static_cast<char>(c);
    in.remove_prefix(static_cast<std::size_t>(n));
  }
  out = std::move(got);
  return true;
}

// The pointer leads into `rows` and holds only while that vector is not changed; a number that no
// row has gives null.
const identity_table::row *identity_table::find(int number) const {
  for (const row &r : rows)
    if (r.number == number) return &r;
  return nullptr;
}

std::string identity_table::where(const row &r) const { return path + ":" + std::to_string(r.line); }

std::string identity_table::values_text(const row &r) const {
  std::string out;
  // Before the check has filled `values` there is nothing to pair, and the text is empty.
  for (std::size_t k = 0; k < numbers.size() && k < r.values.size(); ++k)
    out += (out.empty() ? "" : ";") + std::to_string(numbers[k]) + "=" + r.values[k];
  return out;
}

char csv_delimiter(std::string_view text) {
  std::size_t count[3] = {};
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the flag twice and so changes nothing. A line end inside quotes does
    // not end the header line.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    if (quoted) continue;
    const auto k = delimiters.find(c);
    if (k != std::string_view::npos) ++count[k];
  }
  // Only a strictly greater count wins, so a tie goes to the earlier delimiter: "20;24;label"
  // counts 0, 2, 0 and gives the semicolon, while one comma and one semicolon give the comma.
  std::size_t best = 0;
  for (std::size_t k = 1; k < 3; ++k)
    if (count[k] > count[best]) best = k;
  return delimiters[best];
}

bool split_csv(std::string_view text, char delimiter, std::vector<std::vector<std::string>> &records,
               std::vector<int> *numbers) {
  std::vector<std::vector<std::string>> out;
  std::vector<int> at;
  std::vector<std::string> fields;
  std::string field;
  bool in_quotes = false, was_quoted = false;
  // Counts records, not lines of text: a line end inside quotes adds nothing, which keeps the
  // numbers those of a spreadsheet's rows.
  int record = 0;
  auto end_field = [&] {
    fields.push_back(std::move(field));
    field.clear();
    was_quoted = false;
  };
  auto end_record = [&] {
    end_field();
    // Counted before the test for an empty record, so a line such as ",," is dropped but still
    // moves the numbers of those after it. Blanks count as text here.
    ++record;
    const bool empty = std::all_of(fields.begin(), fields.end(), [](const std::string &f) { return f.empty(); });
    if (!empty) {
      out.push_back(std::move(fields));
      at.push_back(record);
    }
    fields.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_quotes) {
      // Inside quotes only a quote is special: a doubled one gives one quote and skips its twin,
      // so "a""b" reads as a"b; a single one closes the field.
      if (c != '"')
        field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"')
        field += text[++i];
      else
        in_quotes = false;
    } else if (c == '"') {
      // A quote may open a field only at its start or after blanks, which are then dropped. A
      // second quoted piece in the same field is refused.
      if (was_quoted || !trimmed(field).empty()) return false;
      field.clear();
      in_quotes = was_quoted = true;
    } else if (c == delimiter) {
      end_field();
    } else if (c == '\n' || c == '\r') {
      // CR LF is taken as one line end; otherwise a blank record would be counted after each line.
      // A CR alone ends a record too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_record();
    } else if (was_quoted) {
      // Blanks after the closing quote are let pass, nothing else.
      if (!blank(c)) return false;
    } else {
      field += c;
    }
  }
  if (in_quotes) return false;
  // Closes a last record that has no line end. After a final line end this record is empty and is
  // dropped.
  end_record();
  records = std::move(out);
  if (numbers) *numbers = std::move(at);
  return true;
}

namespace {

bool utf8(std::string_view s) {
  while (!s.empty()) {
    char32_t u = 0;
    const int n = platform::cp437::decode_utf8(s, u);
    if (n <= 0) return false;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool all_digits(std::string_view h) {
  return !h.empty() && std::all_of(h.begin(), h.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool read_identity_table(const std::string &path, identity_table &t, table_problem &p) {
  std::string data;
  if (!platform::files::read_file(path, data)) return problem(p, txt_table_unreadable, path);
  // The mark must go before the header is split, or the first column's name would be neither a
  // label nor all digits.
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);  // a spreadsheet's byte order mark
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  if (!split_csv(data, csv_delimiter(data), records, &lines) || records.empty())
    return problem(p, txt_table_unreadable, path);
  auto at = [&](std::size_t i) { return path + ":" + std::to_string(lines[i]); };
  // The delimiters and quotes are ASCII, so the fields split alike in any
  // of the spreadsheets' encodings; the text itself must be UTF-8.
  for (std::size_t i = 0; i < records.size(); ++i)
    for (const std::string &f : records[i])
      if (!utf8(f)) return problem(p, txt_table_not_utf8, at(i));
  identity_table got;
  got.path = path;
  got.header_line = lines[0];
  int label = -1;
  std::vector<int> column_of;  // the header's field: -1 the label, else the index into numbers
  for (const std::string &raw : records[0]) {
    const std::string h = trimmed(raw);
    // Only the first `label` column is taken as one; a second falls through to the digit test and
    // is refused as an unknown column.
    if (same_nocase(h, "label") && label < 0) {
      label = static_cast<int>(column_of.size());
      column_of.push_back(-1);
      continue;
    }
    if (!all_digits(h)) return problem(p, txt_table_unknown_column, at(0) + ": " + h);
    // At most five digits reach std::stoi, so it cannot overflow. Numbers are compared after
    // conversion: "020" beside "20" is a duplicate.
    const int n = h.size() <= 5 ? std::stoi(h) : -1;
    if (n < 0 || n > 65535 || contains(got.numbers, n)) return problem(p, txt_table_bad_header, at(0) + ": " + h);
    column_of.push_back(static_cast<int>(got.numbers.size()));
    got.numbers.push_back(n);
  }
  if (got.numbers.empty()) return problem(p, txt_table_bad_header, at(0));
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto &fields = records[i];
    identity_table::row r;
    r.line = lines[i];
    // With the header in row 1, a radio in row 4 gets number 3 even when row 3 is blank.
    r.number = lines[i] - lines[0];
    // The count must match exactly: a row that leaves off its last cells is refused, not filled
    // up.
    if (fields.size() != column_of.size()) return problem(p, txt_table_bad_row, at(i));
    r.cells.resize(got.numbers.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (column_of[k] < 0) {
        r.label = trimmed(fields[k]);
        continue;
      }
      const int n = got.numbers[static_cast<std::size_t>(column_of[k])];
      std::string &cell = r.cells[static_cast<std::size_t>(column_of[k])];
      if (!to_cp437(trimmed(fields[k]), cell))
        return problem(p, txt_table_bad_value, at(i) + ": " + std::to_string(n) + "=" + fields[k]);
    }
    got.rows.push_back(std::move(r));
  }
  // The caller's table is replaced only here, after every row has passed.
  t = std::move(got);
  return true;
}

bool check_identity_table(identity_table &t, const std::vector<int> &keep, const std::vector<int> &files,
                          const std::vector<int> &identity, table_problem &p) {
  // Gives every row one slot a column before any is filled by index. After a failure some slots
  // are still empty.
  for (identity_table::row &r : t.rows) r.values.assign(t.numbers.size(), std::string());
  for (std::size_t k = 0; k < t.numbers.size(); ++k) {
    const int n = t.numbers[k];
    const std::string column = t.path + ":" + std::to_string(t.header_line) + ": " + std::to_string(n);
    if (contains(keep, n)) return problem(p, txt_table_and_keep, column);
    // A number missing from the whole master list and one missing only from the chosen files are
    // told apart, each with its own message.
    bool in_master = false;
    each_parameter([&](parameter &q) { in_master = in_master || q.num() == n; });
    if (!in_master) return problem(p, txt_no_parameter, column);
    const std::vector<parameter *> targets = parameters_of(n, files);
    if (targets.empty()) return problem(p, txt_table_not_written, column);
    // The first row that has each value of an identity column.
    std::map<std::string, const identity_table::row *> seen;
    for (identity_table::row &r : t.rows) {
      const std::string what = t.where(r) + ": " + std::to_string(n) + "=" + console_text(r.cells[k], true);
      std::string first_value;
      // One number may stand for parameters in several files, and the cell must suit every one of
      // them; the text of the first is kept.
      for (const parameter *m : targets) {
        reading how;
        std::unique_ptr<parameter> v = read_value(*m, r.cells[k], how);
        if (how == reading::unread) return problem(p, txt_table_bad_value, what);
        if (how == reading::out_of_bounds) return problem(p, txt_table_out_of_bounds, what);
        if (first_value.empty()) first_value = value_text(*v);
      }
      r.values[k] = first_value;
      if (!contains(identity, n)) continue;
      // The key is the value as the parameter writes it, not the cell's spelling. emplace leaves
      // an existing entry alone, so `at` still leads to the first row with the value, and the
      // message names both rows.
      const auto [at, fresh] = seen.emplace(first_value, &r);
      if (!fresh)
        return problem(p, txt_table_twice,
                       t.where(r) + ": " + std::to_string(n) + "=" + console_text(first_value, true) + " (" +
                           t.where(*at->second) + ")");
    }
  }
  return true;
}

void apply_identity_row(const identity_table &t, const identity_table::row &r, const std::vector<int> &files) {
  for (std::size_t k = 0; k < t.numbers.size(); ++k)
    for (parameter *m : parameters_of(t.numbers[k], files)) {
      // Each target reads the cell anew against its own master value. A cell that does not read
      // well is passed over without a message, which is why the check has to come first.
      reading how;
      if (std::unique_ptr<parameter> v = read_value(*m, r.cells[k], how); v && how == reading::good)
        assign_parameter(*m, *v, true);
    }
}

std::string value_text(const parameter &p) {
  // The set file's line of a copy (writing a line changes the state of
  // the parameter written), without its type, number and flags.
  std::unique_ptr<parameter> copy = new_parameter(p.t());
  if (!copy) return {};
  assign_parameter(*copy, p, false);
  qv_str line(par_db::line_keep + 1);
  copy->format_line(line, false);
  const std::string_view text = line.text();
  std::size_t i = 1;  // after '>'
  // Steps over type, number and flags, each a run of blanks followed by a run of other characters.
  for (int col = 0; col < 3; ++col) {
    while (i < text.size() && blank(text[i])) ++i;
    while (i < text.size() && !blank(text[i])) ++i;
  }
  std::string out;
  bool quoted = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    // Outside quotes a blank is dropped at the start or after a space, and a tab becomes a space;
    // inside quotes all stay. So "  12   1201" gives "12 1201".
    if (!quoted && blank(c) && (out.empty() || out.back() == ' ')) continue;
    out += quoted || !blank(c) ? c : ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string identity_text(const std::vector<int> &identity, const std::vector<int> &files) {
  std::string out;
  for (int n : identity) {
    const std::vector<parameter *> ps = parameters_of(n, files);
    // A number without a parameter in these files is left out altogether, while a parameter that
    // is not present shows as "20=-".
    if (ps.empty()) continue;
    if (!out.empty()) out += ';';
    out += std::to_string(n) + "=" + (ps[0]->is_present() ? value_text(*ps[0]) : std::string("-"));
  }
  return out;
}
