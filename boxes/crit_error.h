// crit_error: the critical-error window of a disk or device fault, with
// its key loop and the answer codes DOS expected. Linux reports such faults
// as failed calls, so nothing installs it; it stays callable on its own.
#pragma once

// Answers.
inline constexpr int crit_ignore = 0;
inline constexpr int crit_retry = 1;
inline constexpr int crit_abort = 2;
inline constexpr int crit_fail = 3;

// Makes the hidden window (5 x 70 at row 5, column 5, logical colour 5,
// double frame, title " DOS CRITICAL ERROR "). crit_error does it when
// needed.
void crit_install();

// Shows the fault with error code `code` (0..15) and the flags byte
// (bit 0 set for a write, bits 1-2 the disk area), reads keys until R, I,
// F or A (either case), hides the window and returns the answer.
int crit_error(int code, int flags);

// Message line for an error code.
const char *crit_text(int code);
