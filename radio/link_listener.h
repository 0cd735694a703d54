// Whoever shows or steers what a link does with the radio: the link tells
// it of every exchange and asks it whether to stop while it waits. It is
// handed to the link with the port it opens, for as long as that is open.
#pragma once

class link_listener {
 public:
  virtual ~link_listener() = default;

  // Told once before every exchange, so that whoever shows the transfer
  // can show that the line is busy (the transfer box's activity indicator).
  virtual void line_busy() {}
  // Asked while an exchange waits for the radio and during the pauses the
  // link asks in (see qv_rlink): true stops.
  virtual bool stop_asked() { return false; }
};
