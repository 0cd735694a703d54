// The status board: its rows, drawn in place or as plain lines.
#include "commands/board.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "commands/batch_progress.h"

namespace {

// Characters of UTF-8 text (the console's), as a terminal shows them.
std::size_t width(const std::string &s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string &s, std::size_t w) {
  const std::size_t n = width(s);
  return n >= w ? s : s + std::string(w - n, ' ');
}

// The first `w` characters of `s`.
std::string cut(const std::string &s, std::size_t w) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == w) return s.substr(0, i);
  return s;
}

// `s` in `w` characters, its middle given way to "...". The end tells
// ports apart (an adapter's serial number, its port), so more of it stays.
std::string shortened(const std::string &s, std::size_t w) {
  const std::size_t n = width(s);
  if (n <= w) return s;
  if (w < 5) return cut(s, w);
  const std::size_t tail = (w - 3) * 2 / 3, head = w - 3 - tail;
  return cut(s, head) + "..." + s.substr(cut(s, n - tail).size());
}

}  // namespace

port_board::port_board(std::FILE *err, std::FILE *out, bool live, bool out_on_terminal, clock_fn clock)
    : err_(err),
      out_(out),
      live_(live),
      out_on_terminal_(out_on_terminal),
      clock_(clock ? clock : &platform::monotonic_ms) {}

int port_board::add(const std::string &port) {
  port_row r;
  r.port = printable(port);
  r.start_ms = clock_();
  rows_.push_back(std::move(r));
  return static_cast<int>(rows_.size()) - 1;
}

void port_board::show() { paint(true); }

void port_board::set_identity(int row, const std::string &identity) {
  rows_[row].identity = printable(identity);
  redraw();
}

void port_board::file_begins(int row, const std::string &label, int total) {
  port_row &r = rows_[row];
  r.label = label;
  r.total = total;
  r.done = 0;
  redraw();
}

// Drawn again with the next redraw: a parameter comes every few tens of
// milliseconds on every port.
void port_board::step(int row, int done) { rows_[row].done = done; }

void port_board::file_ends(int row) {
  if (live_) return redraw();
  const port_row &r = rows_[row];
  std::fprintf(err_, "%s  %s\n", r.port.c_str(),
               progress_text(r.label, r.done, r.total, elapsed_ms(row), false).c_str());
  std::fflush(err_);
}

void port_board::finished(int row, const std::string &word) {
  rows_[row].result = word;
  rows_[row].end_ms = clock_();
  // Drawn at once: the last port's end is the board's final state.
  paint(true);
}

void port_board::message(int row, const std::string &line) { above(err_, rows_[row].port + ": " + line); }

void port_board::result(int row, const std::string &line) {
  const std::string text = rows_[row].port + "\t" + line;
  if (live_ && out_on_terminal_) return above(out_, text);
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

std::int64_t port_board::elapsed_ms(int row) const {
  const port_row &r = rows_[row];
  return (r.end_ms >= 0 ? r.end_ms : clock_()) - r.start_ms;
}

void port_board::set_row(int row, int number, const std::string &label) {
  rows_[row].given = number > 0 ? "#" + std::to_string(number) + (label.empty() ? "" : " " + printable(label)) : "";
  redraw();
}

std::string port_board::row_text(int row, int columns) const {
  // The columns line up: each as wide as its widest entry.
  std::size_t port_w = 0, who_w = 0, label_w = 0, tail_w = 0;
  auto who_of = [](const port_row &r) { return r.given.empty() ? r.identity : r.given; };
  auto tail_of = [&](std::size_t i, bool bar, bool time) {
    const port_row &r = rows_[i];
    std::string t = progress_text("", r.done, r.total, elapsed_ms(static_cast<int>(i)), bar);
    if (!time) t = t.substr(0, t.rfind("  "));
    return t + (r.result.empty() ? "" : "  " + r.result);
  };
  for (const port_row &r : rows_) {
    port_w = std::max(port_w, width(r.port));
    who_w = std::max(who_w, width(who_of(r)));
    label_w = std::max(label_w, width(r.label));
  }
  // A line as wide as the terminal would wrap and leave the cursor where
  // the board does not expect it. What gives way, in turn: the bar, the
  // time, the middle of the port's name, the row or identity, the label;
  // the count and the result stay.
  const std::size_t room = static_cast<std::size_t>(std::max(columns - 1, 1));
  bool bar = true, time = true;
  auto widest_tail = [&] {
    tail_w = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) tail_w = std::max(tail_w, width(tail_of(i, bar, time)));
    return tail_w;
  };
  auto need = [&] { return port_w + 2 + (who_w > 0 ? who_w + 2 : 0) + label_w + widest_tail(); };
  if (need() > room) bar = false;
  if (need() > room) time = false;
  const std::size_t port_min = std::min<std::size_t>(port_w, 16);
  if (need() > room) port_w = std::max(port_min, port_w - std::min(port_w, need() - room));
  if (need() > room && who_w > 0) who_w = std::max<std::size_t>(8, who_w - std::min(who_w, need() - room));
  if (need() > room) label_w -= std::min(label_w, need() - room);

  const port_row &r = rows_[row];
  std::string line = padded(shortened(r.port, port_w), port_w) + "  ";
  if (who_w > 0) line += padded(cut(who_of(r), who_w), who_w) + "  ";
  line += padded(cut(r.label, label_w), label_w) + tail_of(static_cast<std::size_t>(row), bar, time);
  return cut(line, room);
}

void port_board::redraw() { paint(false); }

void port_board::paint(bool force) {
  if (!live_) return;
  const std::int64_t now = clock_();
  if (!force && !shown_.empty() && now - painted_ms_ < redraw_gap_ms) return;
  columns_ = platform::terminal_columns(fileno(err_));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < rows_.size(); ++i) lines.push_back(row_text(static_cast<int>(i), columns_));
  // The cursor stands at the start of the line below the board.
  std::string text;
  if (shown_.size() != lines.size()) {
    text = platform::cursor_up(static_cast<int>(shown_.size()));
    for (const std::string &l : lines) text += platform::clear_line() + l + "\n";
  } else {
    const int n = static_cast<int>(lines.size());
    int at = n;  // the line the cursor is on
    for (int i = 0; i < n; ++i) {
      const std::string &was = shown_[static_cast<std::size_t>(i)], &is = lines[static_cast<std::size_t>(i)];
      if (was == is) continue;
      text += i < at ? platform::cursor_up(at - i) : platform::cursor_down(i - at);
      // From the first character that differs (never inside one).
      std::size_t same = std::mismatch(was.begin(), was.end(), is.begin(), is.end()).first - was.begin();
      while (same > 0 && (static_cast<unsigned char>(is[same]) & 0xC0) == 0x80) --same;
      text += platform::cursor_to_column(static_cast<int>(width(is.substr(0, same)))) + is.substr(same) +
              platform::clear_rest() + "\n";
      at = i + 1;
    }
    text += platform::cursor_down(n - at);
  }
  shown_ = std::move(lines);
  painted_ms_ = now;
  if (text.empty()) return;
  std::fputs(text.c_str(), err_);
  std::fflush(err_);
}

void port_board::above(std::FILE *to, const std::string &line) {
  if (!live_) {
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
    return;
  }
  // The board's lines are cleared first: a long line that wraps would
  // otherwise leave parts of them showing.
  const int drawn = static_cast<int>(shown_.size());
  std::string clear = platform::cursor_up(drawn);
  for (int i = 0; i < drawn; ++i) clear += platform::clear_line() + "\n";
  std::fputs((clear + platform::cursor_up(drawn)).c_str(), err_);
  std::fflush(err_);
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
  shown_.clear();
  paint(true);
}
