// What the controls need from the window layer and the keyboard, in one
// place: writing into the window named by `cur_win`, the focus cursor,
// reading keys, and cutting texts into fixed buffers.
#pragma once
#include <cstddef>
#include <string>

#include "screen/key_codes.h"

namespace dial_io {

// Copies `src` (null counts as empty) into `dst`, which holds `cap`
// characters plus the terminator; longer texts are cut.
void copy_cut(char *dst, std::size_t cap, const char *src);

// Length of `s`, at most `cap` (the buffers are always terminated, this is
// a second guard).
std::size_t bounded_len(const char *s, std::size_t cap);

// Output into `cur_win`; nothing happens while it is null.
void at(int row, int col);  // place the output cursor
void text(const char *s);   // write at the output cursor
void text(const std::string &s);
void chr(char c);
void highlight();  // following text in the highlight colour
void normal();     // following text in the normal colour

// Focus: the window cursor at (row, col), shown as a block.
void focus(int row, int col);
// Cursor at (row, col) without changing its visibility or shape.
void cursor_to(int row, int col);
// Focus gone: normal cursor shape, cursor hidden.
void unfocus();
// Cursor hidden (push buttons show their focus by their frame).
void hide_cursor();

// The next key from the keyboard, waiting for it.
key_code read_key();

// What the two text editors share.
// The character a key types into an editor: its low byte when that is 32
// to 165, otherwise 0.
char typed(key_code k);
// Removes the character at `index` from `text` of `len` characters; the
// rest moves one place left. Nothing at or past the end.
void remove_at(char *text, int len, int index);
// The editors' key loop: the block cursor at (row, col); before every key
// `place` puts the cursor where the editor's index is, then `key` acts on
// the key and answers true when it ends editing. Returns that key.
template <class Place, class Key>
key_code edit_loop(int row, int col, Place place, Key key) {
  focus(row, col);
  for (;;) {
    place();
    const key_code k = read_key();
    if (key(k)) return k;
  }
}

}  // namespace dial_io
