// --ports: the serial ports of the machine, one line each, and with
// --probe whether a radio answers on each free one (its service ID, read as
// --service-id reads it, with a short reply time-out).
#include <cstdlib>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "engine/tran_eng.h"
#include "platform/console.h"
#include "platform/serial_ports.h"
#include "commands/batch_job.h"
#include "commands/json_out.h"
#include "texts/reasons.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

namespace {

// Seconds to wait for the radio's first byte while probing: a radio that
// is there answers within a fraction of that.
constexpr std::uint16_t probe_timeout_s = 1;
// The reply time-out of every other exchange.
constexpr std::uint16_t usual_timeout_s = 3;

// What a probe found on one port.
struct probe_result {
  bool asked = false;     // the port was free and could be opened
  bool answered = false;  // a radio answered with its service ID
  std::uint16_t id = 0;
};

const char *use_word(platform::port_use u) {
  switch (u) {
    case platform::port_use::free: return "free";
    case platform::port_use::busy: return "busy";
    case platform::port_use::unknown: break;
  }
  return "unknown";
}

// A sysfs text for a document: null where sysfs says nothing.
json_out::json or_null(const std::string &s) { return s.empty() ? json_out::json() : json_out::json(s); }

}  // namespace

int batch_job::list_ports() {
  const std::vector<platform::serial_port_info> ports = platform::list_serial_ports(platform::environment::of_process());
  if (ports.empty()) say(txt_no_ports);

  std::vector<probe_result> found(ports.size());
  int outcome = out_done;
  if (a_.probe && !ports.empty()) {
    if (!log_ready()) return out_failed;
    the_rlink.set_reply_timeout(probe_timeout_s);
    for (std::size_t i = 0; i < ports.size() && outcome == out_done; ++i) {
      const platform::serial_port_info &p = ports[i];
      if (p.use != platform::port_use::free || !p.may_open) continue;
      if (platform::stop_requested()) {
        say(txt_stopped);
        outcome = out_stopped;
        break;
      }
      say(txt_probing, p.device);
      the_eng.set_device(p.device);
      report_ = tran_report{};
      report_.kind = tran_kind::word;
      std::uint16_t id = 0;
      const int r = outcome_of(driver_.read_word(id), false, -1);
      found[i].asked = true;
      found[i].answered = r == out_done;
      found[i].id = id;
      // A port that could not even be opened says why; silence from a
      // port without a radio is the plain answer.
      if (r == out_no_answer) {
        const std::string why = port_reason_text(the_rlink.port_error());
        if (!why.empty()) plain(why);
      }
      // A probe that found no radio is no failure of the command; one
      // stopped by a signal ends it.
      if (r == out_stopped) {
        say(txt_stopped);
        outcome = out_stopped;
      }
      finish(r);
    }
    the_rlink.set_reply_timeout(usual_timeout_s);
  }

  if (a_.json) {
    json_out::json doc = json_out::document("ports");
    doc["probed"] = a_.probe;
    doc["ports"] = json_out::json::array();
    for (std::size_t i = 0; i < ports.size(); ++i) {
      const platform::serial_port_info &p = ports[i];
      json_out::json port = {{"device", p.device},
                             {"name", p.name},
                             {"kind", p.kind},
                             {"stable_names", p.stable_names},
                             {"driver", or_null(p.driver)},
                             {"vendor_id", or_null(p.vendor_id)},
                             {"product_id", or_null(p.product_id)},
                             {"manufacturer", or_null(p.manufacturer)},
                             {"product", or_null(p.product)},
                             {"serial", or_null(p.serial)},
                             {"state", use_word(p.use)},
                             {"may_open", p.may_open},
                             {"group", or_null(p.group)}};
      if (a_.probe) {
        json_out::json radio = {{"asked", found[i].asked}, {"answered", found[i].answered}};
        radio["service_id"] = found[i].answered ? json_out::json(found[i].id) : json_out::json();
        port["radio"] = radio;
      }
      doc["ports"].push_back(port);
    }
    result(json_out::text(doc));
    return outcome;
  }
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const platform::serial_port_info &p = ports[i];
    std::string names;
    for (const std::string &n : p.stable_names) names += (names.empty() ? "" : " ") + n;
    const std::string ids = p.vendor_id.empty() ? "" : p.vendor_id + ":" + p.product_id;
    std::string line = printable(p.device);
    for (const std::string &field :
         {p.kind, std::string(use_word(p.use)), std::string(p.may_open ? "yes" : "no"), p.group, p.driver, ids,
          p.manufacturer, p.product, p.serial, names})
      line += "\t" + printable(field);
    if (a_.probe)
      line += "\t" + (!found[i].asked ? std::string("-") : found[i].answered ? std::to_string(found[i].id) : "none");
    result(line);
  }
  return outcome;
}
