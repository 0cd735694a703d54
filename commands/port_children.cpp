// Several ports at once: the words and sets of each port's child, its
// summary line and rank, the ports from the words and the patterns handed
// to the parent (port_parent.h) with the program's own processes, and the
// child's side of the channel.
#include "commands/port_children.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/tran_report.h"
#include "platform/children.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/serial_ports.h"
#include "platform/signals.h"
#include "commands/batch_progress.h"
#include "commands/json_out.h"
#include "commands/port_parent.h"
#include "commands/service_log.h"
#include "commands/start_up.h"
#include "texts/qv_cfg.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

constexpr const char *channel_env = "QUOR_BOARD_FD";

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The ports of the words, the patterns expanded, each port once. False
// (said) when a pattern matches nothing.
bool ports_of(const batch_args &a, const platform::environment &env, std::vector<std::string> &ports, bool utf8) {
  for (const std::string &p : a.ports) {
    std::vector<std::string> found = {p};
    if (platform::files::is_pattern(p)) found = platform::expand_port_pattern(p, env);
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
  // (Without --port, the configured one.)
  const bool summary = a.json && a.cmd && a.cmd->runs(summary_json);
  return a.error == 0 && a.cmd && a.cmd->runs(runs_on_ports) &&
         (summary || a.ports.size() > 1 || (a.ports.size() == 1 && platform::files::is_pattern(a.ports[0])));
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

namespace {

// The children as the program has them: itself started again, the pipes
// and signals of platform/children.h.
class process_children : public port_processes {
 public:
  explicit process_children(std::string argv0) : argv0_(std::move(argv0)) {}
  int catch_signals() override { return platform::catch_relay_signals(); }
  bool start(const std::vector<std::string> &words, platform::child_process &c, std::string &why) override {
    return platform::start_self(argv0_, words, channel_env, c, why);
  }
  void wait_input(const std::vector<int> &fds, int timeout_ms, std::vector<bool> &ready) override {
    platform::wait_input(fds, timeout_ms, ready);
  }
  void read_input(int &fd, std::string &into) override { platform::read_input(fd, into); }
  void wait_end(int pid, int &code, int &signal) override { platform::wait_end(pid, code, signal); }
  void send_signal(int pid, int sig) override { platform::send_signal(pid, sig); }
  int relayed_signal() override { return platform::relayed_signal(); }

 private:
  std::string argv0_;
};

}  // namespace

int run_ports(const std::string &argv0, const std::vector<std::string> &words, const batch_args &a,
              const platform::environment &env) {
  // The parent's own few messages in the language of the command, from
  // the start every command makes.
  start_up start(env);
  if (start.configuration()) start.texts(a.lang);
  const bool utf8 = platform::utf8_locale();
  std::vector<std::string> ports;
  // A read's or a write's summary without --port: that of the port the
  // configuration names, as --port would name it.
  if (a.ports.empty()) ports.push_back(the_cfg.port_opt() == 1 ? "COM2" : "COM1");
  if (!ports_of(a, env, ports, utf8)) {
    if (a.json)
      std::fprintf(stdout, "%s\n",
                   json_out::text(json_out::failure(a.command(), text_of(txt_no_port_matches), out_failed))
                       .c_str());
    return out_failed;
  }

  process_children children(argv0);
  port_parent parent(a, words, children, stdout, stderr, platform::is_terminal(2) && !platform::dumb_terminal(env.term),
                     platform::is_terminal(1));
  const int worst = parent.run(ports);
  std::fflush(stdout);
  std::fflush(stderr);
  if (const int sig = children.relayed_signal(); sig != 0) platform::end_by_signal(sig);
  return worst;
}
