// The parent of several ports: its children started through
// port_processes, their pipes read as lines onto the board, the stop
// signals handed on, the summary and the worst exit code.
#include "commands/port_parent.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/tran_report.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "commands/batch_progress.h"
#include "commands/json_out.h"
#include "commands/port_children.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

// How often a live board is drawn again at most (the times go on).
constexpr int redraw_ms = 200;

// One port and its child.
struct port_run {
  std::string port, set;
  int row = 0;
  platform::child_process child;
  std::string out, err, channel;  // what came and is not a whole line yet
  bool ended = false;
  port_end end;
  // --json: the port's own document, and its other lines of output.
  json_out::json document;
  std::vector<std::string> lines;
  // The first message of the port's error output: why it failed.
  std::string reason;
};

// A message of the port shown on the board, the first kept as its reason.
void port_message(port_board &board, port_run &r, const std::string &line) {
  if (r.reason.empty()) r.reason = line.rfind("quor: ", 0) == 0 ? line.substr(6) : line;
  board.message(r.row, line);
}

// The port's result line: shown, or with --json gathered for the document.
void port_result(port_board &board, port_run &r, bool json, const std::string &line) {
  if (!json) return board.result(r.row, line);
  if (r.document.is_null() && !line.empty() && line[0] == '{') {
    json_out::json doc = json_out::json::parse(line, nullptr, false);
    if (doc.is_object()) {
      r.document = std::move(doc);
      return;
    }
  }
  r.lines.push_back(line);
}

// The summary of every port as one document.
std::string summary_document(const std::string &command, const std::vector<port_run> &runs) {
  json_out::json doc = json_out::document(command);
  doc["ports"] = json_out::json::array();
  for (const port_run &r : runs) {
    json_out::json p = json_out::json::object();
    p["port"] = r.port;
    p["result"] = port_word(r.end);
    p["code"] = port_code(r.end);
    p["differences"] = r.end.differences >= 0 ? json_out::json(r.end.differences) : json_out::json(nullptr);
    p["ms"] = r.end.ms;
    p["set"] = r.set.empty() ? json_out::json(nullptr) : json_out::json(r.set);
    p["identity"] = json_out::identity(r.end.identity);
    p["row"] = r.end.row > 0 ? json_out::json(r.end.row) : json_out::json(nullptr);
    p["label"] = r.end.row > 0 ? json_out::json(r.end.label) : json_out::json(nullptr);
    p["output"] = r.document;
    p["lines"] = r.lines;
    p["error"] = port_code(r.end) != 0 && !r.reason.empty() ? json_out::json(r.reason) : json_out::json(nullptr);
    doc["ports"].push_back(std::move(p));
  }
  return json_out::text(doc);
}

// The whole lines of `buf`, taken out of it; at the end of its input (`fd`
// closed) the rest as well.
template <typename F>
void each_line(std::string &buf, int fd, F f) {
  std::size_t at = 0;
  for (std::size_t nl; (nl = buf.find('\n', at)) != std::string::npos; at = nl + 1) f(buf.substr(at, nl - at));
  buf.erase(0, at);
  if (fd < 0 && !buf.empty()) {
    f(buf);
    buf.clear();
  }
}

void channel_event(port_board &board, port_run &r, const std::string &line) {
  const auto space = line.find(' ');
  const std::string what = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (what == "file") {
    const auto sp = rest.find(' ');
    board.file_begins(r.row, sp == std::string::npos ? "" : rest.substr(sp + 1), std::atoi(rest.c_str()));
  } else if (what == "done") {
    board.step(r.row, std::atoi(rest.c_str()));
  } else if (what == "end") {
    board.file_ends(r.row);
  } else if (what == "result") {
    const auto sp = rest.find(' ');
    if (sp != std::string::npos) r.end.differences = std::atoi(rest.c_str() + sp + 1);
  } else if (what == "identity") {
    r.end.identity = rest;
    board.set_identity(r.row, identity_values(rest));
  } else if (what == "set") {
    r.set = rest;
  } else if (what == "row") {
    const auto sp = rest.find(' ');
    const int n = std::atoi(rest.c_str());
    r.end.row = n > 0 ? n : -1;
    r.end.label = sp == std::string::npos ? "" : rest.substr(sp + 1);
    board.set_row(r.row, n, r.end.label);
  }
}

}  // namespace

port_parent::port_parent(const batch_args &a, std::vector<std::string> words, port_processes &processes,
                         std::FILE *out, std::FILE *err, bool live, bool out_on_terminal, port_board::clock_fn clock)
    : a_(a),
      words_(std::move(words)),
      processes_(processes),
      out_(out),
      board_(err, out, live, out_on_terminal, clock),
      clock_(clock ? clock : &platform::monotonic_ms) {}

int port_parent::run(const std::vector<std::string> &ports) {
  const bool utf8 = platform::utf8_locale();
  const int wake = processes_.catch_signals();
  port_board &board = board_;
  std::vector<port_run> runs(ports.size());
  const std::vector<std::string> read_sets = port_sets(a_.set, ports);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    port_run &r = runs[i];
    r.port = ports[i];
    r.set = a_.cmd->runs(set_per_port) ? read_sets[i] : a_.set;
    r.row = board.add(r.port);
  }
  board.show();
  for (port_run &r : runs) {
    std::string why;
    if (processes_.start(port_words(words_, r.port, r.set), r.child, why)) continue;
    board.message(r.row, "quor: " + console_text(text_of(txt_port_not_started), utf8) + " " + why);
    r.ended = true;
    r.end.code = out_failed;
    board.finished(r.row, port_word(r.end));
  }

  int forwarded = 0;
  std::int64_t drawn = clock_();
  for (;;) {
    // A stop signal that reached the parent alone (a kill, not the
    // terminal's Ctrl-C) is handed on to every port once.
    if (const int sig = processes_.relayed_signal(); sig != 0 && forwarded == 0) {
      forwarded = sig;
      for (port_run &r : runs)
        if (!r.ended) processes_.send_signal(r.child.pid, sig);
    }
    std::vector<int> fds = {wake};
    std::vector<std::pair<port_run *, int *>> owners = {{nullptr, nullptr}};
    for (port_run &r : runs)
      for (int *fd : {&r.child.out, &r.child.err, &r.child.channel})
        if (*fd >= 0) {
          fds.push_back(*fd);
          owners.push_back({&r, fd});
        }
    // A child whose pipes have all closed has ended, or is about to.
    for (port_run &r : runs) {
      if (r.ended || r.child.out >= 0 || r.child.err >= 0 || r.child.channel >= 0) continue;
      processes_.wait_end(r.child.pid, r.end.code, r.end.signal);
      r.ended = true;
      r.end.ms = board.elapsed_ms(r.row);
      if (r.end.code < 0 && !platform::is_stop_signal(r.end.signal))
        port_message(board, r, "quor: " + console_text(text_of(txt_port_killed), utf8) + " " +
                                   platform::signal_name(r.end.signal));
      board.finished(r.row, port_word(r.end));
      drawn = clock_();
    }
    if (fds.size() == 1) break;
    std::vector<bool> ready;
    processes_.wait_input(fds, redraw_ms, ready);
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!ready[i]) continue;
      port_run &r = *owners[i].first;
      int &fd = *owners[i].second;
      std::string &buf = &fd == &r.child.out ? r.out : &fd == &r.child.err ? r.err : r.channel;
      processes_.read_input(fd, buf);
      if (&fd == &r.child.out)
        each_line(buf, fd, [&](const std::string &l) { port_result(board, r, a_.json, l); });
      else if (&fd == &r.child.err)
        each_line(buf, fd, [&](const std::string &l) { port_message(board, r, l); });
      else
        each_line(buf, fd, [&](const std::string &l) { channel_event(board, r, l); });
    }
    if (clock_() - drawn >= redraw_ms) {
      board.redraw();
      drawn = clock_();
    }
  }

  std::vector<port_end> ends;
  for (const port_run &r : runs) {
    if (!a_.json) std::fprintf(out_, "%s\n", summary_line(r.port, r.end, r.set).c_str());
    ends.push_back(r.end);
  }
  const int worst = worst_code(ends);
  if (!a_.json) std::fprintf(out_, "%s\n", totals_line(ends).c_str());
  if (a_.json) std::fprintf(out_, "%s\n", summary_document(a_.command(), runs).c_str());
  return worst;
}
