// The results of the commands as JSON documents, one line each, as the
// manual's JSON OUTPUT gives them.
#include <string>

#include "engine/tran_report.h"
#include "platform/files.h"
#include "commands/json_out.h"
#include "commands/result_printer.h"
#include "commands/service_log.h"

namespace {

using json_out::json;

// A sysfs text for a document: null where sysfs says nothing.
json or_null(const std::string &s) { return s.empty() ? json() : json(s); }

class document_printer : public result_printer {
 public:
  explicit document_printer(command_output &out) : out_(out), lines_(plain_printer(out)) {}

  void check(const check_result &r) override {
    json doc = json_out::document("check");
    doc["set"] = r.set;
    doc["whole"] = r.whole();
    doc["files"] = json::array();
    for (const file_check &f : r.files) {
      json bounds = json::array(), unknown = json::array();
      for (const par_db::load_finding &x : f.findings)
        if (x.kind == par_db::load_finding::out_of_bounds)
          bounds.push_back({{"line", x.line}, {"parameter", x.num}, {"value", x.value}, {"bounds", x.bounds}});
        else
          unknown.push_back({{"line", x.line}, {"parameter", x.num}});
      json j = json::object();
      j["file"] = par_db::extension(f.file);
      j["name"] = f.name;
      j["whole"] = f.whole();
      j["parameters"] = f.parameters;
      j["empty"] = f.empty;
      j["unusable_lines"] = f.unusable;
      j["first_unusable_line"] = f.unusable > 0 ? json(f.first_unusable) : json(nullptr);
      j["missing"] = f.missing;
      j["out_of_bounds"] = std::move(bounds);
      j["unknown_parameters"] = std::move(unknown);
      doc["files"].push_back(std::move(j));
    }
    print(doc);
  }
  // A comparison cut short has no document: its failure's is printed.
  void compare(const compare_result &r) override {
    if (!r.complete) return;
    json doc = json_out::document("compare");
    doc["set"] = r.set;
    doc["files"] = json_out::files(r.files);
    doc["differences"] = json::array();
    for (const difference_value &d : r.differences)
      doc["differences"].push_back(json_out::difference(d, "computer", "radio"));
    doc["count"] = r.count;
    print(doc);
  }
  // A read's or a write's document is the summary of its ports, which the
  // parent of the ports gives; the port itself runs without --json.
  void transfer(const transfer_result &r) override { lines_->transfer(r); }
  void dry_run(const dry_run_result &r) override {
    json doc = json_out::document("write");
    doc["dry_run"] = true;
    doc["set"] = r.set;
    doc["steps"] = json::array();
    for (const dry_step &s : r.steps) {
      json j = json::object();
      j["step"] = s.what;
      j["file"] = s.file > 0 ? json(par_db::extension(s.file)) : json(nullptr);
      j["name"] = s.file > 0 ? json(s.name) : json(nullptr);
      j["parameters"] = s.numbers;
      j["address"] = s.file > 0 ? json(nullptr) : json(600);
      j["word"] = s.what == "word" ? json(s.word) : json(nullptr);
      doc["steps"].push_back(std::move(j));
    }
    doc["keep"] = json::array();
    for (const auto &[number, files] : r.keep)
      doc["keep"].push_back({{"parameter", number}, {"files", json_out::files(files)}});
    doc["rows"] = json::array();
    for (const dry_row &w : r.rows) {
      json values = json::object();
      for (const auto &[number, cell] : w.values) values[std::to_string(number)] = console_text(cell, true);
      doc["rows"].push_back({{"table", w.table}, {"row", w.number}, {"label", w.label}, {"values", values}});
    }
    print(doc);
  }
  void service_id(const service_id_result &r) override {
    json doc = json_out::document("service-id");
    doc["service_id"] = r.id;
    print(doc);
  }
  void history(const history_result &r) override {
    json doc = json_out::document("history");
    doc["records"] = json::array();
    for (const radio_record &h : r.records)
      doc["records"].push_back({{"word", h.word}, {"day", h.b[0]}, {"month", h.b[1]}, {"year", h.b[2] + 1900}});
    print(doc);
  }
  void log(const log_result &r) override {
    json doc = json_out::document("log");
    doc["path"] = r.path;
    std::vector<std::string> records;
    for (const auto &[station, line] : r.lines) records.push_back(r.from_pool ? station + "\t" + line : line);
    doc["lines"] = r.header.empty() ? json::array() : json_out::records(r.header, records);
    print(doc);
  }
  void sets(const sets_result &r) override {
    json doc = json_out::document("sets");
    doc["directory"] = r.directory;
    doc["sets"] = json::array();
    for (const set_listing &s : r.sets)
      doc["sets"].push_back({{"name", s.name},
                             {"files", json_out::files(s.files)},
                             {"description", console_text(s.description, true)},
                             {"modified", service_log::iso_time(s.modified)}});
    print(doc);
  }
  void diff(const diff_result &r) override {
    // Tens of thousands of differences: each becomes text as it comes.
    json_out::doc_text doc("diff");
    doc.add("set_a", r.set_a);
    doc.add("set_b", r.set_b);
    doc.add("files", json_out::files(r.compared));
    doc.add("only_in_a", json_out::files(r.only_a));
    doc.add("only_in_b", json_out::files(r.only_b));
    doc.begin_array("differences");
    for (const difference_value &d : r.differences) doc.element(json_out::difference(d, "a", "b"));
    doc.end_array();
    doc.add("count", r.count);
    out_.result(doc.finish());
  }
  void ports(const ports_result &r) override {
    json doc = json_out::document("ports");
    doc["probed"] = r.probed;
    doc["ports"] = json::array();
    for (std::size_t i = 0; i < r.ports.size(); ++i) {
      const platform::serial_port_info &p = r.ports[i];
      json port = {{"device", p.device},
                   {"name", p.name},
                   {"kind", p.kind},
                   {"stable_names", p.stable_names},
                   {"driver", or_null(p.driver)},
                   {"vendor_id", or_null(p.vendor_id)},
                   {"product_id", or_null(p.product_id)},
                   {"manufacturer", or_null(p.manufacturer)},
                   {"product", or_null(p.product)},
                   {"serial", or_null(p.serial)},
                   {"state", port_use_word(p.use)},
                   {"may_open", p.may_open},
                   {"group", or_null(p.group)}};
      if (r.probed) {
        const port_probe &f = r.found[i];
        json radio = {{"asked", f.asked}, {"answered", f.answered}};
        radio["service_id"] = f.answered ? json(f.id) : json();
        port["radio"] = radio;
      }
      doc["ports"].push_back(port);
    }
    print(doc);
  }
  void ledger(const ledger_result &r) override {
    json doc = json_out::document("ledger");
    doc["table"] = r.table;
    doc["ledger"] = r.ledger;
    if (r.history) {
      const bool headed = !r.lines.empty() && r.lines[0].rfind("row\tlabel\t", 0) == 0;
      doc["lines"] = json_out::records(headed ? r.lines[0] : identity_ledger::header,
                                       std::vector<std::string>(r.lines.begin() + (headed ? 1 : 0), r.lines.end()));
      print(doc);
      return;
    }
    using identity_ledger::state;
    int counts[5] = {};
    doc["rows"] = json::array();
    for (const ledger_row &w : r.rows) {
      ++counts[static_cast<int>(w.now)];
      const std::string values = w.given && !w.s.values.empty() ? w.s.values : w.values;
      json j = json::object();
      j["row"] = w.row;
      j["label"] = w.label;
      j["values"] = json_out::identity(values);
      j["state"] = identity_ledger::state_word(w.now);
      // A row never given and a claimed one that has not ended alike: what
      // no line gives is null.
      j["result"] = json_out::field("result", w.given ? w.s.last.result : "");
      j["time"] = json_out::field("time", w.given ? w.s.time : "");
      j["port"] = json_out::field("port", w.given ? w.s.last.port : "");
      j["identity_before"] = json_out::identity(w.given ? w.s.before : "");
      j["identity_after"] = json_out::identity(w.given ? w.s.after : "");
      j["lines"] = w.given ? w.s.lines : 0;
      doc["rows"].push_back(std::move(j));
    }
    json c = json::object();
    for (state s : {state::done, state::kept, state::claimed, state::released, state::free})
      c[identity_ledger::state_word(s)] = counts[static_cast<int>(s)];
    doc["counts"] = std::move(c);
    doc["torn"] = r.torn;
    print(doc);
  }
  void identities_load(const identities_load_result &r) override {
    const bool any = r.last >= r.first;
    json doc = json_out::document("identities-load");
    doc["table"] = r.table;
    doc["first_row"] = any ? json(r.first) : json(nullptr);
    doc["last_row"] = any ? json(r.last) : json(nullptr);
    doc["rows"] = any ? r.last - r.first + 1 : 0;
    print(doc);
  }
  void fields(const fields_result &r) override {
    json doc = json_out::document(r.command);
    for (const auto &[name, value] : r.fields) doc[name] = value;
    print(doc);
  }
  void failure(const std::string &command, int code) override {
    if (out_.printed() || code == out_done) return;
    print(json_out::failure(command, out_.first_message(), code));
  }

 private:
  void print(const json &doc) { out_.result(json_out::text(doc)); }
  command_output &out_;
  std::unique_ptr<result_printer> lines_;
};

}  // namespace

std::unique_ptr<result_printer> json_printer(command_output &out) { return std::make_unique<document_printer>(out); }
