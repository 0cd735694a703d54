// The file box of the file menu (save, load, revert, print a parameter set)
// and the description editor of a set or of the master file.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "params/set_dir.h"
#include "screen/qv_win.h"

class file_checks;

// The box's closing message and its progress note; each keeps its place
// and colours from one use to the next.
extern qv_win file_msg_win;
extern qv_win file_prog_win;

class file_box {
 public:
  // Modes: 0 save, 1 load, 3 revert, 8 print.
  static constexpr int mode_save = 0;
  static constexpr int mode_load = 1;
  static constexpr int mode_revert = 3;
  static constexpr int mode_print = 8;

  file_box(int title_text, int mode);

  // Shows the box and carries out the chosen command.
  void run_file_box();

 private:
  bool save_set(const std::string &name, bool only_changed, const file_checks &files);
  bool load_set(const std::string &name, const file_checks &files);
  void revert_set(const file_checks &files);
  bool print_set(const std::string &dest, bool page_per_group, const file_checks &files);

  const char *title_;
  std::int16_t mode_;
  std::string reason_;     // why a print destination failed
  bool reported_ = false;  // a load showed the lines it could not use
  bool stopped_ = false;   // a print was stopped with Esc
};

// Edits the five-line description file of `base` (base + ".DES").
void edit_des(const std::string &base);
// True when a file other than a directory stands under `name` (looked up as
// every file to be read is: by its exact name, else without regard to
// case), whether or not it can be read.
bool file_exists(const std::string &name);
