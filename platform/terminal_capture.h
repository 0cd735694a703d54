// A terminal backend on a pseudo-terminal whose output is captured: for
// tests and benchmarks that count or inspect the bytes a screen update
// sends, and type keys into it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace platform {

class terminal_capture {
 public:
  // A pseudo-terminal of rows x cols with a terminal backend for type
  // `term` on it (no signal handlers). Null, with the reason in `error`,
  // when one cannot be had.
  static std::unique_ptr<terminal_capture> open(const std::string &term, int rows, int cols,
                                                std::string &error);
  ~terminal_capture();
  terminal_capture(const terminal_capture &) = delete;
  terminal_capture &operator=(const terminal_capture &) = delete;

  // A backend for a compositor that forwards to this terminal; once this
  // object is gone it does nothing.
  std::unique_ptr<platform::backend> share_backend();
  terminal_backend &backend() { return *backend_; }

  // Everything the backend has written since the last call. Waits until
  // all that was flushed before the call has come through.
  std::string take_output();
  // Bytes as if typed on the terminal's keyboard.
  void type(std::string_view bytes);
  // New window size; the backend is told.
  void resize(int rows, int cols);
  // The terminal has echo and canonical input on (as a shell leaves it).
  bool cooked() const;

  struct impl;

 private:
  terminal_capture();
  std::unique_ptr<impl> p_;
  std::shared_ptr<terminal_backend> backend_;
};

}  // namespace platform
