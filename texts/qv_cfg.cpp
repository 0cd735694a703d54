// qv_cfg: the settings and their text file, ten lines of white-space
// separated words.
#include "texts/qv_cfg.h"

#include <climits>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "screen/num_chk.h"
#include "screen/opt_array.h"

qv_cfg the_cfg;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) w.push_back(s.substr(start, i - start));
  }
  return w;
}

// The optional sign and leading digits of a word; false when the word starts
// with no number.
bool lead_number(std::string_view w, long &out) {
  bool digits = false;
  out = dec_to_long(w, &digits);
  return digits;
}

// A printed-page number: 0, no number, or a value outside lo..hi give `fallback`.
std::int16_t page_number(const std::vector<std::string_view> &w, std::size_t i, long lo, long hi,
                         std::int16_t fallback) {
  long v = 0;
  if (i >= w.size() || !lead_number(w[i], v)) v = 0;
  return v == 0 || v < lo || v > hi ? fallback : static_cast<std::int16_t>(v);
}

// A text word: its closing "!" removed, then cut to the field's length.
// Removing first keeps a text that itself ends in "!" intact at full length.
std::string text_word(std::string_view w, std::size_t max) {
  if (!w.empty() && w.back() == '!') w.remove_suffix(1);
  return std::string(w.substr(0, max));
}

int opt_index(long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v); }

}  // namespace

qv_cfg::qv_cfg() {
  opt_set(screen_.data(), 0, screen_count);
  opt_set(port_.data(), 0, port_count);
  opt_set(lang_.data(), 0, lang_count);
}

int qv_cfg::screen_opt() const { return opt_get(screen_.data(), screen_count); }
int qv_cfg::port_opt() const { return opt_get(port_.data(), port_count); }
int qv_cfg::lang_opt() const { return opt_get(lang_.data(), lang_count); }
void qv_cfg::set_screen_opt(int index) { opt_set(screen_.data(), index, screen_count); }
void qv_cfg::set_port_opt(int index) { opt_set(port_.data(), index, port_count); }
void qv_cfg::set_lang_opt(int index) { opt_set(lang_.data(), index, lang_count); }

void qv_cfg::set_prn_start(const std::string &s) { prn_start_ = s.substr(0, prn_str_max); }
void qv_cfg::set_prn_end(const std::string &s) { prn_end_ = s.substr(0, prn_str_max); }
void qv_cfg::set_prn_device(const std::string &s) { prn_device_ = s.substr(0, prn_device_max); }

int qv_cfg::read(const std::string &name) {
  std::string data;
  if (!platform::files::read_file(prog_dir_ + name, data)) return 1;
  const std::vector<std::string_view> w = words_of(data);
  std::size_t i = 0;
  long v = 0;

  // Options and reserved integers: a word without a number leaves its field
  // as it was; a file that ends early leaves the rest as it was.
  void (qv_cfg::*const set_opt[3])(int) = {&qv_cfg::set_screen_opt, &qv_cfg::set_port_opt,
                                           &qv_cfg::set_lang_opt};
  for (auto set : set_opt) {
    if (i < w.size() && lead_number(w[i], v)) (this->*set)(opt_index(v));
    ++i;
  }
  for (auto &r : reserved_) {
    if (i < w.size() && lead_number(w[i], v) && v >= INT16_MIN && v <= INT16_MAX)
      r = static_cast<std::int16_t>(v);
    ++i;
  }

  lines_per_page_ = page_number(w, i++, 20, 250, 60);
  chars_per_line_ = page_number(w, i++, 50, 250, 75);

  if (i < w.size()) prn_start_ = text_word(w[i], prn_str_max);
  ++i;
  if (i < w.size()) prn_end_ = text_word(w[i], prn_str_max);
  ++i;
  if (i < w.size()) prn_device_ = text_word(w[i], prn_device_max);
  return 0;
}

int qv_cfg::write(const std::string &name) const {
  std::string out;
  out += std::to_string(screen_opt()) + "\n";
  out += std::to_string(port_opt()) + "\n";
  out += std::to_string(lang_opt()) + "\n";
  for (int k = 0; k < 8; ++k) out += std::to_string(reserved_[k]) + "  ";
  out += "\n";
  out += std::to_string(reserved_[8]) + "  " + std::to_string(reserved_[9]) + "\n";
  out += std::to_string(lines_per_page_) + "\n";
  out += std::to_string(chars_per_line_) + "\n";
  out += prn_start_ + "!\n";
  out += prn_end_ + "!\n";
  out += prn_device_ + "!\n";
  return platform::files::write_file(prog_dir_ + name, out) ? 0 : 1;
}
