// The PC text screen in memory (80 x 25 cells of a code page 437 character
// and an attribute byte) and the interface of the backends that show it and
// deliver keys: the terminal and the headless one.
#pragma once
#include <cstdint>

namespace platform {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

// One screen cell as on a PC: character and attribute (background * 16 +
// foreground).
struct cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const cell &) const = default;
};

// How attributes are shown: the PC's colours, the colour attributes in
// shades of grey (text mode 2), or monochrome attributes (text mode 7).
enum class palette_mode { colour, grey, mono };

enum class cursor_shape { underline, block };

// A backend shows cells and delivers key words. The compositor sends it
// only cells that changed; flush makes them visible.
class backend {
 public:
  virtual ~backend() = default;

  // Cells [col, col + n) of `row` now hold `cells`.
  virtual void write(int row, int col, const cell *cells, int n) = 0;
  // Hardware cursor: screen position, visibility, shape.
  virtual void caret(int row, int col, bool visible, cursor_shape shape) = 0;
  virtual void set_palette_mode(palette_mode mode) = 0;
  // Makes everything written so far visible.
  virtual void flush() = 0;

  // The next key word; waits for one.
  virtual std::uint16_t read_key() = 0;
  // True when a key word can be read without waiting.
  virtual bool key_waiting() = 0;
  // Throws away every key typed but not yet read.
  virtual void drain_keys() = 0;
  // True while typed bytes wait to be told apart (a lone Esc, or the start
  // of a key's escape sequence): a key read now would wait a moment for
  // them.
  virtual bool key_pending() { return false; }
};

}  // namespace platform
