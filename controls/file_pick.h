// The one road from a file input box to the file list: Enter on a name with
// "*" or "?" hands the pattern to the chooser the box's group was given (the
// file box gives its name field the file list); it returns the key that
// closed the list (27 when the user left it with Esc) and the path chosen.
#pragma once
#include <string>

#include "screen/key_codes.h"

using file_chooser = key_code (*)(const char *pattern, std::string &chosen);

// Shows the chooser's list for `pattern`. Without a chooser nothing can be
// chosen, which answers as Esc does: the box gets its old text back.
key_code pick_file(file_chooser chooser, const char *pattern, std::string &chosen);
