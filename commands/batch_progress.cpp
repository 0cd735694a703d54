// The progress line and its two ways of showing.
#include "commands/batch_progress.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace {
constexpr int bar_width = 20;
constexpr std::size_t label_max = 40;
}  // namespace

void batch_progress::event(const std::string &line) {
  std::fprintf(events_, "%s\n", line.c_str());
  std::fflush(events_);
}

std::string elapsed_text(std::int64_t ms) {
  const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
  return buf;
}

std::string progress_text(std::string_view label, int done, int total, std::int64_t ms, bool bar) {
  done = std::clamp(done, 0, std::max(total, 0));
  std::string out(label.substr(0, label_max));
  out += "  ";
  if (bar) {
    const int filled = total > 0 ? done * bar_width / total : 0;
    out += '[';
    out.append(static_cast<std::size_t>(filled), '#');
    out.append(static_cast<std::size_t>(bar_width - filled), '-');
    out += "]  ";
  }
  out += std::to_string(done) + "/" + std::to_string(std::max(total, 0)) + "  " + elapsed_text(ms);
  return out;
}

std::string console_text(std::string_view cp437, bool utf8) {
  std::string out;
  for (const char c : cp437) {
    const auto u = static_cast<std::uint8_t>(c);
    if (u >= 0x20 && u < 0x7F)
      out += c;
    else if (utf8 && u >= 0x80)
      platform::cp437::append_utf8(u, out);
    else
      out += '?';
  }
  return out;
}

std::string printable(std::string s) {
  for (char &c : s) {
    const auto u = static_cast<std::uint8_t>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return s;
}

batch_progress::batch_progress(std::FILE *err, bool terminal, bool utf8, clock_fn clock)
    : err_(err), clock_(clock ? clock : &platform::monotonic_ms), terminal_(terminal), utf8_(utf8) {}

batch_progress::~batch_progress() { finish_line(); }

void batch_progress::begin(std::string_view label, int total) {
  finish_line();
  label_ = console_text(label, utf8_);
  total_ = total;
  done_ = 0;
  start_ms_ = clock_();
  active_ = true;
  if (events_)
    event("file " + std::to_string(total) + " " + label_);
  else if (terminal_)
    draw();
}

void batch_progress::step(int done) {
  if (!active_) return;
  done_ = done;
  if (events_)
    event("done " + std::to_string(done));
  else if (terminal_)
    draw();
}

void batch_progress::end() {
  if (!active_) return;
  if (events_) {
    event("end");
  } else if (terminal_) {
    draw();
    finish_line();
  } else {
    const std::string line = progress_text(label_, done_, total_, clock_() - start_ms_, false);
    std::fprintf(err_, "%s\n", line.c_str());
    std::fflush(err_);
  }
  active_ = false;
}

void batch_progress::drop() {
  if (!active_) return;
  if (terminal_ && !shown_.empty()) {
    std::fputs(("\r" + std::string(shown_.size(), ' ') + "\r").c_str(), err_);
    std::fflush(err_);
    shown_.clear();
  }
  active_ = false;
}

void batch_progress::message_to(std::FILE *out, const std::string &text) {
  finish_line();
  std::fprintf(out, "%s\n", text.c_str());
  std::fflush(out);
  // The file goes on: its line comes back under the message.
  if (active_ && terminal_) draw();
}

void batch_progress::outcome(int code, int differences) {
  if (events_) event("result " + std::to_string(code) + " " + std::to_string(differences));
}

void batch_progress::identity(const std::string &text) {
  if (events_) event("identity " + printable(text));
}

void batch_progress::row(int number, const std::string &label) {
  if (events_) event("row " + std::to_string(number) + " " + printable(label));
}

void batch_progress::saved_as(const std::string &set) {
  if (events_) event("set " + printable(set));
}

void batch_progress::draw() {
  const std::string line = progress_text(label_, done_, total_, clock_() - start_ms_, true);
  if (line == shown_) return;
  // Blanks cover what a longer line before left behind; no escape sequence
  // is needed, and none reaches the terminal.
  std::string out = "\r" + line;
  if (shown_.size() > line.size()) out.append(shown_.size() - line.size(), ' ');
  std::fputs(out.c_str(), err_);
  std::fflush(err_);
  shown_ = line;
}

void batch_progress::finish_line() {
  if (shown_.empty()) return;
  std::fputs("\n", err_);
  std::fflush(err_);
  shown_.clear();
}
