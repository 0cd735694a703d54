// crit_error: critical-error window, its texts and its key loop.
#include "boxes/crit_error.h"

#include <cstdio>

#include "platform/keyboard.h"
#include "screen/qv_win.h"

namespace {

// One window shared by crit_install and crit_error; between faults it stays open but hidden.
qv_win crit_win;

// Indexed directly by the error code, so the order of the entries matters.
const char *const code_texts[16] = {
    "Attempt to write on write-protected disk",
    "Unknown unit #",
    "Drive not ready",
    "Unknown command",
    "Data Error (CRC)",
    "Bad request structure length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
    "Unknown error 0x0D",
    "Unknown error 0x0E",
    "Invalid disk change",
};

const char *const areas[4] = {"DOS area", "FAT", "Root dir", "Data area"};

}  // namespace

const char *crit_text(int code) {
  // A code outside the table would index past it; such a code is shown as
  // an unknown error.
  if (code < 0 || code > 15) return "Unknown error";
  return code_texts[code];
}

void crit_install() {
  // The window is reused only if the compositor still knows its handle; otherwise it is built
  // again.
  if (crit_win.is_open() && platform::the_compositor().exists(crit_win.handle())) return;
  crit_win.set_size(5, 70);
  crit_win.set_pos(5, 5);
  crit_win.set_colours(5, 5, 5);
  crit_win.set_frame_chars(frame_double);
  crit_win.framed();
  crit_win.open();
  crit_win.set_title(" DOS CRITICAL ERROR ");
  crit_win.hide();
}

// For example, code 2 with flags 5 (binary 101) is a write, and (5 >> 1) & 3 = 2 picks "Root dir";
// the second row then reads "Drive not ready".
int crit_error(int code, int flags) {
  crit_install();
  // The window still holds the previous fault's rows, and a shorter text would leave their ends
  // visible.
  crit_win.clear();
  char line[80];
  std::snprintf(line, sizeof line, "%s %s error, code : %2d", areas[(flags >> 1) & 3],
                (flags & 1) ? "write" : "read", code);
  crit_win.set_cursor(1, 2);
  crit_win.print_text(line);
  crit_win.set_cursor(2, 2);
  crit_win.print_text(crit_text(code));
  crit_win.set_cursor(3, 2);
  crit_win.print_text("Fix problem and press <R>etry, <I>gnore, <F>ail or <A>bort program");
  crit_win.show();
  int answer = -1;
  // The answers are 0 to 3, so -1 can mean that no valid key has come yet. Each break leaves only
  // the switch; setting answer is what ends the loop.
  while (answer < 0) {
    switch (platform::read_key() & 0xFF) {
      case 'R':
      case 'r': answer = crit_retry; break;
      case 'I':
      case 'i': answer = crit_ignore; break;
      case 'F':
      case 'f': answer = crit_fail; break;
      case 'A':
      case 'a': answer = crit_abort; break;
      default: break;
    }
  }
  crit_win.hide();
  return answer;
}
