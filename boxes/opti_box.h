// The options box: screen mode, serial port, language and the printer
// settings of the configuration, changed in memory when accepted.
#pragma once

class opti_box {
 public:
  explicit opti_box(int title_text);
  // Runs the dialog; the configuration changes only when it is accepted.
  void run();

 private:
  const char *title_;
};

// The number at the start of a typed field (no digits: 0), limited to lo..hi.
int clamp_field(const char *text, int lo, int hi);
