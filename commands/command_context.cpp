// The set-up of a command and the checks the commands share.
#include "commands/command_context.h"

#include <algorithm>

#include "engine/tran_eng.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "texts/text_numbers.h"

command_context::command_context(batch_args args, const platform::environment &environment)
    : a(std::move(args)),
      env(environment),
      progress(stderr, platform::is_terminal(2), platform::utf8_locale()),
      out(progress, platform::utf8_locale()),
      print(a.json ? json_printer(out) : plain_printer(out)),
      log(service_log::place::of(env)),
      listener(progress, out, log),
      driver(the_eng, listener, report),
      start(environment) {
  for (int k = 0; k <= file_kinds; ++k) files[k] = default_file_flag(k);
}

int command_context::setup(unsigned needs) {
  if (needs & need_master) {
    if (!start.install_word()) {
      out.say(txt_bad_install_id, "\"" + env.install_id + "\"");
      return out_failed;
    }
    // The set commands need the master for their parameters, the others
    // for the radio's identity.
    if (!start.master()) {
      switch (start.master_found()) {
        case master_state::invalid: out.say(txt_master_invalid, start.detail()); break;
        case master_state::not_whole:
          out.say(txt_master_unreadable, the_db.file_name(0));
          out.plain(start.detail());
          break;
        default: out.say(txt_master_unreadable, start.detail()); break;
      }
      return out_failed;
    }
    // Identity parameters named with --identity must all exist; the default
    // ones are those of the shipped master, and a master without some of
    // them reads those it has.
    if (!a.identity_items.empty()) {
      if (!numbers_exist(a.identity_items, a.identity)) return out_failed;
    } else {
      std::vector<int> have;
      for (int n : a.identity) {
        bool found = false;
        each_parameter([&](parameter &p) { found = found || p.num() == n; });
        if (found) have.push_back(n);
      }
      a.identity = have;
    }
  }
  if (needs & need_engine) {
    start.engine(a.port, a.device);
    platform::catch_stop_signals();
  }
  if (needs & need_set) return load_set(a.set);
  return out_done;
}

int command_context::load_set(const std::string &base) {
  if (start.set(base, files)) return out_done;
  out.say(start.set_found() == set_state::failed ? txt_set_unreadable : txt_no_set_files_named, base);
  return out_failed;
}

std::vector<int> command_context::set_files() const {
  std::vector<int> found;
  for (int j = 1; j <= file_kinds; ++j)
    if (files[j] == file_selected) found.push_back(j);
  return found;
}

bool command_context::files_in_set(const std::vector<int> &chosen) {
  for (int f : chosen)
    if (files[f] != file_selected) {
      out.say(txt_set_lacks, the_db.file_name(f));
      return false;
    }
  return true;
}

bool command_context::numbers_exist(const std::vector<std::pair<int, int>> &items, std::vector<int> &numbers) {
  numbers.clear();
  for (const auto &item : items) {
    // Plain names: a lambda cannot take a structured binding with clang 14.
    const int lo = item.first, hi = item.second;
    std::vector<int> in;
    each_parameter([&](parameter &p) {
      if (p.num() >= lo && p.num() <= hi && !contains(in, static_cast<int>(p.num()))) in.push_back(p.num());
    });
    if (in.empty()) {
      if (lo == hi)
        out.say(txt_no_parameter, std::to_string(lo));
      else
        out.say(txt_no_parameter_in, std::to_string(lo) + "-" + std::to_string(hi));
      return false;
    }
    numbers.insert(numbers.end(), in.begin(), in.end());
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return true;
}

bool command_context::dir_ready(const std::string &dir) {
  std::string why;
  if (platform::files::dir_writable(dir, why)) return true;
  out.say(txt_dir_unwritable, why);
  return false;
}

std::string command_context::port_short_name() const {
  if (a.device.empty()) return the_eng.port() == 1 ? "COM2" : "COM1";
  return platform::paths::split_path(a.device).name;
}

std::string plain_word(const std::string &w) {
  std::string out;
  for (char c : w) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '.')
      out += '.';
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}
