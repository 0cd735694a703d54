// Group construction, drawing and key handling.
#include "controls/dial_grp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/activation_box.h"
#include "controls/check_box.h"
#include "controls/dial_io.h"
#include "controls/editor_box.h"
#include "controls/file_pick.h"
#include "controls/input_box.h"
#include "controls/mledit_box.h"
#include "controls/prompt_box.h"
#include "controls/radio_button.h"

namespace {

// Builds the controls of a group, draws them and runs them until a key ends the group. The
// constructor swaps the caller's start values and texts for the addresses of the controls' own
// storage, so results are read through those pointers after a run. The run loop works on the
// list's current element, and the arrow keys move that position past hidden controls. The list
// holds plain pointers, while owned_ keeps the objects alive.
std::unique_ptr<dialog> make_control(int type) {
  switch (type) {
    case GRP_CHECK: return std::make_unique<check_box>();
    case GRP_RADIO: return std::make_unique<radio_button>();
    case GRP_INPUT: return std::make_unique<input_box>();
    case GRP_FILE: return std::make_unique<file_input_box>();
    case GRP_EDITOR: return std::make_unique<editor_box>();
    case GRP_BUTTON: return std::make_unique<activation_box>();
    case GRP_PROMPT: return std::make_unique<prompt_box>();
    case GRP_MLEDIT: return std::make_unique<mledit_box>();
    default: return nullptr;
  }
}

bool has_wildcard(const char *s) { return std::strpbrk(s, "*?") != nullptr; }

}  // namespace

dial_grp::dial_grp(int type, const char *title, int row, int col, int count, std::int16_t **values,
                   const char **texts, const char **suffixes)
    : title_(title), row_(static_cast<std::int16_t>(row)), col_(static_cast<std::int16_t>(col)) {
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<dialog> c = make_control(type);
    // An unknown type leaves the group empty and the caller's arrays untouched.
    if (!c) break;
    // Start value and text are fetched first because both array entries are overwritten further
    // down.
    const std::int16_t *start = values ? values[i] : nullptr;
    const char *text = texts ? texts[i] : nullptr;
    // Buttons stand four rows apart (each takes three); the rest one row apart.
    c->set_pos(type == GRP_BUTTON ? row + 4 * i + 1 : row + i + 1, col);
    switch (type) {
      case GRP_CHECK:
        if (start && *start == 1)
          c->set_on();
        else if (start && *start == 0)
          c->set_off();
        break;  // any other value: left hidden
      case GRP_RADIO:
      case GRP_BUTTON:
        if (start && *start == 1)
          c->set_on();
        else
          c->set_off();
        break;
      case GRP_INPUT: {
        const std::size_t n = text ? std::strlen(text) : 0;
        // Leaves one cell for the cursor after the text: 12 characters give width 13. Up to 8 fit
        // the default width of 9.
        if (n > 8) c->set_width(static_cast<std::uint16_t>(std::min<std::size_t>(n + 1, 0xFFFF)));
        if (suffixes) static_cast<input_box *>(c.get())->set_suffix(suffixes[i]);
        break;
      }
      case GRP_FILE: c->set_width(45); break;
      default: break;
    }
    if (values) values[i] = c->get_value();
    c->set_text(text);
    if (texts) texts[i] = c->get_text();
    // append inserts after the position, so going to the end keeps the controls in creation order.
    to_last();
    append(c.get());
    owned_.push_back(std::move(c));
  }
  // Stands on the first control; an empty group stays at the head, where current() is null.
  rewind();
  next();
}

dial_grp::~dial_grp() = default;

void dial_grp::draw() {
  if (title_) {
    dial_io::normal();
    dial_io::at(row_, col_);
    dial_io::text(title_);
  }
  for (std::size_t i = 0; i < count(); ++i) item(i)->draw();
  // Drawing moves the position back to the first control, so a caller that needs another one must
  // go there again.
  rewind();
  next();
}

// Controls without a state word are never hidden.
bool dial_grp::hidden(dialog *d) {
  const std::int16_t *v = d->get_value();
  return v && *v == check_box::HIDDEN;
}

// Wraps round: from index 2 of 3, (2 + 1) % 3 gives 0. The last step tries the starting control
// itself, and if all are hidden the position stays.
void dial_grp::move_next() {
  const std::size_t n = count();
  if (n == 0) return;
  std::size_t i = static_cast<std::size_t>(where() < 0 ? 0 : where());
  for (std::size_t step = 0; step < n; ++step) {
    i = (i + 1) % n;
    if (!hidden(item(i))) {
      go_to(i);
      return;
    }
  }
}

void dial_grp::move_prev() {
  const std::size_t n = count();
  if (n == 0) return;
  std::size_t i = static_cast<std::size_t>(where() < 0 ? 0 : where());
  for (std::size_t step = 0; step < n; ++step) {
    // Adding n first keeps the unsigned index from going below zero: 0 of 3 becomes 2.
    i = (i + n - 1) % n;
    if (!hidden(item(i))) {
      go_to(i);
      return;
    }
  }
}

key_code dial_grp::run() {
  draw();
  changed_ = 0;
  // Without a control there is no focus to run, so the first key ends the group whatever it is.
  if (count() == 0) return dial_io::read_key();
  for (;;) {
    dialog *focus = current();
    const std::int16_t k = focus->kind();
    key_code key = 0;
    // These kinds read keys themselves and return the one that ended editing; for the others run
    // only sets the focus and the key is read here.
    if (k == KIND_INPUT || k == KIND_FILE || k == KIND_EDITOR) {
      std::string kept;
      // Editing changes the buffer in place, so a copy is needed to restore the name when the
      // chooser ends with Esc.
      if (k == KIND_FILE) kept = focus->get_text();
      key = focus->run();
      if (k == KIND_FILE && key == K_ENTER && has_wildcard(focus->get_text())) {
        std::string chosen;
        if (pick_file(chooser_, focus->get_text(), chosen) == K_ESC)
          focus->set_text(kept.c_str());
        else
          focus->set_text(chosen.c_str());
        continue;  // the same box gets the focus again
      }
    } else {
      if (k == KIND_BUTTON) focus->set_on();
      focus->run();
      key = dial_io::read_key();
    }

    bool end = false;
    switch (key) {
      case K_TAB:
      case K_SHIFT_TAB:
        // The button goes dark before leave redraws it. Enter skips this, so the focused button's
        // state word still reads 1 afterwards.
        if (k == KIND_BUTTON) {
          focus->set_off();
          focus->leave();
        }
        end = true;
        break;
      case K_CTRL_ENTER:
      case K_ENTER: end = true; break;
      case K_ESC:
        focus->leave();
        end = true;
        break;
      case K_SPACE:
        if (k == KIND_CHECK) {
          focus->toggle();
          changed_ = 1;
        } else if (k == KIND_RADIO) {
          // Clearing all before setting one keeps a single radio button on.
          for (std::size_t i = 0; i < count(); ++i) item(i)->set_off();
          focus->set_on();
          draw();
          // draw has moved the position to the first control; the button just set is found again
          // by its nonzero state.
          for (std::size_t i = 0; i < count(); ++i) {
            const std::int16_t *v = item(i)->get_value();
            if (v && *v != 0) {
              go_to(i);
              break;
            }
          }
        } else if (k == KIND_INPUT) {
          focus->activate();
          changed_ = 1;
        }
        // Uses current() because the position may have been set anew above.
        current()->draw();
        break;
      case K_UP:
      case K_LEFT:
        focus->leave();
        move_prev();
        break;
      case K_RIGHT:
      case K_DOWN:
        focus->leave();
        move_next();
        break;
      default: break;
    }
    if (end) {
      rewind();
      next();
      return key;
    }
  }
}

void dial_grp::release_buttons() {
  for (std::size_t i = 0; i < count(); ++i)
    if (item(i)->kind() == KIND_BUTTON) item(i)->leave();
}
