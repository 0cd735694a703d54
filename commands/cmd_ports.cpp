// --ports: the serial ports of the machine, one line each, and with
// --probe whether a radio answers on each free one (its service ID, read as
// --service-id reads it, with a short reply time-out).
#include "engine/tran_eng.h"
#include "platform/console.h"
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "commands/command_context.h"
#include "commands/radio_session.h"
#include "texts/reasons.h"
#include "texts/text_numbers.h"

namespace {

// Seconds to wait for the radio's first byte while probing: a radio that
// is there answers within a fraction of that.
constexpr std::uint16_t probe_timeout_s = 1;

// Each free port that may be opened asked for its service ID, in order,
// until a stop signal; the outcome of the command.
int probe(command_context &c, ports_result &got) {
  radio_session s(c);
  if (!s.log_ready()) return out_failed;
  // The program's reply time-out is given back as it was found.
  const std::uint16_t usual = the_rlink.reply_timeout();
  the_rlink.set_reply_timeout(probe_timeout_s);
  int outcome = out_done;
  for (std::size_t i = 0; i < got.ports.size(); ++i) {
    const platform::serial_port_info &p = got.ports[i];
    if (p.use != platform::port_use::free || !p.may_open) continue;
    if (platform::stop_requested()) {
      c.out.say(txt_stopped);
      outcome = out_stopped;
      break;
    }
    c.out.say(txt_probing, p.device);
    the_eng.set_device(p.device);
    c.report = tran_report{};
    c.report.kind = tran_kind::word;
    std::uint16_t id = 0;
    const int r = outcome_of(c.driver.read_word(id), false, -1);
    got.found[i] = {true, r == out_done, id};
    // A port that could not even be opened says why; silence from a port
    // without a radio is the plain answer.
    if (r == out_no_answer) {
      const std::string why = port_reason_text(the_rlink.port_error());
      if (!why.empty()) c.out.plain(why);
    }
    // A probe that found no radio is no failure of the command; one
    // stopped by a signal ends it.
    if (r == out_stopped) {
      c.out.say(txt_stopped);
      outcome = out_stopped;
    }
    s.finish(r);
    if (outcome != out_done) break;
  }
  the_rlink.set_reply_timeout(usual);
  return outcome;
}

}  // namespace

int cmd_ports(command_context &c) {
  // A probe talks to radios: it starts as the commands that do.
  if (c.a.probe) {
    if (int r = c.setup(need_master | need_engine); r != out_done) return r;
  }
  ports_result got;
  got.ports = platform::list_serial_ports(c.env);
  got.found.resize(got.ports.size());
  got.probed = c.a.probe;
  if (got.ports.empty()) c.out.say(txt_no_ports);
  int outcome = out_done;
  if (c.a.probe && !got.ports.empty()) {
    outcome = probe(c, got);
    if (outcome == out_failed) return outcome;
  }
  c.print->ports(got);
  return outcome;
}
