// A group of controls of one type under a title line: the group makes,
// places, owns and runs its controls, and hands the caller the addresses of
// their state words and text buffers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dial_lst.h"
#include "controls/dialog.h"
#include "controls/file_pick.h"

// Control types a group is made of.
enum grp_type : int {
  GRP_CHECK = 0,   // check_box
  GRP_RADIO = 1,   // radio_button
  GRP_INPUT = 2,   // input_box
  GRP_FILE = 3,    // file_input_box
  GRP_EDITOR = 4,  // editor_box
  GRP_BUTTON = 5,  // activation_box
  GRP_PROMPT = 6,  // prompt_box
  GRP_MLEDIT = 7,  // mledit_box
};

class dial_grp : public dial_lst {
 public:
  // Makes `count` controls of `type`. Control i starts from the word that
  // values[i] points at and from the text texts[i]; afterwards values[i]
  // points at the control's state word (null for controls without one) and
  // texts[i] at its text buffer, valid until the group is destroyed.
  // `values`, `texts` and any of their entries may be null; `suffixes`
  // (units after input boxes) may be null. The title is not copied.
  dial_grp(int type, const char *title, int row, int col, int count, std::int16_t **values,
           const char **texts, const char **suffixes = nullptr);
  ~dial_grp();
  dial_grp(const dial_grp &) = delete;
  dial_grp &operator=(const dial_grp &) = delete;

  void draw();
  key_code run();
  void release_buttons();
  // What a file input box of the group hands a pattern to (see file_pick.h);
  // none at first.
  void use_chooser(file_chooser chooser) { chooser_ = chooser; }

  // Set when Space toggled a check box during the last run.
  bool changed() const { return changed_ != 0; }
  const char *title() const { return title_; }
  int row() const { return row_; }
  int col() const { return col_; }

 private:
  void move_next();
  void move_prev();
  static bool hidden(dialog *d);

  const char *title_;
  std::int16_t row_;
  std::int16_t col_;
  std::uint8_t changed_ = 0;
  file_chooser chooser_ = nullptr;
  std::vector<std::unique_ptr<dialog>> owned_;
};
