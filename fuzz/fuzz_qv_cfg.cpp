// Fuzz target: the configuration reader on any file contents. Besides not
// crashing, every setting it reads stays in its range, and what it read
// survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "texts/qv_cfg.h"

namespace {

// Compares getter by getter: a setting missing from this list could be lost in a save without
// failing the target.
bool same(const qv_cfg &a, const qv_cfg &b) {
  return a.screen_opt() == b.screen_opt() && a.port_opt() == b.port_opt() && a.lang_opt() == b.lang_opt() &&
         a.reserved() == b.reserved() && a.lines_per_page() == b.lines_per_page() &&
         a.chars_per_line() == b.chars_per_line() && a.prn_start() == b.prn_start() &&
         a.prn_end() == b.prn_end() && a.prn_device() == b.prn_device();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  temp_dir &dir = scratch_dir();
  dir.put("QUOR.CFG", std::string(reinterpret_cast<const char *>(data), size));

  qv_cfg first;
  first.set_prog_dir(dir.path());
  check(first.read("QUOR.CFG") == 0);

  check(first.screen_opt() >= 0 && first.screen_opt() <= qv_cfg::screen_count);
  check(first.port_opt() >= 0 && first.port_opt() <= qv_cfg::port_count);
  check(first.lang_opt() >= 0 && first.lang_opt() <= qv_cfg::lang_count);
  check(first.lines_per_page() >= 20 && first.lines_per_page() <= 250);
  check(first.chars_per_line() >= 50 && first.chars_per_line() <= 250);
  check(first.prn_start().size() <= qv_cfg::prn_str_max);
  check(first.prn_end().size() <= qv_cfg::prn_str_max);
  check(first.prn_device().size() <= qv_cfg::prn_device_max);

  check(first.write("BACK.CFG") == 0);
  qv_cfg second;
  second.set_prog_dir(dir.path());
  check(second.read("BACK.CFG") == 0);
  check(same(first, second));
  return 0;
}
