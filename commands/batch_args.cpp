// Parsing of the commands without the screen and of their lists.
#include "commands/batch_args.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "params/par_db.h"
#include "platform/files.h"
#include "platform/pg_client.h"
#include "commands/nearest_word.h"
#include "texts/text_numbers.h"

namespace {

struct option_word {
  const char *name;
  opt what;
  bool takes_value;
};

constexpr option_word options[] = {
    {"--into", opt::into, true},
    {"--station", opt::station, true},
    {"--sync", opt::sync, false},
    {"--files", opt::files, true},
    {"--verify", opt::verify, false},
    {"--only-changed", opt::only_changed, false},
    {"--keep", opt::keep, true},
    {"--backup", opt::backup, true},
    {"--alignment", opt::alignment, false},
    {"--port", opt::port, true},
    {"--lang", opt::lang, true},
    {"--identities", opt::identities, true},
    {"--row", opt::row, true},
    {"--reassign", opt::reassign, false},
    {"--release", opt::release, true},
    {"--dry-run", opt::dry_run, false},
    {"--json", opt::json, false},
    {"--probe", opt::probe, false},
    {"--identity", opt::identity, true},
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The name part of "--name=value", or the whole word.
std::string_view name_of(std::string_view w) {
  const auto eq = w.find('=');
  return w.rfind("--", 0) == 0 && eq != std::string_view::npos ? w.substr(0, eq) : w;
}

const command_row *command_of(std::string_view w) { return command_of_word(name_of(w)); }

const option_word *option_of(std::string_view w) {
  for (const auto &o : options)
    if (name_of(w) == o.name) return &o;
  return nullptr;
}

// The command or option a word that is neither was meant as, or empty.
std::string meant_word(std::string_view w) {
  std::vector<std::string_view> known;
  for (std::size_t c = 0; c < command_count(); ++c) known.push_back(command_rows()[c].word);
  for (const auto &o : options) known.push_back(o.name);
  return nearest_word(name_of(w), known);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number lo..hi.
bool number_in(std::string_view s, long lo, long hi, long &v) {
  if (!all_digits(s) || s.size() > 9) return false;
  v = std::stol(std::string(s));
  return v >= lo && v <= hi;
}

// Items separated by commas, each one number or a range "a-b" of numbers
// lo..hi, or (with `word`) a word turned into a number.
template <typename Word>
bool parse_items(std::string_view text, long lo, long hi, Word word, std::vector<std::pair<int, int>> &out) {
  std::vector<std::pair<int, int>> got;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const auto dash = item.find('-');
    long a = 0, b = 0;
    if (dash == std::string_view::npos) {
      if (!number_in(item, lo, hi, a) && !word(item, a)) return false;
      b = a;
    } else if (!number_in(item.substr(0, dash), lo, hi, a) || !number_in(item.substr(dash + 1), lo, hi, b) ||
               b < a) {
      return false;
    }
    got.emplace_back(static_cast<int>(a), static_cast<int>(b));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  out = std::move(got);
  return true;
}

template <typename Word>
bool parse_list(std::string_view text, long lo, long hi, Word word, std::vector<int> &out) {
  std::vector<std::pair<int, int>> items;
  if (!parse_items(text, lo, hi, word, items)) return false;
  std::vector<int> got;
  for (auto [a, b] : items)
    for (long v = a; v <= b; ++v) got.push_back(static_cast<int>(v));
  std::sort(got.begin(), got.end());
  got.erase(std::unique(got.begin(), got.end()), got.end());
  out = std::move(got);
  return true;
}

bool problem(batch_args &a, int text, std::string_view word, std::string_view option = {}) {
  if (a.error == 0) {
    a.error = text;
    a.error_word = std::string(word);
    a.error_option = std::string(option);
  }
  return false;
}

// Whether an option may be given more than once: only --port, each time
// one more radio.
bool repeatable(opt o) { return o == opt::port; }

bool take_option(batch_args &a, const option_word &o, const std::string &word, const std::string &value) {
  switch (o.what) {
    case opt::files:
      a.files_given = true;
      return parse_file_list(value, a.files) || problem(a, txt_bad_files, value, word);
    case opt::keep:
      return (parse_number_list(value, a.keep) && parse_number_items(value, a.keep_items)) ||
             problem(a, txt_bad_numbers, value, word);
    case opt::identity:
      return (parse_number_list(value, a.identity) && parse_number_items(value, a.identity_items)) ||
             problem(a, txt_bad_numbers, value, word);
    case opt::into: a.into = value; return !value.empty() || problem(a, txt_needs_value, word);
    case opt::station: a.station = value; return !value.empty() || problem(a, txt_needs_value, word);
    case opt::sync: a.sync = true; return true;
    case opt::verify: a.verify = true; return true;
    case opt::only_changed: a.only_changed = true; return true;
    case opt::alignment: a.alignment = true; return true;
    case opt::dry_run: a.dry_run = true; return true;
    case opt::identities: a.identities = value; return !value.empty() || problem(a, txt_needs_value, word);
    case opt::row: {
      long n = 0;
      if (!number_in(value, 1, 1000000000, n)) return problem(a, txt_table_no_such_row, value);
      a.row = static_cast<int>(n);
      return true;
    }
    case opt::reassign: a.reassign = true; return true;
    case opt::release: {
      long n = 0;
      if (!number_in(value, 1, 1000000000, n)) return problem(a, txt_table_no_such_row, value);
      a.release = static_cast<int>(n);
      return true;
    }
    case opt::json: a.json = true; return true;
    case opt::probe: a.probe = true; return true;
    case opt::backup: a.backup = value; return !value.empty() || problem(a, txt_needs_value, word);
    case opt::port: {
      const std::string u = upper(value);
      a.port = u == "COM1" ? 0 : u == "COM2" ? 1 : -1;
      a.device = a.port < 0 ? value : std::string();
      a.ports.push_back(value);
      return !value.empty() || problem(a, txt_needs_value, word);
    }
    case opt::lang: {
      static const char *const names[] = {"ENG", "FIN", "SWE", "GER"};
      for (int i = 0; i < 4; ++i)
        if (upper(value) == names[i]) {
          a.lang = i;
          return true;
        }
      return problem(a, txt_bad_lang, value, word);
    }
  }
  return false;
}

}  // namespace

bool batch_requested(int argc, const char *const *argv) {
  // The screen program has no word of two dashes but --help and --version:
  // any other is a command, an option of one, or a mistyped one, and is
  // answered without the screen.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::string_view(argv[i]).rfind("--", 0) == 0 && std::string_view(argv[i]) != "--help" &&
        std::string_view(argv[i]) != "--version")
      return true;
  return false;
}

bool parse_file_list(std::string_view text, std::vector<int> &files) {
  if (upper(text) == "ALL") {
    files.clear();
    for (int j = 1; j < par_db::file_count; ++j) files.push_back(j);
    return true;
  }
  auto extension = [](std::string_view w, long &v) {
    for (int j = 1; j < par_db::file_count; ++j)
      if (upper(w) == par_db::extension(j)) {
        v = j;
        return true;
      }
    return false;
  };
  return parse_list(text, 1, par_db::file_count - 1, extension, files);
}

bool parse_number_list(std::string_view text, std::vector<int> &numbers) {
  return parse_list(
      text, 0, 65535, [](std::string_view, long &) { return false; }, numbers);
}

bool parse_number_items(std::string_view text, std::vector<std::pair<int, int>> &items) {
  return parse_items(
      text, 0, 65535, [](std::string_view, long &) { return false; }, items);
}

batch_args parse_batch(const std::vector<std::string> &words) {
  batch_args a;
  struct given {
    const option_word *o;
    std::string word;
  };
  std::vector<given> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &w = words[i];
    const auto eq = w.find('=');
    const bool inline_value = w.rfind("--", 0) == 0 && eq != std::string::npos;
    // The value of the word: after '=', or the next word unless that is a
    // command or an option, which then counts as a value left out.
    auto value = [&](std::string &v) {
      if (inline_value) {
        v = w.substr(eq + 1);
        return true;
      }
      if (i + 1 >= words.size() || command_of(words[i + 1]) || option_of(words[i + 1]))
        return problem(a, txt_needs_value, w);
      v = words[++i];
      return true;
    };
    // --history after --ledger (or before it) asks for the ledger's lines.
    if (w == "--history" && a.command() == "ledger") {
      a.ledger_history = true;
      continue;
    }
    if (name_of(w) == "--ledger" && a.command() == "history") {
      a.cmd = nullptr;
      a.ledger_history = true;
    }
    if (const command_row *c = command_of(w)) {
      if (a.cmd) {
        problem(a, txt_one_command, w);
        continue;
      }
      a.cmd = c;
      std::string v;
      if (c->sets > 0) {
        if (value(v) && v.empty()) problem(a, txt_needs_set, w);
        a.set = v;
        // The second set of --diff is the next word, never given with '='.
        if (c->sets == 2) {
          if (i + 1 >= words.size() || command_of(words[i + 1]) || option_of(words[i + 1]) || words[i + 1].empty())
            problem(a, txt_needs_set, w);
          else
            a.set_b = words[++i];
        }
      } else if (a.command() == "log") {
        // The log of every station is read from a pool: --log POOL [N].
        if (!inline_value && i + 1 < words.size() && platform::pg::is_uri(words[i + 1])) a.log_pool = words[++i];
        // The number of lines is optional: a word after it that is no
        // option is meant as the number.
        // A negative number is a bad number, not an option.
        auto number_like = [](const std::string &n) {
          return n.rfind("-", 0) != 0 || (n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1])));
        };
        if (inline_value || (i + 1 < words.size() && number_like(words[i + 1]))) {
          value(v);
          long n = 0;
          if (!number_in(v, 0, 1000000000, n)) problem(a, txt_bad_lines, v, name_of(w));
          a.log_lines = static_cast<std::size_t>(n);
        }
      } else if (inline_value) {
        problem(a, txt_unknown_option, w);
      }
      continue;
    }
    const option_word *o = option_of(w);
    if (!o || (!o->takes_value && inline_value)) {
      if (!o && a.error == 0) a.error_hint = meant_word(w);
      problem(a, txt_unknown_option, w);
      continue;
    }
    // A second value would silently replace the first.
    const bool again = std::any_of(seen.begin(), seen.end(), [&](const given &g) { return g.o == o; });
    if (again && !repeatable(o->what)) problem(a, txt_repeated_option, name_of(w));
    std::string v;
    if (o->takes_value && !value(v)) continue;
    take_option(a, *o, std::string(name_of(w)), v);
    seen.push_back({o, std::string(name_of(w))});
  }
  // Options that the command has no use for are mistakes, not silence.
  for (const given &g : seen)
    if (a.cmd && !a.cmd->has(g.o->what)) problem(a, txt_not_for_command, g.word);
  if (a.row > 0 && a.identities.empty()) problem(a, txt_row_needs_table, "");
  if (a.reassign && a.row == 0) problem(a, txt_reassign_needs_row, "");
  if (a.cmd && a.cmd->has(opt::into) && a.into.empty()) problem(a, txt_pool_needs_into, "");
  const bool several = a.ports.size() > 1 || (a.ports.size() == 1 && platform::files::is_pattern(a.ports[0]));
  // One row into one radio: a row by hand on several ports would give
  // one identity to each of them.
  if (a.row > 0 && several) problem(a, txt_row_one_port, "");
  return a;
}
