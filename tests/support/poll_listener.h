// Test scaffolding: a transfer listener that looks for Esc in a key poll of
// the test's own and answers the questions with a function of the test's
// own (none: go on), for the tests of the database and the engine.
#pragma once
#include "params/parameter.h"
#include "params/tran_listener.h"

struct poll_listener : tran_listener {
  int (*key_poll)() = nullptr;  // null: no key ever
  bool (*question)(const parameter &, const parameter *) = nullptr;

  bool stop_asked() override {
    const int k = key_poll ? key_poll() : -1;
    return k >= 0 && (k & 0xFF) == 27;
  }
  bool go_on_after(const parameter &p, const parameter *radio) override {
    return question ? question(p, radio) : true;
  }
};

// The listener the tests hand to the operations.
inline poll_listener test_listener;
