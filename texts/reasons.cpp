// Reasons for an unusable port or print destination, in the loaded language.
#include "texts/reasons.h"

#include "texts/text_numbers.h"
#include "texts/txt.h"

std::string port_reason_text(const platform::port_reason &r) {
  using platform::port_fault;
  switch (r.fault) {
    case port_fault::none: return "";
    case port_fault::none_selected: return text_of(txt_no_port_selected);
    case port_fault::no_device: return text_with(txt_no_device, {r.device});
    case port_fault::busy: return text_with(txt_busy, {r.device});
    case port_fault::no_permission:
      return r.group.empty() ? text_with(txt_no_permission, {r.device})
                             : text_with(txt_join_group, {r.device, r.group});
    case port_fault::cannot_open: return text_with(txt_cannot_open, {r.device});
    case port_fault::not_serial: return text_with(txt_not_serial, {r.device});
    case port_fault::settings_unreadable: return text_with(txt_settings_unreadable, {r.device});
    case port_fault::line_not_set: return text_with(txt_line_not_set, {r.device});
    case port_fault::modem_lines: return text_with(txt_modem_lines, {r.device});
    case port_fault::own_terminal: return text_with(txt_own_terminal, {r.device});
  }
  return "";
}

std::string print_reason_text(const platform::print_reason &r) {
  switch (r.fault) {
    case platform::print_fault::none: return "";
    case platform::print_fault::no_dest: return text_of(txt_no_dest);
    case platform::print_fault::no_directory: return text_with(txt_no_directory, {r.file});
    case platform::print_fault::no_permission: return text_with(txt_no_write_permission, {r.file});
    case platform::print_fault::disk_full: return text_with(txt_disk_full, {r.file});
    case platform::print_fault::file_error: return text_with(txt_file_error, {r.file, r.detail});
    case platform::print_fault::spooler_missing: return text_of(txt_spooler_missing);
    case platform::print_fault::spooler_not_started: return text_of(txt_spooler_not_started);
    case platform::print_fault::spooler_refused: return text_of(txt_spooler_refused);
    case platform::print_fault::spooler_said: return text_with(txt_spooler_said, {r.detail});
    case platform::print_fault::spooler_stopped: return text_of(txt_spooler_stopped);
    case platform::print_fault::no_reader: return text_with(txt_no_reader, {r.file});
    case platform::print_fault::not_file_or_device: return text_with(txt_not_file_or_device, {r.file});
  }
  return "";
}
