// The parameter edit dialogs: one dialog per parameter type, run on a
// private copy of the parameter under the view's cursor and written back to
// the database only when accepted and checked.
#pragma once
#include <cstdint>

#include "screen/windows.h"

class parameter;

class edit_box {
 public:
  // Edits the current parameter of the database's selected list.
  void edit();

  // The dialog routines, each on the edit copy.
  void edit_byte();
  void edit_bit();
  void edit_word();
  void edit_call_nbr();
  void edit_channel();
  void edit_nor_channel();
  void edit_aad();
  void edit_short_code();
  void edit_status_txt();
  void edit_data_txt();
  void edit_ccir();
  void edit_sel_table();
  void edit_dword();
  void edit_quick_code();
  void edit_oper_name();

 private:
  parameter *copy_ = nullptr;  // the edit copy, only during edit
};

// The heading of an edit dialog: the parameter's title followed directly by
// its index, never (0), when not 0 (1) or always (2).
enum heading_index { index_never = 0, index_when_set = 1, index_always = 2 };
void edit_heading(const parameter &p, int rule, char *out, int cap);
