// Parsing radiosim's command line, and the radio set up from it.
#include "radiosim/sim_options.h"

#include <cstdlib>

#include "platform/files.h"
#include "radiosim/radio_model.h"
#include "radiosim/sim_frame.h"

namespace {

// A number lo..hi in decimal or 0x-hex; false with `why` set otherwise.
bool number(const std::string &opt, const std::string &text, long lo, long hi, long &v,
            std::string &why) {
  char *end = nullptr;
  v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != 0 || v < lo || v > hi) {
    why = opt + ": " + text + " is not a number from " + std::to_string(lo) + " to " +
          std::to_string(hi);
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

}  // namespace

std::string parse_sim_options(const std::vector<std::string> &words, sim_options &opt) {
  std::string why;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &a = words[i];
    std::string v;
    // The option's value, the next word.
    auto value = [&]() {
      if (i + 1 >= words.size()) {
        why = a + " needs a value";
        return false;
      }
      v = words[++i];
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      opt.help = true;
      return "";
    } else if (a == "--link") {
      ok = value();
      opt.link = v;
    } else if (a == "--state") {
      ok = value();
      opt.state = v;
    } else if (a == "--log") {
      ok = value();
      opt.log = v;
    } else if (a == "--pace") {
      opt.pace = true;
    } else if (a == "--stay") {
      opt.stay = true;
    } else if (const count_field c = count_of(a, opt); c.value) {
      long n = 0;
      ok = value() && number(a, v, c.least, c.most, n, why);
      if (ok) *c.value = static_cast<int>(n);
    } else if (a == "--stray") {
      ok = value();
      if (ok && (!sim_parse_hex(v, opt.stray) || opt.stray.empty())) {
        why = a + ": " + v + " is not a row of hex bytes";
        ok = false;
      }
    } else if (a == "--reply-data") {
      ok = value();
      if (ok && (!sim_parse_hex(v, opt.reply_data) || opt.reply_data.size() > 127)) {
        why = a + ": " + v + " is not a row of at most 127 hex bytes";
        ok = false;
      }
      opt.has_reply_data = true;
    } else if (a == "--refuse" || a == "--mem") {
      ok = value();
      const std::size_t eq = v.find('=');
      if (ok && eq == std::string::npos) {
        why = a + " wants ADDR=VALUE";
        ok = false;
      }
      long addr = 0;
      ok = ok && number(a, v.substr(0, eq), 0, 65535, addr, why);
      if (ok && a == "--refuse") {
        long st = 0;
        ok = number(a, v.substr(eq + 1), 0, 255, st, why);
        if (ok && st != 7 && st != 9) {
          why = "--refuse: the status is 7 or 9";
          ok = false;
        }
        if (ok) opt.refusals.emplace_back(static_cast<std::uint16_t>(addr), static_cast<std::uint8_t>(st));
      } else if (ok) {
        std::vector<std::uint8_t> bytes;
        if (!sim_parse_hex(v.substr(eq + 1), bytes)) {
          why = a + ": " + v.substr(eq + 1) + " is not a row of hex bytes";
          ok = false;
        }
        opt.presets.emplace_back(static_cast<std::uint16_t>(addr), bytes);
      }
    } else {
      why = "unknown option " + a;
      ok = false;
    }
    if (!ok) return why;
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
    for (std::size_t k = 0; k < p.second.size(); ++k)
      radio.poke(p.first, static_cast<int>(k), p.second[k]);
  return "";
}
