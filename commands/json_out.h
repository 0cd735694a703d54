// The documents of --json: each command that prints results builds one
// JSON object and prints it as one line on the standard output in place of
// its plain lines. Keys keep the order they were added in; text that is
// not valid UTF-8 (a file name from the disk) has its bad bytes replaced.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class parameter;
struct difference_value;

namespace json_out {

using json = nlohmann::ordered_json;

// A command's document begun: {"command": "<name>"}.
json document(std::string_view command);

// The document as one line of text, without a line end.
std::string text(const json &doc);

// A command's document written as text while it is built, key by key:
// the elements of a long array become text one at a time, so that they are
// never held as JSON values and as text at once. The text is the one
// `text` gives for the same document.
class doc_text {
 public:
  // {"command": "<name>" begun.
  explicit doc_text(std::string_view command);
  // A key and its value.
  void add(std::string_view key, const json &value);
  // A key whose value is an array, its elements one at a time.
  void begin_array(std::string_view key);
  void element(const json &value);
  void end_array();
  // The whole document; nothing is added afterwards.
  const std::string &finish();

 private:
  void key(std::string_view k);
  std::string out_;
  bool first_element_ = true;
};

// Set files as their extensions: ["AP1", "AP6"].
json files(const std::vector<int> &files);

// One difference as --compare and --diff print it, under the names of
// the two sides: {"file", "number", "index", "title", first: the value of
// one side, second: that of the other}.
json difference(const difference_value &d, const char *first, const char *second);

// Tab-separated lines under a header line of column names, each line an
// object of its fields by those names (a field beyond them by its number),
// each field as `field` gives it.
json records(const std::string &header, const std::vector<std::string> &lines);

// A field of a log or a ledger under its column's name: an empty one null,
// a count, a row or a service ID a number, an identity an object.
json field(std::string_view name, const std::string &value);

// An identity as the logs keep it, "20=12 345;24=12 2099", as an object of
// parameter number to value: {"20": "12 345", "24": "12 2099"}; none null.
json identity(const std::string &pairs);

// A failure under --json: {"command", "error": the message, "code"}.
json failure(std::string_view command, const std::string &error, int code);

}  // namespace json_out
