// A document written as text while it is built: the text is the one the
// whole document as JSON values gives, for every kind of value, for keys
// and strings that need escapes or hold bytes that are not UTF-8, and for
// empty and long arrays.
#include <gtest/gtest.h>

#include <string>

#include "commands/json_out.h"

namespace {

using json_out::json;

TEST(JsonOut, ADocumentWrittenAsItIsBuiltIsTheTextOfTheWholeDocument) {
  const json values[] = {json("van \"7\"\n\t\\"), json("caf\xc3\xa9"), json("bad \xff byte"), json(-12),
                         json(4.5), json(true), json(nullptr), json::array({"AP1", "AP6"}),
                         json::object({{"a", 1}, {"b", json::array()}})};
  for (int length : {0, 1, 3, 1000}) {
    json whole = json_out::document("diff");
    json_out::doc_text built("diff");
    for (std::size_t k = 0; k < std::size(values); ++k) {
      const std::string key = k == 3 ? "key \"with\" \xfe" : "key" + std::to_string(k);
      whole[key] = values[k];
      built.add(key, values[k]);
    }
    whole["differences"] = json::array();
    built.begin_array("differences");
    for (int i = 0; i < length; ++i) {
      const json element = {{"number", i}, {"title", values[static_cast<std::size_t>(i) % 3]}};
      whole["differences"].push_back(element);
      built.element(element);
    }
    built.end_array();
    whole["count"] = length;
    built.add("count", length);
    EXPECT_EQ(built.finish(), json_out::text(whole)) << length;
  }
}

}  // namespace
