// The radio link as the program sees it: one object whose methods each run
// one complete exchange with the radio, and the call-number record helpers.
// A link works on the line and the clock it is handed (a serial port of its
// own and the monotonic clock unless others are given), and tells the
// listener handed to it with the port it opens.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "radio/frame.h"
#include "radio/link_listener.h"
#include "radio/link_port.h"

// Results of the command methods (and of the transfer operations above them).
inline constexpr int rl_done = 0;     // success
inline constexpr int rl_failed = 1;   // no ack, no reply, unexpected reply, port not opened
inline constexpr int rl_stopped = 2;  // stopped by the user with Esc
inline constexpr int rl_refused = 3;  // the radio answered a memory command with 7 or 9
// (transfer operations only) the radio took part in the operation, but no
// access end it was sent was acknowledged: it may still be in its access
// (programming) mode.
inline constexpr int rl_in_access = 4;

// The state word of a transfer: the step the transfer engine takes next.
// open_device, xfer_start, mode_start, read_word, mode_end and xfer_end set it
// themselves; the engine moves it on after its other steps. Files 1, 2 and
// 6 to 11 move inside the access, files 3 to 5 after it.
enum xfer_state : std::int16_t {
  xs_idle = 0,       // the port not opened yet
  xs_opened = 1,     // next: transfer start
  xs_started = 2,    // next: access start, or past the access
  xs_access = 3,     // the access started; next: the word step or the files
  xs_word = 4,       // next: the word at 600 written or read, or the history
  xs_word_done = 5,  // next: the files, or access end
  xs_file1 = 6,
  xs_file2 = 7,
  xs_bank = 8,  // next: the selector byte of files 6 to 11
  xs_file6 = 9,
  xs_file7 = 10,
  xs_file8 = 11,
  xs_file9 = 12,
  xs_file10 = 13,
  xs_file11 = 14,
  xs_access_end = 15,    // next: access end
  xs_access_ended = 16,  // next: files 3 to 5, or transfer end
  xs_file3 = 17,
  xs_file4 = 18,
  xs_file5 = 19,
  xs_end = 20,  // next: transfer end
};

// States whose step moves the parameters of one file (the bank selector
// between files 2 and 6 is a command of the engine's own).
inline bool is_file_state(int st) {
  return (st >= xs_file1 && st <= xs_file2) || (st >= xs_file6 && st <= xs_file11) ||
         (st >= xs_file3 && st <= xs_file5);
}

// Line addresses of the radio's three request handlers.
inline constexpr std::uint8_t addr_radio_mem = 0x0A;     // memory and access commands
inline constexpr std::uint8_t addr_radio_text = 0x0B;    // the three text tables
inline constexpr std::uint8_t addr_radio_digits = 0x0C;  // dialling-digit strings

// Command bytes of requests and replies.
inline constexpr std::uint8_t cmd_mem = 0x3F;        // memory and access requests
inline constexpr std::uint8_t cmd_mem_reply = 0x40;  // their replies
inline constexpr std::uint8_t cmd_digits = 0x09;
inline constexpr std::uint8_t cmd_digits_reply = 0x0A;
inline constexpr std::uint8_t cmd_status_text = 0x50;  // replies carry the same byte
inline constexpr std::uint8_t cmd_data_text = 0x51;
inline constexpr std::uint8_t cmd_code_text = 0x52;

// Sub-commands: the first data byte of a request.
inline constexpr std::uint8_t sub_read = 1;
inline constexpr std::uint8_t sub_write_text = 2;
inline constexpr std::uint8_t sub_write = 3;  // memory or digits
inline constexpr std::uint8_t sub_access_end = 5;
inline constexpr std::uint8_t sub_access_start = 6;

// Status bytes of replies (first reply data byte).
inline constexpr std::uint8_t st_read_ok = 1;      // read_mem
inline constexpr std::uint8_t st_write_ok = 3;     // write_mem
inline constexpr std::uint8_t st_digits_ok = 1;    // write_digits
inline constexpr std::uint8_t st_digits_read = 5;  // read_digits
inline constexpr std::uint8_t st_text_ok = 0;      // text reads and writes
inline constexpr std::uint8_t st_refused_7 = 7;
inline constexpr std::uint8_t st_refused_9 = 9;

// Radio addresses used by the transfer engine.
inline constexpr std::uint16_t radio_word_addr = 600;     // installation word
inline constexpr std::uint16_t radio_history_addr = 620;  // five records, 620..624
inline constexpr int radio_history_count = 5;

// Field lengths of the text and digit commands.
inline constexpr int status_text_len = 17;
inline constexpr int data_text_len = 100;
inline constexpr int code_text_len = 20;
inline constexpr int digits_len = 21;

// Largest byte count of one memory command (request n + 3 bytes in cmd_buf).
inline constexpr int mem_max_count = 107;

// Size of a link's cmd_buf: requests are built there and replies received
// into the same bytes.
inline constexpr std::size_t cmd_buf_size = 110;

// One history record: a 16-bit word (high byte first on the line) and three bytes.
struct radio_record {
  std::uint16_t word = 0;
  std::uint8_t b[3] = {0, 0, 0};
};

class qv_rlink {
 public:
  // State xs_idle; a serial port of its own on the monotonic clock; the
  // frame layer's reply time-out 3 seconds.
  qv_rlink();
  qv_rlink(const qv_rlink &) = delete;
  qv_rlink &operator=(const qv_rlink &) = delete;

  // The line and the clock the link works on from now (while the port is
  // closed), and back to its own serial port and the monotonic clock.
  void use_line(byte_link &line, link_clock &clock);
  void use_own_line();
  bool on_own_line() const { return port_.line == own_line_.get(); }
  // The frame layer of this link: its line, clock and state.
  link_port &port() { return port_; }
  const link_port &port() const { return port_; }
  void set_reply_timeout(std::uint16_t seconds);
  std::uint16_t reply_timeout() const { return port_.state.reply_timeout; }
  // The bytes requests are built in and replies received into.
  std::uint8_t *cmd_buf() { return cmd_buf_; }

  // Opens the device; state xs_opened. Result 1 when the device cannot be
  // opened (or is empty: no port selected): port_error() says which and
  // why. The listener is told and asked (see link_listener) until the port
  // is closed; without one nobody is, and no wait asks to stop.
  int open_device(const std::string &device, link_listener &listener);
  int open_device(const std::string &device);
  int close_port();
  const platform::port_reason &port_error() const;

  // Opens the trace, state xs_started, pauses 1.5 s; 0, or rl_stopped when
  // a stop ended the pause early (nothing has been sent yet).
  int xfer_start();
  int xfer_end();    // closes the trace, state xs_opened; 0
  int mode_start();  // access start; state xs_access on success
  int mode_end();    // access end; state xs_access_ended on success

  // Memory at a 16-bit radio address; count 0..mem_max_count (larger: 1,
  // nothing sent). read_mem leaves buf untouched unless a reply with the
  // right destination and command came.
  int write_mem(std::uint16_t addr, const std::uint8_t *data, int count);
  int read_mem(std::uint16_t addr, std::uint8_t *buf, int count);

  // Dialling-digit strings ("0".."9", "#", "*", "_"), 21 positions.
  int write_digits(std::uint8_t index, std::string_view digits);
  int read_digits(std::uint8_t index, std::string &digits);

  // Texts in code page 437, sent in the radio's character set; fields of
  // 17 (status), 100 (data) and 20 (code) characters.
  int write_status_text(std::uint8_t index, std::string_view text);
  int write_data_text(std::uint8_t index, std::string_view text);
  int write_code_text(std::uint8_t index, std::string_view text);
  int read_status_text(std::uint8_t index, std::string &text);
  int read_data_text(std::uint8_t index, std::string &text);
  int read_code_text(std::uint8_t index, std::string &text);

  // The word at radio address 600; state xs_word_done on success.
  int read_word(std::uint16_t &value);
  int write_word(std::uint16_t value);
  // Five bytes at the address; the record is cleared first.
  int read_record(std::uint16_t addr, radio_record &rec);
  // Writes the selector byte at address file index - 5 (6..11 -> 1..6, else 1).
  int select_bank(int file_index, std::uint8_t selector);

  // The listener's stop is asked while an exchange waits for the radio
  // (see frame_recv) and every 50 ms of the pauses: once it says true, the
  // waiting exchange and every later one end with rl_stopped, sending
  // nothing more, until the stop is taken. The transfer start's pause and
  // the one after an access end's reply end at the stop; the access
  // start's and end's others -- the radio's time between frames -- run
  // out, and their exchange counts as done. The short pauses after the
  // other commands are not asked in. Every exchange tells the listener
  // that the line is busy first.
  bool stopped() const { return stopped_; }
  // The stop has been dealt with: the exchanges go on, and the listener's
  // stop is no longer asked until the port is opened again.
  void take_stop();

  std::int16_t get_state() const { return state_; }
  void set_state(std::int16_t state) { state_ = state; }
  // True once an access start has gone out since the port was opened and
  // no access end has been answered: the radio may be in its access mode,
  // acknowledged or not.
  bool access_sent() const { return access_sent_; }
  // True once the radio has answered anything (an acknowledgement or a
  // reply) since the port was opened.
  bool answered() const { return answered_; }

 private:
  int open_with(const std::string &device, link_listener *listener);
  int write_text(std::uint8_t cmd, std::uint8_t index, std::string_view text, int field);
  int read_text(std::uint8_t cmd, std::uint8_t index, std::string &text, int field, bool stop_at_ff);
  // What a pause does with a stop asked for during it: the radio's time
  // between two frames is waited out whole (the stop is noted, so nothing
  // but an access end goes next); a pause that nothing but the end of the
  // operation can follow ends at the stop.
  enum class on_stop { wait_out, end };
  // Pauses `ms`, asking the listener's stop on the way (never without one);
  // true when a stop ended it early.
  bool pause(std::uint32_t ms, on_stop how);
  int mode_exchange(std::uint8_t sub, std::uint32_t wait_before_reply, on_stop after_reply);
  int exchange(std::uint8_t dest, std::uint8_t cmd, int len, frame_head &reply);
  void step_activity();
  // The listener's stop as the frame layer asks it: once it has said true,
  // true until the stop is taken.
  bool ask_stop();
  // What the frame layer is handed to ask: empty while nothing is asked.
  stop_fn asked();

  std::unique_ptr<byte_link> own_line_;
  link_port port_;
  std::uint8_t cmd_buf_[cmd_buf_size] = {};
  std::int16_t state_ = xs_idle;
  link_listener *listener_ = nullptr;  // while the port is open
  bool asking_ = false;                // whether the listener's stop is asked
  bool stopped_ = false;
  bool access_sent_ = false;
  bool answered_ = false;
};

// The program's radio link.
extern qv_rlink the_rlink;

// A call number as the radio stores it: prefix and 16-bit ident.
struct callnbr_val {
  std::uint8_t prefix = 0;
  std::uint16_t ident = 0;
};

// Record byte 0 = prefix, 2 = ident high, 3 = ident low; byte 1 is the caller's.
void callnbr_to_radio(const callnbr_val &v, std::uint8_t rec[4]);
// prefix = byte 0, ident = byte 2 * 256 + byte 3; result 0.
int callnbr_from_radio(callnbr_val &v, const std::uint8_t rec[4]);
// 1 (out of range) when the prefix is above 127 or the ident outside
// 1..8100 (the MPT 1327 ranges), else 0. The call-number parameter passes
// its value.
int callnbr_valid(const callnbr_val &v);
