// The file window and the path work of the file list. The global file name
// list and its cursor are the model: the highlight bar always sits on the
// row of the list's current entry.
#include "views/file_win.h"

#include <algorithm>
#include <vector>

#include "params/filen_lst.h"
#include "params/set_dir.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "screen/help_bar.h"
#include "texts/text_numbers.h"
#include "boxes/msg_box.h"
#include "texts/txt.h"

// A set is picked by walking directories: browse_files scans one, choose_file shows the result and
// runs the key loop, and Enter on a directory goes round again with the new path. Drawing, paging
// and the final choice share the cursor of the_filen_lst, so code that moves it to draw must put
// it back. choose_file also records the pattern in pattern_path, from which show_des takes the
// directory of the description it reads.
std::int16_t file_top = 1;
std::string pattern_path;
file_win the_file_win;

namespace {

constexpr int list_row = 8;
constexpr int list_col = 30;
constexpr int list_rows = 15;
constexpr int list_cols = 40;
constexpr int name_col = 2;
constexpr int marks_col = 15;
constexpr int name_room = marks_col - name_col - 1;  // one blank before the marks
constexpr std::size_t des_chars = 311;
constexpr unsigned char small_dot = 0xF9;

}  // namespace

// The three leading characters, the dots and a tail of at most max - 6 add up to max at most. With
// 50 characters and max 40 the tail search starts at index 16: a slash at 20 gives 3 + 3 + 30 = 36
// characters, no slash gives exactly 40. Below 8 the text is simply cut.
std::string short_title(const std::string &s, std::size_t max) {
  if (s.size() <= max) return s;
  if (max < 8) return s.substr(0, max);
  const std::size_t keep = max - 6;  // room behind the first three characters and "..."
  std::size_t from = std::max<std::size_t>(7, s.size() - keep);
  std::size_t slash = s.find('/', from);
  std::string tail = slash == std::string::npos ? s.substr(s.size() - keep) : s.substr(slash);
  return s.substr(0, 3) + "..." + tail;
}

// Only the directory half is changed; the name half is split off first and put back at the end, so
// a pattern survives any number of directory changes.
void resolve_path(std::string &path, const std::string &part) {
  if (part.empty()) return;
  auto [dir, name] = platform::paths::split_path(path);
  if (part == " ") {
    if (dir.empty() || dir[0] != '/') dir = platform::paths::current_dir() + dir;
    dir = normalise_dir(dir);
  } else if (part == "../") {
    dir = normalise_dir(dir + "..");
  } else {
    dir = normalise_dir(dir + part);
  }
  path = dir + name;
}

key_code file_list_chooser(const char *pattern, std::string &chosen) {
  chosen = pattern;
  return browse_files(chosen);
}

// The walk works on the copy w, so Esc after changing directories leaves the caller with the
// absolute starting pattern, not the directory reached.
key_code browse_files(std::string &pattern) {
  resolve_path(pattern, " ");
  std::string w = pattern;
  key_code key;
  for (;;) {
    scan_dir(w);
    key = the_file_win.choose_file(w);
    if (key != K_ENTER || !the_filen_lst.is_dir()) break;
    resolve_path(w, the_filen_lst.current().name);
  }
  // The name must be taken before clear_list empties the list it is read from.
  if (key == K_ENTER) pattern = platform::paths::split_path(w).dir + the_filen_lst.current().name;
  the_filen_lst.clear_list();
  return key;
}

void show_des() {
  const filen_lst::entry &e = the_filen_lst.current();
  if (e.attr & filen_lst::attr_dir) return;
  const std::string dir = platform::paths::split_path(pattern_path).dir;
  std::string raw, text;
  if (platform::files::read_file(dir + e.name + ".DES", raw)) {
    for (std::size_t i = 0; i < raw.size() && text.size() < des_chars; ++i) {
      // Drops the CR of a CR LF pair; a CR standing alone is kept.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      text.push_back(raw[i]);
    }
  }
  qv_info box;
  note_box(box, txt_description_heading, 0, 9, 64);
  if (text.empty()) {
    box.set_cursor(2, 2);
    box.print_text(text_of(txt_no_description));
  } else {
    int row = 2;
    box.set_cursor(row, 2);
    for (char c : text) {
      if (c == '\n') {
        // Text goes on rows 2 to 6 only; a sixth line would run towards the key prompt on row 8.
        if (++row > 6) break;
        box.set_cursor(row, 2);
      } else {
        box.print_char(c);
      }
    }
  }
  box.set_cursor(8, 0);
  box.print_text(text_of(txt_press_any_key));
  // Keys typed ahead are discarded, or one of them would close the box before it is read.
  platform::drain_keys();
  platform::read_key();
  note_close(box);
}

key_code file_win::choose_file(const std::string &w) {
  pattern_path = w;
  int pos = 0, count = 0;
  the_filen_lst.list_pos(pos, count);
  if (count <= 0) {
    qv_error box;
    ask_key(box, txt_no_set_files, txt_no_set_files_hint, 4, 40);
    return K_ESC;
  }
  the_help.show_line(2);
  title_ = short_title(w, list_cols);
  set_pos(list_row, list_col);
  set_size(std::min(count, list_rows), list_cols);
  open();
  set_title(title_.c_str());
  the_filen_lst.rewind();
  the_filen_lst.next();
  out_row_ = 0;
  file_top = 1;
  file_redraw();
  set_bar(0, 0, -1);
  draw_bar();
  key_code key = 0;
  // The first pass hands over key 0, before anything has been read. Enter and Esc end the loop
  // without reaching file_key.
  do {
    file_key(key);
    key = platform::read_key();
  } while (key != K_ENTER && key != K_ESC);
  file_close();
  title_.clear();
  the_help.show_line(1);
  return key;
}

void file_win::file_line() {
  const filen_lst &lst = the_filen_lst;
  const filen_lst::entry &e = lst.current();
  std::string name = e.name;
  // With 12 columns of room, a 13-character name shows as its first 11 characters and "~".
  if (static_cast<int>(name.size()) > name_room) name = name.substr(0, name_room - 1) + "~";
  set_cursor(out_row_, name_col);
  print_text(name.c_str());
  set_cursor(out_row_, marks_col);
  for (int k = 0; k < filen_lst::file_kinds; ++k) {
    if (lst.has_file(k)) {
      // Kinds 0 to 9 are marked by their digit, later ones by letters from 'A' for 10; each mark
      // takes two columns with its blank.
      print_char(static_cast<char>(k < 10 ? '0' + k : 'A' + k - 10));
    } else {
      print_char(static_cast<char>(small_dot));
    }
    print_char(' ');
  }
}

void file_win::file_seek(int pos, int count) {
  the_filen_lst.rewind();
  // Rewinding stands before the first entry, so position 1 takes one step. At least one step is
  // made even for a position or count of 0.
  const int steps = std::max(1, std::min(pos, count));
  for (int i = 0; i < steps; ++i) the_filen_lst.next();
}

// Callers set out_row_ to 0 first, since drawing starts there. The cursor's position is saved at
// the start and restored at the end, because drawing walks the list.
void file_win::file_redraw() {
  int pos = 0, count = 0;
  the_filen_lst.list_pos(pos, count);
  show();
  clear();
  file_seek(file_top, count);
  while (!the_filen_lst.at_end() && out_row_ < height() - 1) {
    file_line();
    ++out_row_;
    the_filen_lst.next();
  }
  // The loop stops on the last entry or the bottom row without drawing it, so that row is written
  // here.
  file_line();
  set_cursor(out_row_, name_col);
  file_seek(pos, count);
}

void file_win::position(int &pos, int &count) { the_filen_lst.list_pos(pos, count); }
bool file_win::at_first() { return the_filen_lst.at_first(); }
bool file_win::at_end() { return the_filen_lst.at_end(); }
void file_win::prev() { the_filen_lst.prev(); }
void file_win::next() { the_filen_lst.next(); }

void file_win::draw_row(int row) {
  out_row_ = row;
  file_line();
}

void file_win::file_key(key_code key) {
  // page_key may call back into file_redraw, which draws from this row.
  out_row_ = 0;
  remove_bar();
  if (page_key(*this, *this, file_top, key)) return;
  draw_bar();
  if (key == K_F4) show_des();
}

void file_win::file_close() {
  remove_bar();
  show();
  close();
}
