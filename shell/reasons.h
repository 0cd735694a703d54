// The words of the language file for why a serial port or a print
// destination cannot be used; the device, group and file names go into the
// texts as parameters.
#pragma once
#include <string>

#include "platform/printer.h"
#include "platform/serial.h"

// Text numbers of the reasons.
enum reason_text : int {
  txt_no_device = 400,
  txt_busy = 401,
  txt_no_permission = 402,
  txt_join_group = 403,
  txt_cannot_open = 404,
  txt_not_serial = 405,
  txt_settings_unreadable = 406,
  txt_line_not_set = 407,
  txt_modem_lines = 408,
  txt_no_port_selected = 409,
  txt_no_dest = 410,
  txt_spooler_missing = 411,
  txt_spooler_not_started = 412,
  txt_spooler_refused = 413,
  txt_spooler_said = 414,
  txt_spooler_stopped = 415,
  txt_no_directory = 416,
  txt_no_write_permission = 417,
  txt_disk_full = 418,
  txt_file_error = 419,
  txt_no_reader = 424,
  txt_not_file_or_device = 425,
  txt_own_terminal = 426,
};

// "" when there is nothing to tell (fault none).
std::string port_reason_text(const platform::port_reason &r);
std::string print_reason_text(const print_reason &r);
