// The transfer listener of the screen program: Esc on the keyboard stops an
// operation, and a refusal or a difference is asked about in the ask box
// (ask_transfer).
#pragma once
#include "params/tran_listener.h"

class screen_listener : public tran_listener {
 public:
  // True when the key waiting (which is taken) is Esc.
  bool stop_asked() override;
  bool go_on_after(const parameter &p, const parameter *radio) override;
};
