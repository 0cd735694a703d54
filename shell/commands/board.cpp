// The status board: its rows, drawn in place or as plain lines.
#include "shell/commands/board.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "shell/commands/batch_progress.h"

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

void port_board::show() { redraw(); }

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
  redraw();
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

std::string port_board::row_text(int row, int columns) const {
  std::size_t port_w = 0, id_w = 0, label_w = 0;
  for (const port_row &r : rows_) {
    port_w = std::max(port_w, width(r.port));
    id_w = std::max(id_w, width(r.identity));
    label_w = std::max(label_w, width(r.label));
  }
  const port_row &r = rows_[row];
  std::string head = padded(r.port, port_w) + "  ";
  if (id_w > 0) head += padded(r.identity, id_w) + "  ";
  std::string tail = progress_text("", r.done, r.total, elapsed_ms(row), true);
  if (!r.result.empty()) tail += "  " + r.result;
  // A line as wide as the terminal would wrap and leave the cursor where
  // the board does not expect it: the label gives way first.
  const std::size_t room = static_cast<std::size_t>(std::max(columns - 1, 1));
  const std::size_t fixed = width(head) + width(tail);
  const std::string label = cut(padded(r.label, label_w), room > fixed ? room - fixed : 0);
  return cut(head + label + tail, room);
}

std::string port_board::board_text() const {
  std::string out;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    out += platform::clear_line() + row_text(static_cast<int>(i), columns_) + "\n";
  return out;
}

void port_board::redraw() {
  if (!live_) return;
  columns_ = platform::terminal_columns(fileno(err_));
  const std::string text = platform::cursor_up(drawn_) + board_text();
  std::fputs(text.c_str(), err_);
  std::fflush(err_);
  drawn_ = static_cast<int>(rows_.size());
}

void port_board::above(std::FILE *to, const std::string &line) {
  if (!live_) {
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
    return;
  }
  // The board's lines are cleared first: a long line that wraps would
  // otherwise leave parts of them showing.
  std::string clear = platform::cursor_up(drawn_);
  for (int i = 0; i < drawn_; ++i) clear += platform::clear_line() + "\n";
  std::fputs((clear + platform::cursor_up(drawn_)).c_str(), err_);
  std::fflush(err_);
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
  drawn_ = 0;
  redraw();
}
