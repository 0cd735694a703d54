// alive: the activity indicator, a character of "/-\|" that turns at the
// console cursor's place while a long operation runs.
#pragma once

class alive {
 public:
  alive() = default;
  ~alive();
  alive(const alive &) = delete;
  alive &operator=(const alive &) = delete;

  // Phase 0, active; the indicator stands where the console cursor is.
  void start();
  // When active: the next character of "/-\|" at the indicator.
  void step();
  // When active: a blank at the indicator; then inactive.
  void stop();

  bool active() const { return active_; }
  int phase() const { return phase_; }
  int col() const { return col_; }  // 1-based console coordinates
  int row() const { return row_; }

 private:
  void put(char c);

  int col_ = 1, row_ = 1;
  int saved_col_ = 0, saved_row_ = 0;
  int phase_ = 0;
  bool active_ = false;
};

extern alive the_alive;
