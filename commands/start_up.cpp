// The steps of a start and the order they run in.
#include "commands/start_up.h"

#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "texts/qv_cfg.h"
#include "texts/txt.h"

const char *start_step_name(start_step s) {
  switch (s) {
    case start_step::none: return "none";
    case start_step::configuration: return "configuration";
    case start_step::texts: return "texts";
    case start_step::install_word: return "install word";
    case start_step::master: return "master";
    case start_step::engine: return "engine";
    case start_step::set: return "set";
  }
  return "?";
}

bool start_up::begin(start_step s) {
  // The step before `s`; a set may also follow a set. A step out of order,
  // or after a failure, does nothing and leaves the start as it was.
  const auto before = static_cast<start_step>(static_cast<int>(s) - 1);
  const bool in_order = done_ == before || (s == start_step::set && done_ == start_step::set);
  if (failed_ != start_step::none || !in_order) return false;
  running_ = s;
  detail_.clear();
  return true;
}

bool start_up::fail(std::string detail) {
  failed_ = running_;
  detail_ = std::move(detail);
  return false;
}

bool start_up::configuration() {
  if (!begin(start_step::configuration)) return false;
  the_cfg.set_prog_dir(platform::paths::program_dir(env_.home));
  if (the_cfg.read("QUOR.CFG") != 0) return fail(the_cfg.prog_dir() + "QUOR.CFG");
  done_ = running_;
  return true;
}

bool start_up::texts(int language) {
  if (!begin(start_step::texts)) return false;
  const int lang = language >= 0 ? language : the_cfg.lang_opt();
  the_txt.set_dir(the_cfg.prog_dir());
  if (!the_txt.load_usable(lang)) return fail(the_cfg.prog_dir() + txt::file_name(lang));
  done_ = running_;
  return true;
}

bool start_up::install_word(const std::string &given) {
  if (!begin(start_step::install_word)) return false;
  std::string why;
  const bool good = install_id_from_env(given, word_, why);
  done_ = running_;
  return good || fail(why);
}

bool start_up::install_word() { return install_word(env_.install_id); }

bool start_up::use_default_word() {
  if (failed_ != start_step::install_word) return false;
  failed_ = start_step::none;
  word_ = default_install_id;
  return true;
}

bool start_up::master() {
  if (!begin(start_step::master)) return false;
  std::string why;
  master_ = load_master(why);
  if (master_ == master_state::missing) return fail(the_db.file_name(0));
  if (master_ != master_state::whole) return fail(why);
  done_ = running_;
  return true;
}

bool start_up::engine(int port, const std::string &device) {
  if (!begin(start_step::engine)) return false;
  the_eng.set_ports_of(env_);
  wire_engine(word_, port >= 0 ? port : the_cfg.port_opt(), device);
  done_ = running_;
  return true;
}

bool start_up::set(const std::string &base, std::int16_t (&flags)[file_kinds + 1]) {
  if (!begin(start_step::set)) return false;
  the_db.set_set_base(base);
  const int result = load_set_files(loaded_, flags);
  set_ = result != 0 ? set_state::failed : loaded_.empty() ? set_state::none_found : set_state::loaded;
  if (set_ != set_state::loaded) return fail(base);
  done_ = running_;
  return true;
}
