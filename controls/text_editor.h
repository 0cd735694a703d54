// What the two text editors (editor_box, mledit_box) have in common: the
// text with its insertion index, the opening of the key loop and the keys
// that work alike in both, Esc putting back the text from before the run.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "controls/dial_io.h"
#include "controls/dialog.h"

template <int Max>
class text_editor : public dialog {
 public:
  static constexpr int TEXT_MAX = Max;

  char *get_text() override { return text_; }
  std::int16_t kind() override { return KIND_EDITOR; }
  void leave() override { dial_io::unfocus(); }

  int index() const { return index_; }

 protected:
  int len() const { return static_cast<int>(dial_io::bounded_len(text_, Max)); }
  // Where the index stands when editing begins.
  virtual int end_index() const = 0;
  // Acts on one of the keys the loop leaves to the editor; true when it
  // ends editing.
  virtual bool key(key_code k) = 0;

  // `t`, cut to the buffer, becomes the text; the index stays within it.
  void take_text(const char *t) {
    dial_io::copy_cut(text_, Max, t);
    index_ = static_cast<std::int16_t>(std::min<int>(index_, len()));
  }
  // Empties the text (Ctrl+Home).
  void clear_text() {
    text_[0] = '\0';
    index_ = 0;
    draw();
  }
  // Backspace: takes out the character before the index; false, changing
  // nothing, at the start.
  bool back_one() {
    if (index_ <= 0) return false;
    --index_;
    dial_io::remove_at(text_, len(), index_);
    return true;
  }
  // The key loop from the end of the text, `place` putting the cursor
  // before every key. Tab, Shift+Tab and Ctrl+Enter end it; Esc ends it
  // with the text from before; Left, Home, End and Ctrl+Home move or empty;
  // any other key goes to `key`. Returns the key that ended it.
  template <class Place>
  key_code edit(Place place) {
    char kept[Max + 1];
    std::memcpy(kept, text_, sizeof kept);
    draw();
    index_ = static_cast<std::int16_t>(end_index());
    return dial_io::edit_loop(row(), col(), place, [&](key_code k) {
      switch (k) {
        case K_TAB:
        case K_SHIFT_TAB:
        case K_CTRL_ENTER: return true;
        case K_ESC:
          take_text(kept);
          draw();
          return true;
        case K_LEFT:
          if (index_ > 0) --index_;
          return false;
        case K_HOME: index_ = 0; return false;
        case K_END: index_ = static_cast<std::int16_t>(end_index()); return false;
        case K_CTRL_HOME:
          clear_text();
          return false;
        default: return key(k);
      }
    });
  }

  char text_[Max + 1] = {};
  std::int16_t index_ = 0;
};
