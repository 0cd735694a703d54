// Fuzz target: one parameter line through the factory, as a master-file
// line (all columns) or a set-file line (value columns only), chosen by the
// first byte. Besides not crashing, a line that makes a parameter is written
// back in a form that reads again into the same line: the written form is
// a fixed point of reading and writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "screen/qv_str.h"

namespace {

constexpr int capacity = par_db::line_keep + 1;

std::string written(parameter &p, bool full) {
  qv_str out(capacity);
  p.format_line(out, full);
  return out.text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const bool full = (data[0] & 1) != 0;
  std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.substr(0, par_db::line_keep);  // as the file reader keeps it

  qv_str line(capacity);
  line.assign(text);
  std::unique_ptr<parameter> p = make_parameter(line, full);
  if (!p) return 0;

  // Everything the view, the listing and the checks do with it.
  qv_str view(capacity);
  p->format_view(view);
  qv_str print(capacity);
  p->format_print(print);
  (void)p->out_of_range();

  const std::string once = written(*p, full);
  qv_str again(capacity);
  again.assign(once);
  std::unique_ptr<parameter> q = make_parameter(again, full);
  check(q != nullptr);
  check(q->t() == p->t() && q->sg() == p->sg() && q->num() == p->num());
  check(written(*q, full) == once);
  return 0;
}
