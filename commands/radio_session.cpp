// The steps of a command's talk with the radio.
#include "commands/radio_session.h"

#include <algorithm>

#include "engine/tran_eng.h"
#include "params/set_dir.h"
#include "platform/console.h"
#include "radio/qv_rlink.h"
#include "commands/identity_table.h"
#include "commands/set_values.h"
#include "texts/reasons.h"
#include "texts/text_numbers.h"

bool radio_session::log_ready() {
  std::string why;
  if (c_.driver.ready(why)) return true;
  c_.out.say(txt_log_unwritable, why);
  return false;
}

// Gathers the files that hold the wanted parameters, each once, and reads them one by one. With no
// identity parameters asked for, it returns out_done without a transfer, the old results already
// cleared. If a file fails, the values of the files before it stay in the report.
int radio_session::read_identity() {
  identity_values_.clear();
  identity_read_.clear();
  c_.report.identity.clear();
  if (c_.a.identity.empty()) return out_done;
  const std::vector<int> &numbers = c_.a.identity;
  auto wanted = [&numbers](const parameter &p) { return contains(numbers, static_cast<int>(p.num())); };
  std::vector<int> files;
  each_parameter([&](parameter &p) {
    if (wanted(p) && !contains(files, static_cast<int>(p.sg()))) files.push_back(p.sg());
  });
  // Values are collected file by file in ascending order, so their order need not be that of the
  // numbers in c_.a.identity.
  std::sort(files.begin(), files.end());
  for (int f : files) {
    set_values before(f);
    transfer_listener::options o;
    o.quiet = true;
    o.only = wanted;
    const int r = run_files(tran_kind::read, {f}, o);
    if (r != out_done) {
      before.put_back([](const parameter &) { return false; });
      return r;
    }
    // The values must be taken here, before put_back gives the set its own values again.
    // Parameters 20 and 24 holding A and B make the report "20=A;24=B".
    each_parameter([&](parameter &p) {
      if (p.sg() != f || !wanted(p)) return;
      const std::string v = value_text(p);
      identity_values_.push_back(v);
      identity_read_.emplace_back(p.num(), console_text(v, true));
      c_.report.identity += (c_.report.identity.empty() ? "" : ";") + std::to_string(p.num()) + "=" + v;
    });
    before.put_back([](const parameter &) { return false; });
  }
  the_db.refresh_key_values();
  if (!c_.report.identity.empty()) c_.progress.identity(c_.report.identity);
  return out_done;
}

// An unready log returns at once, without finish, as no line could be appended. Any later failure
// goes through finish; on out_done the caller still has that to do.
int radio_session::radio_only(tran_kind kind) {
  if (!log_ready()) return out_failed;
  c_.report.kind = kind;
  int r = out_stopped;
  if (platform::stop_requested())
    c_.out.say(txt_stopped);
  else
    r = read_identity();
  if (r != out_done) return finish(r);
  return r;
}

// The options for the driver are copied out of `o` before it is moved into the listener.
// Differences are added to those of earlier runs, not put in their place.
int radio_session::run_files(tran_kind kind, const std::vector<int> &files, transfer_listener::options o) {
  tran_driver::file_options d;
  d.only_changed = o.only_changed;
  d.ask = true;
  d.only = o.only;
  c_.listener.listen(std::move(o));
  const tran_driver::files_result out = c_.driver.run_files(kind, files, d);
  c_.listener.listen({});
  for (difference_value &v : c_.listener.take_differences()) differences.push_back(std::move(v));
  return engine_outcome(out.result, out.go_on);
}

int radio_session::engine_outcome(int r, int go_on) {
  // Only a refused parameter stops a transfer that went well; the question
  // has named it.
  const int outcome = outcome_of(r, !go_on, -1);
  // Tested before the outcome, so that this result gets its own message whatever outcome it maps
  // to.
  if (r == rl_in_access) {
    c_.out.say_in_access();
  } else if (outcome == out_stopped) {
    c_.out.say(txt_stopped);
  } else if (r == rl_refused) {
    c_.out.say(txt_command_refused);
  } else if (outcome == out_no_answer) {
    // A port that cannot be used is its own reason: the radio was never
    // asked.
    const std::string why = port_reason_text(the_rlink.port_error());
    if (!why.empty())
      c_.out.plain(why);
    else
      c_.out.say(txt_no_answer, c_.out.text(txt_no_answer_hint));
  }
  return outcome;
}

int radio_session::count_differences(const std::vector<int> &files) {
  the_db.clear_differences();
  int r = run_files(tran_kind::compare, files);
  // The count is stored even when the run failed, but only a run that ended as out_done becomes
  // out_differences.
  c_.report.differences = the_db.differences();
  if (r == out_done && c_.report.differences > 0) {
    c_.out.say(txt_differences, std::to_string(c_.report.differences));
    r = out_differences;
  }
  return r;
}

int radio_session::finish(int outcome) {
  // Progress is told first, so it gets the outcome as passed in, even when a failed log append
  // then makes the return value out_failed.
  c_.progress.outcome(outcome, c_.report.differences);
  std::string why;
  if (c_.driver.finish(outcome, why)) return outcome;
  c_.out.say(txt_log_unwritable, why);
  return out_failed;
}
