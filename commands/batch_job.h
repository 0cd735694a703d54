// The job of one command without the screen: its arguments, its progress,
// its report for the service log, and the answers it gives the parameter
// database in place of the keyboard and the question boxes. The write and
// what it reads first live in batch_write.cpp, the rest in batch.cpp.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/tran_driver.h"
#include "engine/tran_report.h"
#include "platform/console.h"
#include "params/tran_listener.h"
#include "params/par_types.h"
#include "params/parameter.h"
#include "commands/batch_args.h"
#include "commands/batch_progress.h"
#include "commands/identity_ledger.h"
#include "commands/identity_table.h"
#include "texts/run_flags.h"
#include "texts/txt.h"
#include "commands/json_out.h"
#include "commands/start_up.h"

namespace platform::pg {
class connection;
}

// The set file of the radio's alignment and two helpers of the walks of
// the commands.
namespace batch {

constexpr int alignment_file = 2;

// Every parameter of the master list, in order.
void each_parameter(const std::function<void(parameter &)> &f);

// Only the letters and digits of `w`, its other characters as single
// dots, none at either end: a part of a file name.
std::string plain_word(const std::string &w);

template <typename T>
bool contains(const std::vector<T> &v, const T &x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}


}  // namespace batch

// The job is the listener of its transfers: a stop signal is the Esc of a
// command without keyboard, each parameter done is counted on the progress
// line, a difference is printed and a refusal ends the command; its record
// is the service log.
class batch_job : public tran_listener {
 public:
  explicit batch_job(batch_args a);
  ~batch_job() override;
  batch_job(const batch_job &) = delete;
  batch_job &operator=(const batch_job &) = delete;

  int run();
  // With --json, a command that failed without printing its document
  // prints one of the failure: its first message and its exit code.
  void failure_document(int code);

  bool stop_asked() override;
  void parameter_done(const parameter &p) override;
  bool go_on_after(const parameter &p, const parameter *radio) override;
  bool stop_before_file(bool first) override;
  void file_begins(tran_kind kind, int file) override;
  void file_ends(int result) override;
  bool record_ready(std::string &why) override;
  bool keep_record(const tran_report &r, std::string &why) override;

 private:
  // What a difference found by a comparison does.
  enum class on_difference { print, mark };

  // Output.
  std::string text(int n) const { return console_text(text_of(n), utf8_); }
  // Messages: what comes from the command line (names of sets and files)
  // is shown without its control characters, which a terminal would obey.
  void say(int n, const std::string &detail = "") { message(text(n) + (detail.empty() ? "" : " " + printable(detail))); }
  // The radio may be left in its programming mode: the two texts as one
  // sentence.
  void say_in_access() { plain(text(txt_in_access) + " " + text(txt_in_access_hint)); }
  void plain(const std::string &line) { message(printable(line)); }
  // A message on the error output; the first is kept for a failure's
  // document.
  void message(const std::string &line) {
    if (first_message_.empty()) first_message_ = line;
    progress_.message("quor: " + line);
  }
  // Results: names in them are made printable by the caller. A standard
  // output that cannot take them (a closed pipe, a full disk) stops the
  // command as a stop signal would: its results would be lost.
  void result(const std::string &line) {
    printed_ = true;
    progress_.message_to(stdout, line);
    if (std::ferror(stdout)) platform::request_stop();
  }

  int start();
  int load_set() { return load_set(a_.set); }
  int load_set(const std::string &base);
  std::vector<int> set_files() const;
  bool files_in_set(const std::vector<int> &files);
  bool log_ready();
  // The files through the driver as an operation `kind`, with their
  // progress; the command's outcome.
  int run_files(tran_kind kind, const std::vector<int> &files, bool only_changed = false,
                const std::function<bool(const parameter &)> &only = {});
  bool set_is_whole(const std::vector<int> &files, bool print_whole);
  bool numbers_exist(const std::vector<std::pair<int, int>> &items, std::vector<int> &numbers);
  bool usable_set_name();
  bool dir_ready(const std::string &dir);
  int read_identity();
  // The port as a person names it: COM1, COM2, or the device's last part.
  std::string port_short_name() const;
  int engine_outcome(int r, int go_on);
  int compare_files(const std::vector<int> &files, on_difference mode);
  int count_differences(const std::vector<int> &files);
  int radio_only(tran_kind kind);
  int finish(int outcome);

  int read_set();
  std::vector<std::string> read_names(const std::vector<int> &files);
  int save_read(const std::vector<int> &files, const std::vector<std::string> &names);
  void describe_out_of_bounds(const std::vector<std::string> &values);
  int write_set();
  int compare_set();
  int service_id();
  int history();
  int show_log();
  // Without a radio (batch_sets.cpp, batch_ports.cpp).
  int list_sets();
  int diff_sets();
  int list_ports();
  int check_set();
  int show_ledger();

  int read_before_write(const std::vector<int> &files);
  bool save_backup(const std::vector<std::pair<int, std::string>> &texts);
  std::string backup_base() const;
  int mark_differing(const std::vector<int> &files);

  // The identity table (batch_identities.cpp).
  int check_identities(const std::vector<int> &files);
  int dry_run(const std::vector<int> &files);
  std::size_t dry_run_ports() const;
  bool ledger_view(identity_ledger::view &v);
  int claim_row(const std::vector<int> &files);
  int own_row(const std::vector<int> &files);
  std::vector<identity_ledger::table_row> ledger_rows() const;
  int settle_row(int outcome, const std::vector<int> &files);
  int release_row();
  std::string port_name() const;

  // The identity pool several stations share (batch_pool.cpp).
  std::string station() const;
  int open_pool(const std::string &pool);
  void pool_missed(const std::string &why, bool kept, const std::string &lost);
  int load_pool();
  int sync_pool();
  int show_pool_log();

  batch_args a_;
  bool utf8_;
  batch_progress progress_;
  tran_report report_;
  tran_driver driver_;
  start_up start_;
  // The set's files as the transfer box would offer them ticked.
  std::int16_t files_[file_kinds + 1] = {};

  int file_ = 0;  // the file being transferred, 0 between files
  bool quiet_ = false;  // no progress line for the files (the identity read)
  int taken_ = 0;  // parameters done by all the transfers
  bool only_changed_ = false;
  std::function<bool(const parameter &)> only_;  // the parameters a read takes; empty: all
  // The identity read at the start: "20=12 345;24=..." for the log, and
  // the values alone for the backup's name.
  std::vector<std::string> identity_values_;
  int done_ = 0;
  on_difference mode_ = on_difference::print;
  std::vector<const parameter *> marked_;

  identity_table table_;
  const identity_table::row *row_ = nullptr;  // the row this radio was given
  int tried_ = 0;  // parameters whose write was begun
  std::unique_ptr<identity_ledger::store> ledger_;
  identity_ledger::decision claim_;  // how the row was given
  std::shared_ptr<platform::pg::connection> pool_;  // the pool of --identities POOL; null for a file table
  identity_ledger::number_values identity_read_;  // the identity read at the start, as the ledger keeps it
  // --json: the differences printed, gathered for the document.
  json_out::json json_differences_ = json_out::json::array();
  // The first message said, and whether a result was printed.
  std::string first_message_;
  bool printed_ = false;
};
