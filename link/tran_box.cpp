// The transfer box. Until the radio commands are built, the box opens
// nothing and transfers nothing: each operation returns at once, the word
// and the history reporting failure (1) since nothing was read.
#include "link/tran_box.h"

tran_box::tran_box(int title_text, int operation)
    : title_text_(static_cast<std::int16_t>(title_text)),
      operation_(static_cast<std::int16_t>(operation)) {}

void tran_box::run_transfer() {}

int tran_box::show_word() { return 1; }

int tran_box::show_history() { return 1; }
