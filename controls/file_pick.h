// The one road from a file input box to the file list: Enter on a name with
// "*" or "?" hands the pattern here. The file list installs its chooser at
// start-up; it returns the key that closed the list (27 when the user left
// it with Esc) and the path chosen.
#pragma once
#include <string>

#include "screen/key_codes.h"

using file_chooser = key_code (*)(const char *pattern, std::string &chosen);

// Installs the chooser (null takes it away); returns the one installed before.
file_chooser set_file_chooser(file_chooser f);

// Shows the file list for `pattern`. Without a chooser nothing can be
// chosen, which answers as Esc does: the box gets its old text back.
key_code pick_file(const char *pattern, std::string &chosen);
