// Hand-over from the file input box to the chooser it was given.
#include "controls/file_pick.h"

key_code pick_file(file_chooser chooser, const char *pattern, std::string &chosen) {
  chosen.clear();
  if (!chooser) return K_ESC;
  return chooser(pattern ? pattern : "", chosen);
}
