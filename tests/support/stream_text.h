// What a test's temporary stream holds: all it was written, read from its
// beginning.
#pragma once
#include <cstdio>
#include <string>

inline std::string stream_text(std::FILE *f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  return out;
}
