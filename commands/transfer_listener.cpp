// The answers a command gives the transfer engine in place of the keyboard
// and the question boxes.
#include "commands/transfer_listener.h"

#include <ctime>

#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/console.h"
#include "radio/qv_rlink.h"
#include "screen/qv_str.h"
#include "commands/difference_line.h"
#include "commands/service_log.h"
#include "texts/reasons.h"
#include "texts/text_numbers.h"

bool transfer_listener::stop_asked() { return platform::stop_requested(); }

void transfer_listener::parameter_done(const parameter &) {
  ++taken_;
  if (file_ != 0) progress_.step(++done_);
}

bool transfer_listener::stop_before_file(bool) { return platform::stop_requested(); }

void transfer_listener::file_begins(tran_kind kind, int file) {
  if (o_.quiet || file == 0) return;
  int total = 0;
  for (parameter &p : the_db.master())
    if (p.sg() == file && (!o_.only_changed || p.is_changed()) && (!o_.only || o_.only(p))) ++total;
  const int verb = kind == tran_kind::write  ? txt_writing
                   : kind == tran_kind::read ? txt_reading
                                             : txt_comparing;
  progress_.begin(std::string(text_of(verb)) + " " + text_of(set_file_text(file)), total);
  file_ = file;
  done_ = 0;
}

void transfer_listener::file_ends(int) {
  if (file_ == 0) return;
  file_ = 0;
  // A port that cannot be opened: the file never began.
  if (!port_reason_text(the_rlink.port_error()).empty())
    progress_.drop();
  else
    progress_.end();
}

bool transfer_listener::record_ready(std::string &why) { return service_log::ready(log_, why); }

bool transfer_listener::keep_record(const tran_report &r, std::string &why) {
  if (!service_log::append(log_, r, why)) return false;
  if (copy_) copy_(service_log::line(r, service_log::iso_time(std::time(nullptr))));
  return true;
}

bool transfer_listener::go_on_after(const parameter &p, const parameter *radio) {
  if (!radio) {
    qv_str title(200);
    p.title_line(title, true);
    // The number stands right-aligned in its column: its blanks are not
    // part of the message.
    std::string named = title.text();
    named.erase(0, named.find_first_not_of(' '));
    out_.say(txt_refused_parameter, console_text(named, out_.utf8()));
    return false;  // a refusal ends the command
  }
  if (o_.mark)
    marked_.push_back(&p);
  else
    differences_.push_back({difference_fields(p, *radio), p.num(), p.i()});
  return true;
}
