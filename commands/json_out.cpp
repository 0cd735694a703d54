// The shared pieces of the commands' JSON documents.
#include "commands/json_out.h"
#include "commands/command_results.h"

#include <algorithm>
#include <iterator>

#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/tab_fields.h"
#include "commands/batch_progress.h"
#include "commands/difference_line.h"

namespace json_out {

// Builds the commands' JSON either as a whole value that `text` turns into one line, or piece by
// piece in doc_text, which writes the braces, brackets and commas itself and passes keys and
// values through `text`. Lines of a log or ledger go from `records` through `field`, which hands
// identity columns to `identity`.
json document(std::string_view command) {
  json doc = json::object();
  doc["command"] = std::string(command);
  return doc;
}

// The replace handler matters: by default the library throws on text that is not valid UTF-8.
std::string text(const json &doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

doc_text::doc_text(std::string_view command) : out_(1, '{') { add("command", std::string(command)); }

// The key goes through `text` as well, so that quotes in it are escaped. It must not be called
// while an array is open.
void doc_text::key(std::string_view k) {
  if (out_.size() > 1) out_.push_back(',');  // after the opening brace, the first key
  out_.append(text(std::string(k)));
  out_.push_back(':');
}

void doc_text::add(std::string_view k, const json &value) {
  key(k);
  out_.append(text(value));
}

void doc_text::begin_array(std::string_view k) {
  key(k);
  out_.push_back('[');
  // Set anew for each array, so that a second one does not begin with a comma. One flag serves one
  // open array; arrays cannot be nested.
  first_element_ = true;
}

void doc_text::element(const json &value) {
  if (!first_element_) out_.push_back(',');
  first_element_ = false;
  out_.append(text(value));
}

void doc_text::end_array() { out_.push_back(']'); }

// The reference is to the object's own buffer and lives as long as the object. Call it once: each
// call adds a closing brace.
const std::string &doc_text::finish() {
  out_.push_back('}');
  return out_;
}

json files(const std::vector<int> &files) {
  json out = json::array();
  for (int f : files) out.push_back(par_db::extension(f));
  return out;
}

json difference(const difference_value &v, const char *first, const char *second) {
  // Indexed up to 4 without a test, so the difference must carry at least five fields.
  const std::vector<std::string> &f = v.fields;
  json d = json::object();
  d["file"] = f[0];
  d["number"] = v.number;
  d["index"] = v.index;
  d["title"] = console_text(f[2], true);
  d[first] = console_text(f[3], true);
  d[second] = console_text(f[4], true);
  return d;
}

json records(const std::string &header, const std::vector<std::string> &lines) {
  const std::vector<std::string> names = tab_fields(header);
  json out = json::array();
  for (const std::string &l : lines) {
    const std::vector<std::string> fields = tab_fields(l);
    json r = json::object();
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
      // Counted from 1: a sixth field under five names gets the key "6". A line shorter than the
      // header simply lacks the last keys.
      const std::string name = i < names.size() && !names[i].empty() ? names[i] : std::to_string(i + 1);
      r[name] = field(name, fields[i]);
    }
    out.push_back(r);
  }
  return out;
}

namespace {

bool all_digits(const std::string &s) {
  // Nine digits at most always fit an int, so std::stoi in `field` cannot throw.
  return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

json field(std::string_view name, const std::string &value) {
  static const std::string_view numbers[] = {"service_id_written", "service_id_read", "differences", "row", "lines"};
  static const std::string_view identities[] = {"identity", "identity_before", "identity_after", "values"};
  if (value.empty()) return nullptr;
  if (std::find(std::begin(identities), std::end(identities), name) != std::end(identities)) return identity(value);
  // A value that is not all digits, or is too long, stays a string even in a number column.
  if (std::find(std::begin(numbers), std::end(numbers), name) != std::end(numbers) && all_digits(value))
    return std::stoi(value);
  return value;
}

json identity(const std::string &pairs) {
  if (pairs.empty()) return nullptr;
  json out = json::object();
  std::size_t at = 0;
  while (at <= pairs.size()) {
    std::size_t end = pairs.find(';', at);
    if (end == std::string::npos) end = pairs.size();
    const std::string pair = pairs.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    // An empty pair, as after a closing ';', is skipped. "20=12 345;24=" gives "20" its text and
    // "24" null; only the first '=' splits, so later ones stay in the value.
    if (!pair.empty()) {
      if (eq == std::string::npos)
        out[pair] = nullptr;
      else
        out[pair.substr(0, eq)] = eq + 1 < pair.size() ? json(pair.substr(eq + 1)) : json(nullptr);
    }
    at = end + 1;
  }
  return out;
}

json failure(std::string_view command, const std::string &error, int code) {
  json doc = json::object();
  doc["command"] = command.empty() ? json(nullptr) : json(std::string(command));
  doc["error"] = error;
  doc["code"] = code;
  return doc;
}

}  // namespace json_out
