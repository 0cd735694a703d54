// The control base class: every control of a dialog box is a `dialog`,
// handled by its group only through the fourteen virtual operations below.
#pragma once
#include <cstdint>

#include "screen/key_codes.h"
#include "screen/location.h"

// What sort of control a `dialog` is; the group's key handling depends on it.
enum dial_kind : std::int16_t {
  KIND_CHECK = 0,   // check_box (and the base class)
  KIND_RADIO = 1,   // radio_button
  KIND_INPUT = 2,   // input_box
  KIND_FILE = 3,    // file_input_box
  KIND_EDITOR = 4,  // editor_box, mledit_box
  KIND_BUTTON = 5,  // activation_box
  KIND_PROMPT = 6,  // prompt_box
};

class dialog : public location {
 public:
  dialog() { set_pos(0, 0); }
  dialog(const dialog &) = delete;
  dialog &operator=(const dialog &) = delete;

  // Slots 0..13, in this order.
  virtual void draw() {}
  virtual key_code run() { return 0; }
  virtual void leave() {}
  virtual void set_width(std::uint16_t) {}
  virtual void set_limit(std::uint16_t) {}
  virtual void set_text(const char *) {}
  virtual char *get_text() { return nullptr; }
  virtual void toggle() {}
  virtual void set_on() {}
  virtual void set_off() {}
  virtual void activate() {}
  virtual std::int16_t kind() { return KIND_CHECK; }
  virtual void set_upper(std::uint8_t) {}
  virtual std::int16_t *get_value() { return nullptr; }

  // Declared after the fourteen operations so that their slots come first.
  virtual ~dialog() = default;
};
