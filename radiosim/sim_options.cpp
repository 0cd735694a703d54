// Parsing radiosim's command line, and the radio set up from it.
#include "radiosim/sim_options.h"

#include <cstdlib>

#include "platform/files.h"
#include "radiosim/radio_model.h"
#include "radiosim/sim_frame.h"

namespace {

// A number lo..hi in decimal or 0x-hex; false with `why` set otherwise.
bool number(const std::string &opt, const std::string &text, long lo, long hi, long &v, std::string &why) {
  char *end = nullptr;
  v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != 0 || v < lo || v > hi) {
    why = opt + ": " + text + " is not a number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
  }
  return true;
}

// The field of an option that takes a count (a byte, a time, a rate), and
// its range; no field for any other option.
struct count_field {
  int *value = nullptr;
  long least = 0, most = 0;
};

count_field count_of(const std::string &name, sim_options &opt) {
  const struct {
    const char *name;
    int *value;
    long least, most;
  } table[] = {
      {"--skip", &opt.skip, 0, 1000000},
      {"--no-ack", &opt.no_ack, 0, 1000000},
      {"--no-reply", &opt.no_reply, 0, 1000000},
      {"--repeat", &opt.repeat, 0, 1000000},
      {"--bad-sum", &opt.bad_sum, 0, 1000000},
      {"--stall", &opt.stall_ms, 0, 600000},
      {"--reply-dest", &opt.reply_dest, 0, 255},
      {"--reply-cmd", &opt.reply_cmd, 0, 255},
      {"--flip", &opt.flip, 0, 65535},
      {"--gps", &opt.gps_ms, 10, 60000},
      // A 9600-baud line carries at most 960 bytes a second.
      {"--noise", &opt.noise_rate, 1, 960},
  };
  for (const auto &c : table)
    if (name == c.name) return {c.value, c.least, c.most};
  return {};
}

// The field of an option that takes a word (a path); null for any other.
std::string *word_of(const std::string &name, sim_options &opt) {
  if (name == "--link") return &opt.link;
  if (name == "--state") return &opt.state;
  if (name == "--log") return &opt.log;
  return nullptr;
}

// --stray HEX and --reply-data HEX.
bool hex_option(const std::string &a, const std::string &v, sim_options &opt, std::string &why) {
  if (a == "--stray") {
    if (sim_parse_hex(v, opt.stray) && !opt.stray.empty()) return true;
    why = a + ": " + v + " is not a row of hex bytes";
    return false;
  }
  opt.has_reply_data = true;
  if (sim_parse_hex(v, opt.reply_data) && opt.reply_data.size() <= 127) return true;
  why = a + ": " + v + " is not a row of at most 127 hex bytes";
  return false;
}

// --refuse ADDR=S (S 7 or 9) and --mem ADDR=HEX.
bool address_option(const std::string &a, const std::string &v, sim_options &opt, std::string &why) {
  const std::size_t eq = v.find('=');
  if (eq == std::string::npos) {
    why = a + " wants ADDR=VALUE";
    return false;
  }
  long addr = 0;
  if (!number(a, v.substr(0, eq), 0, 65535, addr, why)) return false;
  const std::string rest = v.substr(eq + 1);
  if (a == "--refuse") {
    long st = 0;
    if (!number(a, rest, 0, 255, st, why)) return false;
    if (st != 7 && st != 9) {
      why = "--refuse: the status is 7 or 9";
      return false;
    }
    opt.refusals.emplace_back(static_cast<std::uint16_t>(addr), static_cast<std::uint8_t>(st));
    return true;
  }
  std::vector<std::uint8_t> bytes;
  const bool hex = sim_parse_hex(rest, bytes);
  if (!hex) why = a + ": " + rest + " is not a row of hex bytes";
  opt.presets.emplace_back(static_cast<std::uint16_t>(addr), bytes);
  return hex;
}

bool is_hex_option(const std::string &a) { return a == "--stray" || a == "--reply-data"; }
bool is_address_option(const std::string &a) { return a == "--refuse" || a == "--mem"; }

// An option that takes a value, with its value `v`.
bool value_option(const std::string &a, const std::string &v, sim_options &opt, std::string &why) {
  if (std::string *word = word_of(a, opt)) {
    *word = v;
    return true;
  }
  if (const count_field c = count_of(a, opt); c.value) {
    long n = 0;
    if (!number(a, v, c.least, c.most, n, why)) return false;
    *c.value = static_cast<int>(n);
    return true;
  }
  return is_hex_option(a) ? hex_option(a, v, opt, why) : address_option(a, v, opt, why);
}

}  // namespace

std::string parse_sim_options(const std::vector<std::string> &words, sim_options &opt) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &a = words[i];
    if (a == "--help" || a == "-h") {
      opt.help = true;
      return "";
    }
    if (a == "--pace" || a == "--stay") {
      (a == "--pace" ? opt.pace : opt.stay) = true;
      continue;
    }
    const bool takes_value =
        word_of(a, opt) || count_of(a, opt).value || is_hex_option(a) || is_address_option(a);
    if (!takes_value) return "unknown option " + a;
    // The option's value is the next word.
    if (i + 1 >= words.size()) return a + " needs a value";
    std::string why;
    if (!value_option(a, words[++i], opt, why)) return why;
  }
  return "";
}

std::string prepare_radio(const sim_options &opt, radio_model &radio) {
  for (const auto &r : opt.refusals) radio.refuse(r.first, r.second);
  if (!opt.state.empty() && platform::files::file_exists(opt.state)) {
    std::string text, why;
    if (!platform::files::read_file(opt.state, text) || !radio.load(text, why))
      return opt.state + ": " + (why.empty() ? "cannot be read" : why);
  }
  for (const auto &p : opt.presets)
    for (std::size_t k = 0; k < p.second.size(); ++k) radio.poke(p.first, static_cast<int>(k), p.second[k]);
  return "";
}
