// What the fuzz targets share: a property that fails aborts, so that the
// fuzzer keeps the input, and one scratch folder serves the whole run.
#pragma once
#include <cstdlib>

#include "tests/support/temp_dir.h"

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline temp_dir &scratch_dir() {
  static temp_dir dir;
  return dir;
}
