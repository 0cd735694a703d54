// The parent of several ports: the ports from the words and the patterns,
// one child each, their pipes read as lines onto the board, the stop
// signals handed on, the summary and the worst exit code. And the child's
// side of the channel.
#include "commands/port_children.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/tran_report.h"
#include "platform/children.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/serial_ports.h"
#include "platform/signals.h"
#include "commands/batch_progress.h"
#include "commands/board.h"
#include "commands/json_out.h"
#include "commands/service_log.h"
#include "commands/start_up.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

constexpr const char *channel_env = "QUOR_BOARD_FD";
// How often a live board is drawn again at most (the times go on).
constexpr int redraw_ms = 200;

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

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

// The ports of the words, the patterns expanded, each port once. False
// (said) when a pattern matches nothing.
bool ports_of(const batch_args &a, std::vector<std::string> &ports, bool utf8) {
  for (const std::string &p : a.ports) {
    std::vector<std::string> found = {p};
    if (platform::files::is_pattern(p)) found = platform::expand_port_pattern(p);
    if (found.empty()) {
      std::fprintf(stderr, "quor: %s %s\n", console_text(text_of(txt_no_port_matches), utf8).c_str(),
                   printable(p).c_str());
      std::fprintf(stderr, "quor: %s\n", console_text(text_of(txt_see_help), utf8).c_str());
      return false;
    }
    for (const std::string &f : found)
      if (std::find(ports.begin(), ports.end(), f) == ports.end()) ports.push_back(f);
  }
  return true;
}

}  // namespace

std::FILE *join_board() {
  const int fd = platform::inherited_channel(channel_env);
  return fd < 0 ? nullptr : fdopen(fd, "w");
}

bool several_ports(const batch_args &a) {
  // A read or a write prints its document as the summary of its ports,
  // on one port as on several: it runs as a port of its own.
  const bool summary = a.json && a.cmd && a.cmd->runs(summary_json);
  return a.error == 0 && !a.ports.empty() && a.cmd && a.cmd->runs(runs_on_ports) &&
         (a.ports.size() > 1 || platform::files::is_pattern(a.ports[0]) || summary);
}

std::vector<std::string> port_words(const std::vector<std::string> &words, const std::string &port,
                                    const std::string &set) {
  // The command's row, by its word alone or as "--word=value".
  auto row_of = [](const std::string &w) { return command_of_word(std::string_view(w).substr(0, w.find('='))); };
  // A command whose document is the summary of its ports has none of its
  // own: with --json the parent gives the summary as one.
  const bool no_document = std::any_of(words.begin(), words.end(), [&](const std::string &w) {
    const command_row *c = row_of(w);
    return c && c->runs(summary_json);
  });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &w = words[i];
    const command_row *c = row_of(w);
    // A command that saves a set per port is given the port's own set.
    const bool own_set = c && c->runs(set_per_port);
    if (w == "--port") {
      ++i;
    } else if (starts_with(w, "--port=") || (w == "--json" && no_document)) {
    } else if (own_set && w == c->word && i + 1 < words.size()) {
      out.push_back(w);
      out.push_back(set);
      ++i;
    } else if (own_set && w != c->word) {
      out.push_back(std::string(c->word) + "=" + set);
    } else {
      out.push_back(w);
    }
  }
  out.push_back("--port");
  out.push_back(port);
  return out;
}

std::vector<std::string> port_sets(const std::string &set, const std::vector<std::string> &ports) {
  auto last = [](const std::string &port) {
    const auto slash = port.rfind('/');
    return slash == std::string::npos ? port : port.substr(slash + 1);
  };
  std::vector<std::string> out;
  for (const std::string &p : ports) {
    const auto same = std::count_if(ports.begin(), ports.end(), [&](const std::string &q) { return last(q) == last(p); });
    std::string name = last(p);
    if (same > 1) {
      name = p.substr(starts_with(p, "/dev/") ? 5 : starts_with(p, "/") ? 1 : 0);
      std::replace(name.begin(), name.end(), '/', '-');
    }
    out.push_back(set + "-" + name);
  }
  return out;
}

std::string set_of_port_set(const std::string &set, const std::string &port) {
  for (const std::string &named : {port_sets("", {port, "/" + port})[0], port_sets("", {port})[0]})
    if (set.size() > named.size() && set.compare(set.size() - named.size(), named.size(), named) == 0)
      return set.substr(0, set.size() - named.size());
  return "";
}

std::string identity_values(const std::string &identity) {
  std::string out;
  std::size_t at = 0;
  while (at <= identity.size()) {
    const auto semi = std::min(identity.find(';', at), identity.size());
    const std::string pair = identity.substr(at, semi - at);
    const auto eq = pair.find('=');
    out += (out.empty() ? "" : ";") + (eq == std::string::npos ? pair : pair.substr(eq + 1));
    at = semi + 1;
  }
  return identity.empty() ? "" : out;
}

int port_code(const port_end &e) {
  if (e.code < 0) return out_stopped;
  return e.code <= out_failed ? e.code : out_failed;
}

std::string port_word(const port_end &e) {
  if (e.code < 0 && !platform::is_stop_signal(e.signal)) return "killed";
  return service_log::outcome_word(port_code(e));
}

std::string summary_line(const std::string &port, const port_end &e, const std::string &set) {
  return printable(port) + "\t" + port_word(e) + "\t" + std::to_string(port_code(e)) + "\t" +
         (e.differences >= 0 ? std::to_string(e.differences) : "-") + "\t" + elapsed_text(e.ms) + "\t" +
         (set.empty() ? "-" : printable(set)) + "\t" + (e.identity.empty() ? "-" : printable(e.identity)) + "\t" +
         (e.row > 0 ? std::to_string(e.row) : "-") + "\t" + (e.row > 0 && !e.label.empty() ? printable(e.label) : "-");
}

namespace {

// The ways a port ends, from the best to the worst, as the totals line
// names them.
constexpr const char *ranked[] = {"done", "no-row", "stopped", "differences", "no-answer", "refused", "failed", "killed"};

}  // namespace

int port_rank(const port_end &e) {
  const std::string word = e.row < 0 && port_code(e) == out_failed ? "no-row" : port_word(e);
  for (int i = 0; i < static_cast<int>(std::size(ranked)); ++i)
    if (word == ranked[i]) return i;
  return static_cast<int>(std::size(ranked)) - 1;
}

int worst_code(const std::vector<port_end> &ends) {
  const port_end *worst = nullptr;
  for (const port_end &e : ends)
    if (!worst || port_rank(e) > port_rank(*worst)) worst = &e;
  return worst ? port_code(*worst) : out_done;
}

std::string totals_line(const std::vector<port_end> &ends) {
  std::string out = "total\t" + std::to_string(ends.size());
  for (int i = 0; i < static_cast<int>(std::size(ranked)); ++i) {
    const auto n = std::count_if(ends.begin(), ends.end(), [&](const port_end &e) { return port_rank(e) == i; });
    out += std::string("\t") + ranked[i] + " " + std::to_string(n);
  }
  return out;
}

int run_ports(const std::string &argv0, const std::vector<std::string> &words, const batch_args &a) {
  // The parent's own few messages in the language of the command, from
  // the start every command makes.
  start_up start;
  if (start.configuration()) start.texts(a.lang);
  const bool utf8 = platform::utf8_locale();
  std::vector<std::string> ports;
  if (!ports_of(a, ports, utf8)) {
    if (a.json)
      std::fprintf(stdout, "%s\n",
                   json_out::text(json_out::failure(a.command(), text_of(txt_no_port_matches), out_failed))
                       .c_str());
    return out_failed;
  }

  const int wake = platform::catch_relay_signals();
  port_board board(stderr, stdout, platform::is_terminal(2) && !platform::dumb_terminal(),
                   platform::is_terminal(1));
  std::vector<port_run> runs(ports.size());
  const std::vector<std::string> read_sets = port_sets(a.set, ports);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    port_run &r = runs[i];
    r.port = ports[i];
    r.set = a.cmd->runs(set_per_port) ? read_sets[i] : a.set;
    r.row = board.add(r.port);
  }
  board.show();
  for (port_run &r : runs) {
    std::string why;
    if (platform::start_self(argv0, port_words(words, r.port, r.set), channel_env, r.child, why)) continue;
    board.message(r.row, "quor: " + console_text(text_of(txt_port_not_started), utf8) + " " + why);
    r.ended = true;
    r.end.code = out_failed;
    board.finished(r.row, port_word(r.end));
  }

  int forwarded = 0;
  std::int64_t drawn = platform::monotonic_ms();
  for (;;) {
    // A stop signal that reached the parent alone (a kill, not the
    // terminal's Ctrl-C) is handed on to every port once.
    if (const int sig = platform::relayed_signal(); sig != 0 && forwarded == 0) {
      forwarded = sig;
      for (port_run &r : runs)
        if (!r.ended) platform::send_signal(r.child.pid, sig);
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
      platform::wait_end(r.child.pid, r.end.code, r.end.signal);
      r.ended = true;
      r.end.ms = board.elapsed_ms(r.row);
      if (r.end.code < 0 && !platform::is_stop_signal(r.end.signal))
        port_message(board, r, "quor: " + console_text(text_of(txt_port_killed), utf8) + " " +
                                   platform::signal_name(r.end.signal));
      board.finished(r.row, port_word(r.end));
      drawn = platform::monotonic_ms();
    }
    if (fds.size() == 1) break;
    std::vector<bool> ready;
    platform::wait_input(fds, redraw_ms, ready);
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!ready[i]) continue;
      port_run &r = *owners[i].first;
      int &fd = *owners[i].second;
      std::string &buf = &fd == &r.child.out ? r.out : &fd == &r.child.err ? r.err : r.channel;
      platform::read_input(fd, buf);
      if (&fd == &r.child.out)
        each_line(buf, fd, [&](const std::string &l) { port_result(board, r, a.json, l); });
      else if (&fd == &r.child.err)
        each_line(buf, fd, [&](const std::string &l) { port_message(board, r, l); });
      else
        each_line(buf, fd, [&](const std::string &l) { channel_event(board, r, l); });
    }
    if (platform::monotonic_ms() - drawn >= redraw_ms) {
      board.redraw();
      drawn = platform::monotonic_ms();
    }
  }

  std::vector<port_end> ends;
  for (const port_run &r : runs) {
    if (!a.json) std::fprintf(stdout, "%s\n", summary_line(r.port, r.end, r.set).c_str());
    ends.push_back(r.end);
  }
  const int worst = worst_code(ends);
  if (!a.json) std::fprintf(stdout, "%s\n", totals_line(ends).c_str());
  if (a.json) std::fprintf(stdout, "%s\n", summary_document(a.command(), runs).c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  if (const int sig = platform::relayed_signal(); sig != 0) platform::end_by_signal(sig);
  return worst;
}
