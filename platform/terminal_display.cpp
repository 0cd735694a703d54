// The display part of the terminal backend: curses on the terminal, the
// PC colours and characters in the terminal's, and the updates, which send
// only the cells that differ from what the terminal shows.
#include "platform/cp437.h"
#include "platform/terminal_state.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

// PC colour number to the terminal's colour number (red and blue swap).
constexpr short ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness of the 16 PC colours, 0..255.
constexpr int luminance[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 106, 186, 205, 135, 154, 236, 255};

// The four greys of a 16-colour terminal, darkest first, as PC colours.
constexpr int grey4[4] = {0, 8, 7, 15};

int grey4_index(int pc) {
  int l = luminance[pc];
  return l < 45 ? 0 : l < 128 ? 1 : l < 211 ? 2 : 3;
}

}  // namespace

short terminal_backend::state::pair_of(short fg, short bg) {
  int key = fg * 256 + bg;
  auto it = pairs.find(key);
  if (it != pairs.end()) return it->second;
  if (next_pair >= COLOR_PAIRS || next_pair >= 32767) return 0;
  short p = next_pair++;
  init_pair(p, fg, bg);
  pairs[key] = p;
  return p;
}

cell_look terminal_backend::state::look_of(std::uint8_t a) {
  cell_look lk;
  int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
  if (mode == palette_mode::mono) {
    // The monochrome adapter's rules: 0x70 inverse, 0x00 invisible,
    // foreground 1 underlined, the intensity bit bright.
    bool inverse = (a & 0x77) == 0x70;
    if (!inverse && (a & 0x07) == 0) lk.blank = true;
    bool bright = (a & 0x08) != 0;
    if (!inverse && (a & 0x07) == 1) lk.attrs |= A_UNDERLINE;
    if (depth == colour_depth::none) {
      if (inverse) lk.attrs |= A_REVERSE;
      if (bright) lk.attrs |= A_BOLD;
      return lk;
    }
    fg = inverse ? 0 : (bright ? 15 : 7);
    bg = inverse ? 7 : 0;
  } else if (mode == palette_mode::grey && depth != colour_depth::none) {
    if (grey_ramp) {
      auto ramp = [](int pc) -> short {
        int l = luminance[pc];
        if (l == 0) return 16;
        if (l == 255) return 231;
        return static_cast<short>(232 + (l * 23 + 127) / 255);
      };
      lk.fg = ramp(fg);
      lk.bg = ramp(bg);
      return lk;
    }
    int ifg = grey4_index(fg), ibg = grey4_index(bg);
    // Four greys are few: keep text readable where its grey would come too
    // close to the background's.
    if (fg != bg && std::abs(ifg - ibg) < 2) ifg = ibg <= 1 ? 3 : 0;
    fg = grey4[ifg];
    bg = grey4[ibg];
  }
  switch (depth) {
    case colour_depth::none:
      if (luminance[bg] > luminance[fg])
        lk.attrs |= A_REVERSE;
      else if (fg & 8)
        lk.attrs |= A_BOLD;
      if (fg == bg) lk.blank = true;
      break;
    case colour_depth::eight:
      lk.fg = ansi_of[fg & 7];
      lk.bg = ansi_of[bg & 7];
      if (fg & 8) lk.attrs |= A_BOLD;
      break;
    case colour_depth::sixteen:
      lk.fg = static_cast<short>(ansi_of[fg & 7] + (fg & 8));
      lk.bg = static_cast<short>(ansi_of[bg & 7] + (bg & 8));
      break;
  }
  return lk;
}

void terminal_backend::state::put(int r, int c) {
  const cell &k = cells[r * screen_cols + c];
  cell_look lk = look_of(k.attr);
  wchar_t w[2] = {L' ', 0};
  if (!lk.blank && k.ch != 0) {
    if (utf8)
      w[0] = static_cast<wchar_t>(cp437::to_unicode(k.ch));
    else
      w[0] = static_cast<wchar_t>(static_cast<unsigned char>(cp437::to_ascii(k.ch)));
  }
  short pair = lk.fg >= 0 ? pair_of(lk.fg, lk.bg) : 0;
  cchar_t cc;
  setcchar(&cc, w, lk.attrs, pair, nullptr);
  mvwadd_wch(stdscr, r, c, &cc);
}

void terminal_backend::state::mark_all() {
  dirty.fill(true);
  any_dirty = true;
}

void terminal_backend::state::close_streams() {
  if (out_fp) std::fclose(out_fp);
  if (in_fp) std::fclose(in_fp);
  out_fp = in_fp = nullptr;
}

bool terminal_backend::state::start_screen(const std::string &term, std::string &error) {
  int in_dup = dup(in_fd), out_dup = dup(out_fd);
  in_fp = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
  if (!in_fp && in_dup >= 0) close(in_dup);
  out_fp = out_dup >= 0 ? fdopen(out_dup, "w") : nullptr;
  if (!out_fp && out_dup >= 0) close(out_dup);
  if (!in_fp || !out_fp) {
    close_streams();
    error = "cannot open the terminal";
    return false;
  }
  scr = newterm(term.c_str(), out_fp, in_fp);
  if (!scr) {
    close_streams();
    error = "the terminal type '" + term + "' is not known";
    return false;
  }
  set_term(scr);
  ended = false;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);  // always finish an update, even with keys waiting
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    depth = COLORS >= 16 ? colour_depth::sixteen : COLORS >= 8 ? colour_depth::eight : colour_depth::none;
    grey_ramp = COLORS >= 256;
  }
  return true;
}

void terminal_backend::write(int row, int col, const cell *cells, int n) {
  state &s = *s_;
  if (row < 0 || row >= screen_rows) return;
  for (int i = 0; i < n; ++i) {
    int c = col + i;
    if (c < 0 || c >= screen_cols) continue;
    std::size_t at = static_cast<std::size_t>(row * screen_cols + c);
    if (s.cells[at] == cells[i]) continue;
    s.cells[at] = cells[i];
    s.dirty[at] = true;
    s.any_dirty = true;
  }
}

void terminal_backend::caret(int row, int col, bool visible, cursor_shape shape) {
  state &s = *s_;
  s.caret_row = row;
  s.caret_col = col;
  s.caret_on = visible;
  s.shape = shape;
}

void terminal_backend::set_palette_mode(palette_mode mode) {
  state &s = *s_;
  if (s.mode == mode) return;
  s.mode = mode;
  s.mark_all();
}

void terminal_backend::flush() {
  state &s = *s_;
  if (s.ended) return;
  s.signals();
  if (!s.small && s.any_dirty) {
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) {
        std::size_t at = static_cast<std::size_t>(r * screen_cols + c);
        if (!s.dirty[at]) continue;
        s.dirty[at] = false;
        s.put(r, c);
      }
    s.any_dirty = false;
  }
  bool on = s.caret_on && !s.small && s.caret_row >= 0 && s.caret_row < screen_rows && s.caret_col >= 0 &&
            s.caret_col < screen_cols;
  int want = on ? (s.shape == cursor_shape::block ? 2 : 1) : 0;
  if (want != s.shown_cursor) {
    // Only cnorm is sure to undo civis: the block shape (cvvis) of tmux and
    // screen sets the shape alone and leaves a hidden cursor hidden.
    if (want == 2 && s.shown_cursor != 1) curs_set(1);
    curs_set(want);
    s.shown_cursor = want;
  }
  if (on)
    wmove(stdscr, s.caret_row, s.caret_col);
  else if (s.small)
    wmove(stdscr, 0, 0);
  // A hidden cursor stays wherever the last output left it: putting it back
  // to a place nobody sees would cost a cursor move on every update.
  leaveok(stdscr, on || s.small ? FALSE : TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

colour_depth terminal_backend::depth() const { return s_->depth; }
bool terminal_backend::utf8() const { return s_->utf8; }
bool terminal_backend::too_small() const { return s_->small; }

}  // namespace platform
