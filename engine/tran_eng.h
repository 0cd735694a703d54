// tran_eng: the transfer engine. Each operation is one complete conversation
// with the radio: the port is opened, the radio is taken through a fixed
// sequence of steps chosen by the radio link's state word, and the port is
// closed again, whatever the outcome.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "radio/frame.h"
#include "radio/qv_rlink.h"

class par_db;
class parameter;
class tran_listener;

// Whether a transfer of set file `file` runs between access start and end:
// files 3 to 5 go without them, but for the write of file 3. A write so
// framed also writes the word at radio address 600.
inline bool file_in_access(int file, bool write) { return file <= 2 || file >= 6 || (write && file == 3); }

class tran_eng {
 public:
  tran_eng() = default;

  void set_db(par_db *db) { db_ = db; }
  // The port of the configuration's index (0 COM1, 1 COM2; its device as
  // com_device names it), or a serial device named outright.
  void set_port(int port) {
    port_ = static_cast<std::uint16_t>(port);
    device_.clear();
  }
  void set_device(const std::string &device) { device_ = device; }
  par_db *db() const { return db_; }
  int port() const { return port_; }
  // The device the operations open.
  std::string device() const { return device_.empty() ? com_device(port_) : device_; }
  // The devices of COM1 and COM2 are those the environment names (see
  // platform::environment::com_device); /dev/ttyS0 and /dev/ttyS1 until
  // it is given.
  void set_ports_of(const platform::environment &env) {
    ports_.com1 = env.com1;
    ports_.com2 = env.com2;
  }
  // The device of a port index; "" for an index that names no port.
  std::string com_device(int port) const { return ports_.com_device(port); }

  // Results: rl_done, rl_stopped when Esc or a stop signal stopped the
  // operation (in any step or wait for the radio), otherwise the failing
  // step's result (rl_failed no or bad answer, or the port cannot be
  // opened; rl_refused the radio refused one of the engine's own memory
  // commands). However it ends, an access it started is ended before the
  // port is let go.
  // The refusal or difference code and the go-on flag pass through from the
  // database operation of the same kind. The listener is asked to stop
  // while the link waits for the radio too.
  int write_radio(tran_listener &l, int file, bool only_changed, bool ask, int &refusal, int &go_on);
  // A read takes the parameters of the file that `only` accepts, or all.
  int read_radio(tran_listener &l, int file, bool ask, int &refusal, int &go_on,
                 const std::function<bool(const parameter &)> &only = {});
  int compare_radio(tran_listener &l, int file, int &difference, int &go_on);
  // The word at radio address 600 (the database's incoming word after a
  // success, 0 after a failure).
  int read_radio_word(tran_listener &l, std::uint16_t &value);
  // The radio's five history records, addresses 620 to 624.
  int read_history(tran_listener &l, radio_record rec[radio_history_count]);
  // Whether the last operation wrote the outgoing word at radio address
  // 600 (the radio acknowledged it), whatever its result.
  bool wrote_word() const { return wrote_word_; }

 private:
  enum class op { write, read, compare, word, history };
  struct run_args {
    op kind;
    int file;
    bool only_changed;
    bool ask;
    int *code;  // refusal or difference code
    int *go_on;
    radio_record *rec;
    int next_record;
    const std::function<bool(const parameter &)> *only = nullptr;
    tran_listener *listener = nullptr;
  };
  int run(run_args &a);
  int step(run_args &a, xfer_state state, bool &done);
  int file_step(run_args &a, int file_of_state, xfer_state next);
  int word_step(run_args &a);
  int history_step(run_args &a);
  int bank_step(const run_args &a);
  // The operations that move the parameters of set files.
  static bool file_op(op kind);
  // Whether the operation frames its steps with access start and end.
  static bool frames_access(const run_args &a);

  std::uint16_t port_ = 0;
  std::string device_;
  platform::environment ports_;  // only the two port devices
  par_db *db_ = nullptr;
  bool wrote_word_ = false;
};

extern tran_eng the_eng;

// The outgoing word written to radio address 600 identifies the programming
// installation. It comes from the environment variable QUOR_INSTALL_ID: a
// number 0..65535 in decimal or, with a leading 0x, in hexadecimal. Unset or
// empty, it is default_install_id.
inline constexpr std::uint16_t default_install_id = 0;

// Parses a QUOR_INSTALL_ID value; false for anything but a number 0..65535.
bool parse_install_id(std::string_view text, std::uint16_t &word);

// For the start-up: the outgoing word from QUOR_INSTALL_ID's value `value`
// ("" when unset). Returns true when it is empty or valid; false when it
// is a bad value, with `word` the default and `message` saying what is
// wrong, for the start-up to report.
bool install_id_from_env(const std::string &value, std::uint16_t &word, std::string &message);
