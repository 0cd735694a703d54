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

namespace json_out {

using json = nlohmann::ordered_json;

// A command's document begun: {"command": "<name>"}.
json document(std::string_view command);

// The document as one line of text, without a line end.
std::string text(const json &doc);

// Set files as their extensions: ["AP1", "AP6"].
json files(const std::vector<int> &files);

// One difference as --compare and --diff print it, under the names of
// the two sides: {"file", "number", "index", "title", first: value of
// `mine`, second: value of `other`}.
json difference(const parameter &mine, const parameter &other, const char *first, const char *second);

// Tab-separated lines under a header line of column names, each line an
// object of its fields by those names (a field beyond them by its number).
json records(const std::string &header, const std::vector<std::string> &lines);

}  // namespace json_out
