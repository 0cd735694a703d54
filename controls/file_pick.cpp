// Hand-over from the file input box to the file list.
#include "controls/file_pick.h"

namespace {
file_chooser chooser = nullptr;
}

file_chooser set_file_chooser(file_chooser f) {
  file_chooser old = chooser;
  chooser = f;
  return old;
}

key_code pick_file(const char *pattern, std::string &chosen) {
  chosen.clear();
  if (!chooser) return K_ESC;
  return chooser(pattern ? pattern : "", chosen);
}
