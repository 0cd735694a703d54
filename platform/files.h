// File services: reading (with a case-insensitive fallback for names copied
// from DOS media), safe replacement, appending, existence, modification time
// and directory search with DOS-style patterns. The rest of the program
// reaches the file system only through these functions.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The path under which `path` is read: `path` itself when it exists,
// otherwise the first entry (in byte order) of its directory whose name
// equals the last component without regard to ASCII case; empty when there
// is neither. Only the last component is matched loosely.
std::string find_file(const std::string &path);

// The name to write `path` under: the file `find_file` finds for it, so
// that a file copied from DOS media in another case is written over rather
// than joined by a second spelling; `path` itself when there is none.
std::string name_on_disk(const std::string &path);

// Reads the whole of a regular file (looked up as `find_file` does) into
// `out`. Returns false, leaving `out` untouched, when it cannot be read.
bool read_file(const std::string &path, std::string &out);

// Reads at most `max` bytes of a regular file (looked up as `find_file`
// does) from byte `from` on into `out`, and the file's size into `size`.
// Returns false, leaving `out` untouched, when it cannot be read.
bool read_part(const std::string &path, std::uint64_t from, std::size_t max, std::string &out,
               std::uint64_t &size);

// Splits file contents into lines. A line ends at LF, at CR LF or at a CR
// alone (the line ends of old Macintosh editors); a last line without a
// line end is still a line; nothing follows a final line end.
class line_reader {
 public:
  explicit line_reader(std::string_view data) : rest_(data) {}
  // Gives the next line (without its line end); false at the end.
  bool next(std::string_view &line);
  // True while lines are left.
  bool more() const { return !rest_.empty(); }

 private:
  std::string_view rest_;
};

// Reads a file (as `read_file`) and splits it into lines (as `line_reader`).
bool read_lines(const std::string &path, std::vector<std::string> &out);

// Replaces `path` with `data` without ever leaving a half-written file: the
// data goes to a temporary file beside it, is flushed to disk and renamed
// over the old file (which keeps its permission bits, with the owner's
// read and write added). When any step fails
// the temporary file is removed, the old file is left as it was, and the
// result is false. A symbolic link is followed, so the file it names is
// replaced and the link stays.
bool write_file(const std::string &path, std::string_view data);

// Puts a new file `path` holding `data` in place, whole or not at all,
// and never over a file already there, also when another program creates
// the same name at the same moment (the data goes to a temporary file that
// is then linked to the name). False when it cannot be done; `taken` then
// tells whether the name was in use.
bool create_file(const std::string &path, std::string_view data, bool &taken);

// Removes the file `path`; true when it is gone.
bool remove_file(const std::string &path);

// True when new files can be made in the directory `dir` ("" for the
// current one); otherwise false, with the system's words in `why`.
bool dir_writable(const std::string &dir, std::string &why);

// True when the file system of `path`'s directory takes a name as long as
// the last component of `path` and of the temporary file that a save of it
// writes first, and the whole path is not too long.
bool name_fits(const std::string &path);

// Appends `data` to `path`, creating the file when it does not exist. Only
// a regular file is appended to, and nothing waits: a pipe, a device or
// anything else under that name gives false at once.
bool append_file(const std::string &path, std::string_view data);

// Makes the directory `dir` and every missing parent of it (new ones with
// `mode`). True when it is a directory afterwards.
bool make_dirs(const std::string &dir, unsigned mode = 0777);

// Appends `line` to a record file in one write, so that lines of programs
// appending at the same time never mix. A file that does not exist yet is
// first put in place holding `header` (written under a temporary name and
// linked into place, so no reader ever finds it without its header). False,
// with the system's words for the reason in `why`, when it cannot be done.
// An empty `line` only makes sure the file exists and can be appended to.
// A file whose last line was torn (a full disk) gets a line end before
// `line`, so that a new line never glues onto a torn one. As with
// `append_file`, only a regular file is appended to and nothing
// waits.
bool append_record(const std::string &path, std::string_view header, std::string_view line, std::string &why);

// Why the file `path` cannot be read ("not a regular file", the system's
// reason); empty when it can, or when there is nothing of that name.
std::string unreadable_reason(const std::string &path);

// True when `find_file` finds a regular file or directory for `path`.
bool file_exists(const std::string &path);

// True when `path` itself is a directory, or a link to one.
bool is_directory(const std::string &path);

// Modification time of the file `find_file` finds for `path`.
bool file_mtime(const std::string &path, std::time_t &out);

// One entry of a directory search.
struct dir_entry {
  std::string name;  // as it stands on disk
  bool is_dir;       // a directory, or a link to one
};

// Matches a DOS-style pattern: '*' any run of characters, '?' exactly one;
// "*.*" matches every name. With `ignore_case`, ASCII letters match in
// either case.
bool pattern_match(std::string_view pattern, std::string_view name, bool ignore_case);

// Entries of directory `dir` ("" means the current directory) whose names
// match `pattern`, sorted by name; "." and ".." are left out, and names
// beginning with '.' only match a pattern that begins with '.'. Returns
// false when the directory cannot be read.
bool dir_search(const std::string &dir, std::string_view pattern, bool ignore_case,
                std::vector<dir_entry> &out);

// The paths that the shell pattern `pattern` ('*', '?', '[...]' in any
// component) matches, sorted; none when nothing matches or it cannot be
// read.
std::vector<std::string> expand_pattern(const std::string &pattern);

// True when `path` holds a character of a shell pattern.
bool is_pattern(std::string_view path);

}  // namespace platform::files
