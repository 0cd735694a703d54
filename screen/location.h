// location: a 0-based screen position (column, row), the base of windows
// and dialog controls.
#pragma once

class location {
 public:
  void set_pos(int row, int col) {
    row_ = row;
    col_ = col;
  }
  int col() const { return col_; }
  int row() const { return row_; }

 protected:
  int col_ = 0;
  int row_ = 0;
};
