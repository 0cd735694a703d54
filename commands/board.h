// The status board of a command run on several ports at once, on the
// standard error: on a terminal one line per port (the port, the row of
// the identity table being written or else the radio's identity, the
// file, a bar, parameters done of all, the time since the port began, its
// result), drawn again in place; elsewhere, and
// on a terminal that cannot move its cursor, one plain line per file as it
// ends, starting with its port. The ports' messages go above the board on
// lines of their own, each starting with its port; their results go to
// the standard output, each starting with its port and a tab.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class port_board {
 public:
  // Milliseconds of a steady clock: the monotonic clock unless given.
  using clock_fn = std::int64_t (*)();
  // `live`: draw in place on `err`; `out_on_terminal`: `out` shows on the
  // same terminal, so a result line is put above the board too.
  port_board(std::FILE *err, std::FILE *out, bool live, bool out_on_terminal, clock_fn clock = nullptr);

  // A port (its row, in the order added).
  int add(const std::string &port);
  // The board's first drawing.
  void show();

  void set_identity(int row, const std::string &identity);
  // The identity table's row the port's radio is given, and its label: it
  // takes the identity's place on the board (0: none).
  void set_row(int row, int number, const std::string &label);
  void file_begins(int row, const std::string &label, int total);
  void step(int row, int done);
  void file_ends(int row);
  // The port has ended with the result `word`.
  void finished(int row, const std::string &word);

  // A message of the port, or a line of its results.
  void message(int row, const std::string &line);
  void result(int row, const std::string &line);

  // Draws the board again (the times go on); only a live board changes,
  // at most a few times a second, and only where its lines changed.
  void redraw();

  // The least time between two drawings of the board that are not forced
  // (a port's end and the first drawing are).
  static constexpr std::int64_t redraw_gap_ms = 250;

  // Milliseconds since the port was added (until it finished).
  std::int64_t elapsed_ms(int row) const;

  // A row as the board shows it in `columns`: the port, the row being
  // written (or the identity), the file, the bar, the count, the time and
  // the result; in fewer columns the bar goes first, then the time, then
  // the middle of a long port's name, then the row's label and the file's.
  std::string row_text(int row, int columns) const;

 private:
  struct port_row {
    std::string port, identity, label, result;
    std::string given;  // the row being written, "#3 Van 3"
    int done = 0, total = 0;
    std::int64_t start_ms = 0, end_ms = -1;
  };
  // A line put above the board: the board is taken up, the line written,
  // the board drawn again below it.
  void above(std::FILE *to, const std::string &line);
  // Brings the board on the terminal up to date: the whole of it when it
  // is not there, else only the lines that changed, each from its first
  // changed character. `force` draws even if the last drawing was just now.
  void paint(bool force);

  std::FILE *err_, *out_;
  bool live_, out_on_terminal_;
  clock_fn clock_;
  std::vector<port_row> rows_;
  std::vector<std::string> shown_;  // the board's lines on the terminal now
  std::int64_t painted_ms_ = 0;     // when it was last drawn
  int columns_ = 80;
};
