// Fuzz target: the language-file reader on any file contents. Besides not
// crashing, every text it keeps is within the line length and free of '#',
// numbers outside 0..999 give nothing, and the texts handed out by one load
// stay readable and unchanged after the next load replaces them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "texts/txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  temp_dir &dir = scratch_dir();
  const std::string contents(reinterpret_cast<const char *>(data), size);
  dir.put("QV_TXT.ENG", contents);

  txt texts;
  texts.set_dir(dir.path());
  check(texts.load(0) == 0);
  check(texts.get(-1) == nullptr && texts.get(txt::max_texts) == nullptr);

  std::vector<const char *> given(txt::max_texts);
  std::vector<std::string> copies(txt::max_texts);
  for (int n = 0; n < txt::max_texts; ++n) {
    const char *t = texts.get(n);
    given[static_cast<std::size_t>(n)] = t;
    if (t == nullptr) continue;
    // A line holds '#', at least one more character before the comma, and the
    // text; it is cut to max_line characters.
    check(std::strlen(t) + 2 <= txt::max_line);
    check(std::strchr(t, '#') == nullptr);
    copies[static_cast<std::size_t>(n)] = t;
  }

  // The same file with its first byte changed, loaded over the first.
  std::string other = contents;
  if (!other.empty()) other[0] = static_cast<char>(other[0] ^ 0x01);
  dir.put("QV_TXT.ENG", other);
  check(texts.load(0) == 0);
  for (int n = 0; n < txt::max_texts; ++n) {
    const char *t = given[static_cast<std::size_t>(n)];
    if (t != nullptr) check(copies[static_cast<std::size_t>(n)] == t);
  }
  return 0;
}
