// The file window: a pop-up list of the parameter sets and subdirectories
// that match a pattern, in which the user picks a set or moves through the
// directories; and the path work behind it.
#pragma once
#include <cstdint>
#include <string>

#include "params/set_dir.h"
#include "screen/key_codes.h"
#include "screen/list_pager.h"
#include "screen/qv_win.h"

// 1-based position in the file name list of the entry on the first row.
extern std::int16_t file_top;
// The pattern being shown.
extern std::string pattern_path;

class file_win : public qv_win, private paged_list {
 public:
  file_win() = default;
  file_win(const file_win &) = delete;
  file_win &operator=(const file_win &) = delete;

  // Shows the list made by scan_dir for pattern `w` and runs its key loop.
  // 13 when an entry was chosen (the list's cursor stands on it), 27 when
  // the list was left with Esc or there was nothing to show.
  key_code choose_file(const std::string &w);

  void file_key(key_code key);
  // Draws the page from file_top, starting at the output row.
  void file_redraw();
  // Writes the current entry's line on the output row.
  void file_line();
  // Puts the list cursor on position `pos` (1-based) of `count`.
  void file_seek(int pos, int count);
  void file_close();

  const std::string &title() const { return title_; }
  int out_row() const { return out_row_; }

 private:
  // The file name list as the pager sees it.
  void position(int &pos, int &count) override;
  bool at_first() override;
  bool at_end() override;
  void prev() override;
  void next() override;
  void seek(int pos, int count) override { file_seek(pos, count); }
  void draw_row(int row) override;
  void redraw() override { file_redraw(); }

  std::string title_;
  int out_row_ = 0;
};

extern file_win the_file_win;

// The file list for the text of a file input box: on 13 `pattern` holds the
// chosen set's directory and name (no extension); on 27 it holds the
// pattern made absolute.
key_code browse_files(std::string &pattern);

// The chooser the file box gives its file input box (see
// dialogs/file_pick.h): `chosen` becomes `pattern`, then browse_files.
key_code file_list_chooser(const char *pattern, std::string &chosen);

// Path work of the file list. `part` " " makes `path` absolute against the
// current directory ("." and ".." resolved); "../" takes the last directory
// off; a directory name with its '/' goes down into it; "" changes nothing.
// The last component of `path` (the name pattern) always stays.
void resolve_path(std::string &path, const std::string &part);

// Shows the description of the current list entry (nothing for a
// directory) and waits for a key.
void show_des();

// `s` shortened to at most `max` characters for a title: its first three
// characters, "...", then its end from a '/' on.
std::string short_title(const std::string &s, std::size_t max);
