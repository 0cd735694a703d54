// The transfer box: the dialog in which the parameter files to move between
// the program and the radio are chosen, the progress of each file, the word
// at radio address 600 and the radio's history records.
#pragma once
#include <cstdint>

class tran_box {
 public:
  // Operation codes: 4 write, 5 read, 6 compare, 7 word and history.
  tran_box(int title_text, int operation);

  // Shows the file choice, runs the transfers, shows the closing message.
  void run_transfer();
  // Reads and shows the word at radio address 600; the engine's result.
  int show_word();
  // Reads and shows the radio's history records; the engine's result.
  int show_history();

 private:
  std::int16_t title_text_;
  std::int16_t operation_;
};
