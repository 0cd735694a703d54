// The options box.
#include "boxes/opti_box.h"

#include <cstdint>
#include <string>

#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "screen/opt_array.h"
#include "texts/text_numbers.h"
#include "texts/qv_cfg.h"
#include "texts/txt.h"

namespace {

// A group of radio buttons for one option of `n` choices.
struct option_group {
  std::int16_t init[4] = {};
  // These pointers go to the dialog group, and chosen() reads the result through them. They are
  // tied to this object's own arrays, so a group must not be copied.
  std::int16_t *values[4] = {};
  const char *labels[4] = {};
  int n;

  // count may be at most 4, the size of the arrays, and label_texts needs that many entries. With
  // selected 1 of 3, init becomes 0, 1, 0; a selected value out of range lights no button.
  option_group(int selected, const int *label_texts, int count) : n(count) {
    for (int i = 0; i < n; ++i) {
      init[i] = i == selected ? 1 : 0;
      labels[i] = text_of(label_texts[i]);
    }
    ptr_array(init, values, n);
  }
  // The option whose button is on; -1 when none is.
  int chosen() const {
    // The first lit button wins, and null pointers are passed over.
    for (int i = 0; i < n; ++i)
      if (values[i] && *values[i] == 1) return i;
    return -1;
  }
};

// One input field.
struct field {
  // Must stay declared before texts, because members are initialised in declaration order and
  // texts takes its pointer from this string.
  std::string init;
  const char *texts[1];
  std::int16_t *values[1] = {nullptr};
  explicit field(std::string s) : init(std::move(s)), texts{init.c_str()} {}
  std::string text() const { return texts[0] ? texts[0] : ""; }
};

}  // namespace

// With limits 20 and 250, "66" gives 66, "7" gives 20 and "300" gives 250. Reading stops at the
// first character that is not a digit, so a null, empty or "-5" text counts as 0 and gives 20.
int clamp_field(const char *text, int lo, int hi) {
  long v = 0;
  for (const char *p = text; p && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Stopping as soon as the limit is passed keeps a long row of digits from overflowing v.
    if (v > hi) break;
  }
  if (v > hi) return hi;
  if (v < lo) return lo;
  return static_cast<int>(v);
}

opti_box::opti_box(int title_text) : title_(text_of(title_text)) {}

void opti_box::run() {
  // A label's place in its table is the option number stored in the configuration: txt_colour is
  // 1. Reordering the labels would change what the stored numbers mean.
  static const int screen_labels[] = {txt_black_white, txt_colour, txt_monochrome};
  static const int port_labels[] = {txt_com1, txt_com2};
  static const int lang_labels[] = {txt_english, txt_finnish, txt_swedish, txt_german};
  option_group screen(the_cfg.screen_opt(), screen_labels, qv_cfg::screen_count);
  option_group port(the_cfg.port_opt(), port_labels, qv_cfg::port_count);
  option_group lang(the_cfg.lang_opt(), lang_labels, qv_cfg::lang_count);
  field lines(std::to_string(the_cfg.lines_per_page()));
  field chars(std::to_string(the_cfg.chars_per_line()));
  field device(the_cfg.prn_device());
  field start(the_cfg.prn_start());
  field end(the_cfg.prn_end());
  std::int16_t ok_init = 1, cancel_init = 0;
  std::int16_t *ok_value[1] = {&ok_init}, *cancel_value[1] = {&cancel_init};
  const char *ok_text[1] = {text_of(txt_ok)}, *cancel_text[1] = {text_of(txt_cancel)};

  dial_box box(title_, 2, 5, 17, 70);
  dial_grp g_screen(GRP_RADIO, text_of(txt_screen_group), 1, 1, screen.n, screen.values, screen.labels);
  dial_grp g_port(GRP_RADIO, text_of(txt_port_group), 6, 1, port.n, port.values, port.labels);
  dial_grp g_lang(GRP_RADIO, text_of(txt_language_group), 10, 1, lang.n, lang.values, lang.labels);
  dial_grp g_lines(GRP_INPUT, text_of(txt_lines_per_page), 1, 30, 1, lines.values, lines.texts);
  dial_grp g_chars(GRP_INPUT, text_of(txt_chars_per_line), 1, 55, 1, chars.values, chars.texts);
  dial_grp g_device(GRP_INPUT, text_of(txt_print_target), 4, 30, 1, device.values, device.texts);
  dial_grp g_start(GRP_INPUT, text_of(txt_printer_start), 7, 30, 1, start.values, start.texts);
  dial_grp g_end(GRP_INPUT, text_of(txt_printer_end), 9, 30, 1, end.values, end.texts);
  dial_grp g_ok(GRP_BUTTON, "", 12, 33, 1, ok_value, ok_text);
  dial_grp g_cancel(GRP_BUTTON, "", 12, 53, 1, cancel_value, cancel_text);
  g_lines.item(0)->set_width(4);
  g_chars.item(0)->set_width(4);
  g_device.item(0)->set_width(36);
  g_device.item(0)->set_limit(qv_cfg::prn_device_max);  // longer paths scroll in the field
  g_start.item(0)->set_width(36);
  g_end.item(0)->set_width(36);
  // The box is given pointers to these local groups, so they have to outlive its run and close.
  for (dial_grp *g :
       {&g_screen, &g_port, &g_lang, &g_lines, &g_chars, &g_device, &g_start, &g_end, &g_ok, &g_cancel})
    box.add(g);

  const int result = box.run();
  // A confirmed result is not enough by itself: if the cancel button's value is 1, the changes are
  // dropped.
  const bool accepted = result == dial_box::confirmed && !(cancel_value[0] && *cancel_value[0] == 1);
  if (accepted) {
    // A group with no lit button returns -1 and leaves its option as it was.
    if (const int s = screen.chosen(); s >= 0) the_cfg.set_screen_opt(s);
    if (const int p = port.chosen(); p >= 0) the_cfg.set_port_opt(p);
    if (const int l = lang.chosen(); l >= 0) the_cfg.set_lang_opt(l);
    // The limits also make the narrowing cast harmless, as 250 fits in 16 bits.
    the_cfg.set_lines_per_page(static_cast<std::int16_t>(clamp_field(lines.texts[0], 20, 250)));
    the_cfg.set_chars_per_line(static_cast<std::int16_t>(clamp_field(chars.texts[0], 50, 250)));
    the_cfg.set_prn_device(device.text());
    the_cfg.set_prn_start(start.text());
    the_cfg.set_prn_end(end.text());
  }
  box.close();
}
