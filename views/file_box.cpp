// The file box and the description editor. Until the set commands are
// built, they open nothing and change nothing: each returns at once.
#include "views/file_box.h"

file_box::file_box(int title_text, int mode)
    : title_text_(static_cast<std::int16_t>(title_text)),
      mode_(static_cast<std::int16_t>(mode)) {}

void file_box::run_file_box() {}

void edit_des(const std::string &) {}
