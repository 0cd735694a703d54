// Dialog box running: the group loop and the push-button rules.
#include "controls/dial_box.h"

#include "controls/dial_io.h"

dial_box::dial_box(const char *title, int row, int col, int height, int width) : title_(title) {
  win_.set_pos(row, col);
  win_.set_size(height, width);
  win_.colour_set(5);
  win_.framed();
}

dial_box::~dial_box() {
  // A box destroyed without `close` must not leave the controls drawing
  // into a window that no longer exists.
  if (running_) close();
}

void dial_box::add(dial_grp *g) {
  if (!g) return;
  to_last();
  append(g);
}

bool dial_box::takes_focus(dial_grp *g) {
  dialog *d = g ? g->current() : nullptr;
  return d && d->kind() != KIND_PROMPT;
}

bool dial_box::on_button(dial_grp *g) {
  dialog *d = g ? g->current() : nullptr;
  return d && d->kind() == KIND_BUTTON;
}

// One group on or back, wrapping, over groups that take no focus. Stays
// and answers false when no group takes the focus.
bool dial_box::step(bool forward) {
  const std::size_t n = count();
  if (n == 0) return false;
  std::size_t i = static_cast<std::size_t>(where() < 0 ? 0 : where());
  for (std::size_t s = 0; s < n; ++s) {
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    if (takes_focus(item(i))) {
      go_to(i);
      return true;
    }
  }
  return false;
}

// Lights the focused button of the first group that stands on a button (the
// default button); a box without buttons is left as it is.
void dial_box::light_default() {
  for (std::size_t i = 0; i < count(); ++i) {
    dial_grp *g = item(i);
    if (on_button(g)) {
      g->current()->set_on();
      g->draw();
      return;
    }
  }
}

int dial_box::run() {
  win_.open();
  if (!running_) saved_ = cur_win;
  running_ = true;
  cur_win = &win_;
  win_.set_title(title_ ? title_ : "");
  win_.show();
  for (std::size_t i = 0; i < count(); ++i) item(i)->draw();
  rewind();
  next();

  int result = cancelled;
  if (!takes_focus(current()) && !step(true)) {
    // Nothing can take the focus: wait for Enter or Esc all the same.
    for (;;) {
      const key_code k = dial_io::read_key();
      if (k == K_ENTER || k == K_CTRL_ENTER) {
        result = confirmed;
        break;
      }
      if (k == K_ESC) {
        result = cancelled;
        break;
      }
    }
  } else {
    for (;;) {
      const key_code k = current()->run();
      if (k == K_TAB) {
        step(true);
        if (!on_button(current())) light_default();
      } else if (k == K_SHIFT_TAB) {
        step(false);
        if (on_button(current())) {
          for (std::size_t i = 0; i < count(); ++i)
            if (on_button(item(i))) item(i)->current()->set_off();
        } else {
          light_default();
        }
        for (std::size_t i = 0; i < count(); ++i)
          if (on_button(item(i))) item(i)->draw();
      } else if (k == K_ENTER || k == K_CTRL_ENTER) {
        result = confirmed;
        break;
      } else if (k == K_ESC) {
        for (std::size_t i = 0; i < count(); ++i) item(i)->release_buttons();
        result = cancelled;
        break;
      }
    }
  }
  rewind();
  next();
  return result;
}

void dial_box::close() {
  if (!running_) return;
  cur_win = saved_;
  win_.close();
  running_ = false;
}
