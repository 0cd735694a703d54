// The file box of the file menu (save, load, revert, print a parameter set)
// and the description editor of a set or of the master file.
#pragma once
#include <cstdint>
#include <string>

class file_box {
 public:
  // Modes: 0 save, 1 load, 3 revert, 8 print.
  file_box(int title_text, int mode);

  // Shows the box and carries out the chosen command.
  void run_file_box();

 private:
  std::int16_t title_text_;
  std::int16_t mode_;
};

// Edits the five-line description file `base` + ".DES".
void edit_des(const std::string &base);
