// The results of the commands as plain lines: tab-separated fields that
// scripts cut apart, names made printable.
#include <algorithm>
#include <string>

#include "engine/history_line.h"
#include "platform/tab_fields.h"
#include "commands/result_printer.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

std::vector<std::string> check_lines(const file_check &f, bool whole_line) {
  const std::string name = printable(f.name);
  std::vector<std::string> lines;
  if (f.empty) lines.push_back(text_with(txt_file_empty, {name}));
  if (f.unusable > 0)
    lines.push_back(text_with(f.unusable == 1 ? txt_file_unusable_line : txt_file_unusable_lines,
                              {name, std::to_string(f.unusable), std::to_string(f.first_unusable)}));
  if (f.missing > 0)
    lines.push_back(
        text_with(f.missing == 1 ? txt_file_missing_one : txt_file_missing, {name, std::to_string(f.missing)}));
  // Values the radio must not get as they stand, and lines of another
  // master's parameters.
  for (const par_db::load_finding &x : f.findings) {
    const std::string at = std::to_string(x.line), num = printable(x.num), value = printable(x.value);
    if (x.kind == par_db::load_finding::out_of_bounds)
      lines.push_back(text_with(txt_value_out_of_bounds, {name, at, num, value, x.bounds}));
    else
      lines.push_back(text_with(txt_unknown_parameter, {name, at, num}));
  }
  if (lines.empty() && whole_line)
    lines.push_back(
        text_with(f.parameters == 1 ? txt_file_whole_one : txt_file_whole, {name, std::to_string(f.parameters)}));
  return lines;
}

std::string number_ranges(std::vector<int> n) {
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  std::string out;
  for (std::size_t i = 0; i < n.size();) {
    std::size_t j = i;
    while (j + 1 < n.size() && n[j + 1] == n[j] + 1) ++j;
    out += (out.empty() ? "" : ",") + std::to_string(n[i]) + (j > i ? "-" + std::to_string(n[j]) : "");
    i = j + 1;
  }
  return out;
}

std::string difference_text(const difference_value &d, bool utf8) {
  std::string line;
  for (const std::string &f : d.fields) line += (line.empty() ? "" : "\t") + console_text(f, utf8);
  return line;
}

const char *port_use_word(platform::port_use u) {
  switch (u) {
    case platform::port_use::free: return "free";
    case platform::port_use::busy: return "busy";
    case platform::port_use::unknown: break;
  }
  return "unknown";
}

namespace {

class plain : public result_printer {
 public:
  explicit plain(command_output &out) : out_(out) {}

  void check(const check_result &r) override {
    for (const file_check &f : r.files)
      for (const std::string &l : check_lines(f, true)) out_.result(console_text(l, out_.utf8()));
  }
  void compare(const compare_result &r) override { differences(r.differences); }
  void transfer(const transfer_result &r) override {
    for (const std::string &m : r.backup) out_.result(printable(m));
    differences(r.differences);
    for (const std::string &m : r.saved) out_.result(printable(m));
  }
  void dry_run(const dry_run_result &r) override {
    for (const dry_step &s : r.steps)
      if (s.what == "word")
        out_.result("word\t600\t" + std::to_string(s.word));
      else if (s.file == 0)
        out_.result(s.what + "\t600");
      else
        out_.result(s.what + "\t" + printable(s.name) + "\t" + std::to_string(s.numbers.size()) + "\t" +
                    number_ranges(s.numbers));
    for (const auto &[number, files] : r.keep) {
      std::string in;
      for (int f : files) in += std::string(in.empty() ? "" : ",") + par_db::extension(f);
      out_.result("keep\t" + std::to_string(number) + "\t" + in);
    }
    for (const dry_row &w : r.rows) {
      out_.result("row\t" + printable(w.table) + "\t" + std::to_string(w.number) + "\t" + printable(w.label));
      for (const auto &[number, cell] : w.values)
        out_.result("value\t" + std::to_string(number) + "\t" + printable(console_text(cell, out_.utf8())));
    }
  }
  void service_id(const service_id_result &r) override {
    std::string label = out_.text(txt_service_id);
    if (label.size() < 13) label.append(13 - label.size(), ' ');
    out_.result(label + std::to_string(r.id));
  }
  void history(const history_result &r) override {
    for (const radio_record &h : r.records) out_.result(history_line(h.word, h.b[0], h.b[1], h.b[2]));
  }
  void log(const log_result &r) override {
    // The pool's log has no header of its own without lines.
    if (r.from_pool && r.lines.empty()) return;
    if (!r.header.empty()) out_.result(r.header);
    for (const auto &[station, line] : r.lines) out_.result(r.from_pool ? printable(station) + "\t" + line : line);
  }
  void sets(const sets_result &r) override {
    for (const set_listing &s : r.sets)
      out_.result(printable(s.name) + "\t" + service_log::files_text(s.files) + "\t" +
                  printable(console_text(s.description, out_.utf8())) + "\t" + service_log::iso_time(s.modified));
  }
  void diff(const diff_result &r) override { differences(r.differences); }
  void ports(const ports_result &r) override {
    for (std::size_t i = 0; i < r.ports.size(); ++i) {
      const platform::serial_port_info &p = r.ports[i];
      std::string names;
      for (const std::string &n : p.stable_names) names += (names.empty() ? "" : " ") + n;
      const std::string ids = p.vendor_id.empty() ? "" : p.vendor_id + ":" + p.product_id;
      std::string line = printable(p.device);
      for (const std::string &field :
           {p.kind, std::string(port_use_word(p.use)), std::string(p.may_open ? "yes" : "no"), p.group, p.driver, ids,
            p.manufacturer, p.product, p.serial, names})
        line += "\t" + printable(field);
      const port_probe &f = r.found[i];
      if (r.probed) line += "\t" + (!f.asked ? std::string("-") : f.answered ? std::to_string(f.id) : "none");
      out_.result(line);
    }
  }
  void ledger(const ledger_result &r) override {
    if (r.history) {
      // As stored: its fields keep their tabs; any other control character
      // (of a ledger edited by hand) a terminal would obey is shown as '?'.
      for (const std::string &l : r.lines) {
        std::string out;
        for (const std::string &f : tab_fields(l)) out += (out.empty() ? "" : "\t") + printable(f);
        out_.result(out);
      }
      return;
    }
    int counts[5] = {};
    for (const ledger_row &w : r.rows) {
      ++counts[static_cast<int>(w.now)];
      const std::string values = w.given && !w.s.values.empty() ? w.s.values : w.values;
      out_.result(std::to_string(w.row) + "\t" + printable(w.label) + "\t" + printable(values) + "\t" +
                  identity_ledger::state_word(w.now) + "\t" + (w.given ? printable(w.s.last.port) : "-") + "\t" +
                  (w.given ? printable(w.s.time) : "-"));
    }
    using identity_ledger::state;
    std::string line = "rows " + std::to_string(r.rows.size());
    for (state s : {state::done, state::kept, state::claimed, state::released, state::free})
      line += std::string(s == state::done ? ": " : ", ") + std::to_string(counts[static_cast<int>(s)]) + " " +
              identity_ledger::state_word(s);
    out_.result(line);
  }
  // The rows loaded are said as a message.
  void identities_load(const identities_load_result &) override {}
  void fields(const fields_result &r) override {
    std::string line;
    for (const auto &[name, value] : r.fields) line += (line.empty() ? "" : "\t") + printable(value);
    out_.result(line);
  }
  // The messages have said why.
  void failure(const std::string &, int) override {}

 private:
  void differences(const std::vector<difference_value> &d) {
    for (const difference_value &x : d) out_.result(difference_text(x, out_.utf8()));
  }
  command_output &out_;
};

}  // namespace

std::unique_ptr<result_printer> plain_printer(command_output &out) { return std::make_unique<plain>(out); }
