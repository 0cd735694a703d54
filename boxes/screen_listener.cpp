// The screen program's answers to a transfer.
#include "boxes/screen_listener.h"

#include "params/par_db.h"
#include "boxes/msg_box.h"

bool screen_listener::stop_asked() { return esc_key_taken(); }

bool screen_listener::go_on_after(const parameter &p, const parameter *radio) { return ask_transfer(p, radio); }
