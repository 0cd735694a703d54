// Message and question boxes: the question box answered by one letter key,
// the note box that stays while the caller works, the yes/no box and the
// ask box that shows parameter values during transfers with the radio.
// Every box throws away keys typed ahead of it, so that only a key pressed
// while it is shown answers it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "radio/link_clock.h"
#include "screen/key_codes.h"
#include "screen/qv_win.h"

class parameter;

// Window objects of the question box and of the note box (and about box).
class qv_error : public qv_win {};
class qv_info : public qv_win {};

// Message window: `texts`, one a row from the top, in a rows x cols window
// (colour set 7, framed, titled txt_message_title) at `row`, centred. It
// stays open for the caller to close.
void open_message(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts);
// The message window, then one key: keys typed ahead are thrown away, the
// window closes after the key, which is returned.
key_code show_message(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts);

// Question box: texts `first` .. `last` (last 0: only the first), one a row,
// in a rows x cols window at row 10, centred; waits for one key. Returns 0
// when the key is the first letter of txt_answer_yes, 1 for that of
// txt_answer_no (either case), 2 for any other key.
int ask_key(qv_win &win, int first, int last, int rows, int cols);
// The same with rows of text of the caller's, in a window at `row`.
int ask_rows(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts);

// Note box: texts `first` .. `last` in a rows x cols window at row 10,
// column 10. The box stays on the screen until `note_close`. Text 999 alone
// is the about box, which closes itself after its pause on `clock`.
void note_box(qv_win &win, int first, int last, int rows, int cols, link_clock &clock = monotonic_link_clock());
void note_close(qv_win &win);

// Yes/no box: the question with the buttons txt_no and txt_yes.
class yes_box {
 public:
  explicit yes_box(int question);
  // keep 1: the buttons start from their stored states; otherwise the no
  // button is stored (and starts) lit. 1 when the yes button is lit at the
  // end, however the box ended.
  int ask(int keep);

 private:
  const char *question_;
};

// Ask box: one or two parameters shown above the question, with the buttons
// txt_yes and txt_no.
class ask_box {
 public:
  explicit ask_box(int question);
  // The parameter and the radio's value of it (txt_pc_label and
  // txt_radio_label before their view lines). 1 when the yes button is lit
  // at the end.
  int ask_compare(int keep, const parameter &mine, const parameter &radio);
  // One parameter by its title line (after txt_refused_parameter).
  int ask_param(int keep, const parameter &p);

 private:
  const char *question_;
};

// The question of the parameter database during transfers (txt_continue, keep
// flag 1): the radio's value beside the parameter when `radio` is given,
// else the parameter the radio refused. True to go on. The screen's
// transfer listener asks it (screen_listener).
bool ask_transfer(const parameter &p, const parameter *radio);
