// The listener of a command's transfers: a stop signal is the Esc of a
// command without keyboard, each parameter done is counted on the progress
// line, a difference is kept as a result (or marked, for --only-changed), a
// refusal ends the command; its record is the service log, with a copy to
// the pool of the identity table when there is one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "params/tran_listener.h"
#include "commands/command_output.h"
#include "commands/command_results.h"
#include "commands/service_log.h"

class transfer_listener : public tran_listener {
 public:
  // How one run of the driver is listened to.
  struct options {
    bool quiet = false;         // no progress line for the files (the identity read)
    bool only_changed = false;  // only the changed parameters count
    std::function<bool(const parameter &)> only;  // the parameters taken; empty: all
    bool mark = false;  // a difference is marked, not kept as a result
  };
  // The copy of each service-log line for a pool; empty for none.
  using record_copy = std::function<void(const std::string &line)>;

  // The lines go to the service log in `log`.
  transfer_listener(batch_progress &progress, command_output &out, const service_log::place &log)
      : progress_(progress), out_(out), log_(log) {}

  void listen(options o) { o_ = std::move(o); }
  void copy_records(record_copy c) { copy_ = std::move(c); }
  // The differences kept, and the parameters marked, since the last take.
  std::vector<difference_value> take_differences() { return std::move(differences_); }
  std::vector<const parameter *> take_marked() { return std::move(marked_); }
  // Parameters done by all the transfers.
  int taken() const { return taken_; }

  bool stop_asked() override;
  void parameter_done(const parameter &p) override;
  bool go_on_after(const parameter &p, const parameter *radio) override;
  bool stop_before_file(bool first) override;
  void file_begins(tran_kind kind, int file) override;
  void file_ends(int result) override;
  bool record_ready(std::string &why) override;
  bool keep_record(const tran_report &r, std::string &why) override;

 private:
  batch_progress &progress_;
  command_output &out_;
  const service_log::place &log_;
  options o_;
  record_copy copy_;
  int file_ = 0;  // the file being transferred, 0 between files
  int done_ = 0;  // parameters done of it
  int taken_ = 0;
  std::vector<difference_value> differences_;
  std::vector<const parameter *> marked_;
};
