// File services over the POSIX calls: reading with a case-insensitive
// fallback, safe replacement through a temporary file, appending, file
// status and directory search.
#include "platform/files.h"
#include "platform/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::files {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Directory part with its '/' (empty for a bare name) and the last component.
void split(const std::string &path, std::string &dir, std::string &base) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    base = path;
  } else {
    dir = path.substr(0, slash + 1);
    base = path.substr(slash + 1);
  }
}

struct dir_closer {
  void operator()(DIR *d) const { closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, dir_closer>;

struct fd_guard {
  int fd = -1;
  ~fd_guard() {
    if (fd >= 0) close(fd);
  }
};

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file that a write to `path` replaces: the target of a symbolic link,
// or `path` itself.
std::string write_target(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char *real = realpath(path.c_str(), nullptr)) {
      std::string r = real;
      std::free(real);
      return r;
    }
  }
  return path;
}

// Creates a new, empty temporary file beside `target`; returns its
// descriptor (or -1) and its name.
int create_temp(const std::string &target, std::string &name) {
  std::string dir, base;
  split(target, dir, base);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// How a temporary file takes its place.
enum class placing { rename, link, create };

// Writes `data` to a new temporary file beside `target`, flushes it to disk
// and puts it in place: renamed over `target`, or linked to it, which never
// replaces (a `target` already there counts as placed and is left as it
// is). A `mode` that is not negative is given to the file first. The
// temporary file is gone afterwards, even when a signal ends the program
// midway. On failure errno tells what failed.
bool place_through_temp(const std::string &target, std::string_view data, int mode, placing how) {
  std::string tmp;
  const int fd = create_temp(target, tmp);
  if (fd < 0) return false;
  // A signal that ends the program before the file is in place removes it.
  platform::set_doomed_file(tmp.c_str());
  bool ok = write_all(fd, data);
  if (ok && mode >= 0) ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && how == placing::rename) ok = rename(tmp.c_str(), target.c_str()) == 0;
  // Of two programs linking their copies at once, one puts its copy in
  // place and the other finds the file there.
  if (ok && how == placing::link) ok = link(tmp.c_str(), target.c_str()) == 0 || errno == EEXIST;
  // A new file: the link fails with EEXIST when the name is taken.
  if (ok && how == placing::create) ok = link(tmp.c_str(), target.c_str()) == 0;
  const int saved = errno;
  if (!ok || how != placing::rename) unlink(tmp.c_str());
  platform::set_doomed_file(nullptr);
  errno = saved;
  return ok;
}

void sync_dir(const std::string &target) {
  std::string dir, base;
  split(target, dir, base);
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has been done
  close(fd);
}

}  // namespace

std::string find_file(const std::string &path) {
  if (path.empty()) return {};
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return path;
  std::string dir, base;
  split(path, dir, base);
  if (base.empty()) return {};
  dir_ptr d(opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return {};
  std::string best;
  bool found = false;
  while (const dirent *e = readdir(d.get())) {
    const std::string_view name = e->d_name;
    if (same_nocase(name, base) && (!found || name < best)) {
      best = name;
      found = true;
    }
  }
  return found ? dir + best : std::string();
}

std::string name_on_disk(const std::string &path) {
  std::string found = find_file(path);
  return found.empty() ? path : found;
}

namespace {

// Opens the regular file `find_file` finds for `path` to read; its status
// into `st`. False when there is none or it cannot be opened.
bool open_regular(const std::string &path, fd_guard &f, struct stat &st) {
  const std::string real = find_file(path);
  if (real.empty()) return false;
  f.fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return f.fd >= 0 && fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool read_file(const std::string &path, std::string &out) {
  fd_guard f;
  struct stat st;
  if (!open_regular(path, f, st)) return false;
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  out = std::move(data);
  return true;
}

bool read_part(const std::string &path, std::uint64_t from, std::size_t max, std::string &out,
               std::uint64_t &size) {
  fd_guard f;
  struct stat st;
  if (!open_regular(path, f, st)) return false;
  const auto file_size = static_cast<std::uint64_t>(st.st_size);
  std::string data;
  if (from < file_size) data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max, file_size - from)));
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::pread(f.fd, data.data() + got, data.size() - got, static_cast<off_t>(from + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;  // the file was cut meanwhile
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  out = std::move(data);
  size = file_size;
  return true;
}

bool line_reader::next(std::string_view &line) {
  if (rest_.empty()) return false;
  const auto end = rest_.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    line = rest_;
    rest_ = {};
    return true;
  }
  line = rest_.substr(0, end);
  const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
  rest_.remove_prefix(end + (crlf ? 2 : 1));
  return true;
}

bool read_lines(const std::string &path, std::vector<std::string> &out) {
  std::string data;
  if (!read_file(path, data)) return false;
  std::vector<std::string> lines;
  line_reader r(data);
  std::string_view l;
  while (r.next(l)) lines.emplace_back(l);
  out = std::move(lines);
  return true;
}

bool write_file(const std::string &path, std::string_view data) {
  if (path.empty()) return false;
  const std::string target = write_target(path);
  struct stat old;
  const bool had_old = stat(target.c_str(), &old) == 0;
  if (had_old && !S_ISREG(old.st_mode)) return false;
  // The old file's permission bits stay, but never without the owner's
  // read and write: a file just saved must load again.
  const int mode = had_old ? static_cast<int>((old.st_mode & 07777) | S_IRUSR | S_IWUSR) : -1;
  if (!place_through_temp(target, data, mode, placing::rename)) return false;
  sync_dir(target);
  return true;
}

bool create_file(const std::string &path, std::string_view data, bool &taken) {
  taken = false;
  if (path.empty()) return false;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    taken = true;
    return false;
  }
  if (!place_through_temp(path, data, -1, placing::create)) {
    taken = errno == EEXIST;
    return false;
  }
  sync_dir(path);
  return true;
}

bool remove_file(const std::string &path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool dir_writable(const std::string &dir, std::string &why) {
  const std::string d = dir.empty() ? "." : dir;
  struct stat st;
  if (stat(d.c_str(), &st) != 0) {
    why = d + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = d + ": " + std::strerror(ENOTDIR);
    return false;
  }
  if (faccessat(AT_FDCWD, d.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    why = d + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool name_fits(const std::string &path) {
  std::string dir, base;
  split(path, dir, base);
  const long name_max = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  const long limit = name_max > 0 ? name_max : NAME_MAX;
  // A file is first written under its temporary name (see create_temp),
  // which is longer by a dot before it and ".PID.N.tmp" after it.
  const std::size_t temp_extra = 1 + 1 + 10 + 1 + 10 + 4;
  return !base.empty() && static_cast<long>(base.size() + temp_extra) <= limit &&
         path.size() + temp_extra < PATH_MAX;
}

bool append_file(const std::string &path, std::string_view data) {
  if (path.empty()) return false;
  fd_guard f;
  // Without blocking: a pipe that nobody reads would hold the open for good.
  f.fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (f.fd < 0) return false;
  struct stat st;
  if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!write_all(f.fd, data)) return false;
  const int fd = f.fd;
  f.fd = -1;
  return close(fd) == 0;
}

bool make_dirs(const std::string &dir, unsigned mode) {
  if (dir.empty()) return false;
  struct stat st;
  std::size_t at = 0;
  // Every prefix ending before a '/', then the whole path.
  while (at != std::string::npos) {
    at = dir.find('/', at + 1);
    const std::string part = dir.substr(0, at);
    if (part.empty() || stat(part.c_str(), &st) == 0) continue;
    if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool append_record(const std::string &path, std::string_view header, std::string_view line,
                   std::string &why) {
  why.clear();
  auto fail = [&why, &path]() {
    why = path + ": " + std::strerror(errno);
    return false;
  };
  if (path.empty()) {
    why = "no file is named";
    return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail();
    // Linked, never renamed: a file another program started meanwhile stays.
    if (!place_through_temp(path, header, -1, placing::link)) return fail();
  } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // Said before the open, which a pipe nobody reads refuses with a
    // reason that names no cause (a directory's open says what it is).
    why = path + ": not a regular file";
    return false;
  }
  fd_guard f;
  // Without blocking: a pipe that nobody reads, or a terminal without
  // carrier, would hold the open for good.
  // Read as well, for the last byte; a file that may only be written is
  // appended to without that look.
  bool readable = true;
  f.fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f.fd < 0 && errno == EACCES) {
    readable = false;
    f.fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  if (f.fd < 0) return fail();
  if (fstat(f.fd, &st) != 0) return fail();
  if (!S_ISREG(st.st_mode)) {
    why = path + ": not a regular file";
    return false;
  }
  if (line.empty()) return true;
  // A last line torn by a full disk gets its line end first, so that the
  // new line stands on a line of its own and never glues onto it. The look
  // and the write are made under the file's lock: a line another program
  // is writing at that moment may not be readable whole yet.
  while (flock(f.fd, LOCK_EX) != 0)
    if (errno != EINTR) return fail();
  if (fstat(f.fd, &st) != 0) return fail();
  std::string text;
  char last = '\n';
  if (readable && st.st_size > 0 && pread(f.fd, &last, 1, st.st_size - 1) != 1) return fail();
  if (last != '\n') text += '\n';
  text.append(line.data(), line.size());
  // One write call: O_APPEND puts it at the end as a whole.
  const ssize_t n = ::write(f.fd, text.data(), text.size());
  if (n < 0) return fail();
  if (static_cast<std::size_t>(n) != text.size()) {
    why = path + ": the disk took only part of the line";
    return false;
  }
  const int fd = f.fd;
  f.fd = -1;
  if (close(fd) != 0) return fail();
  return true;
}

std::string unreadable_reason(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  fd_guard f;
  f.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return f.fd < 0 ? std::strerror(errno) : std::string();
}

bool file_exists(const std::string &path) {
  const std::string real = find_file(path);
  struct stat st;
  return !real.empty() && stat(real.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

bool is_directory(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_mtime(const std::string &path, std::time_t &out) {
  const std::string real = find_file(path);
  struct stat st;
  if (real.empty() || stat(real.c_str(), &st) != 0) return false;
  out = st.st_mtime;
  return true;
}

bool pattern_match(std::string_view pattern, std::string_view name, bool ignore_case) {
  if (pattern == "*.*") return true;
  auto eq = [ignore_case](char p, char n) { return ignore_case ? lower(p) == lower(n) : p == n; };
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || eq(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool dir_search(const std::string &dir, std::string_view pattern, bool ignore_case,
                std::vector<dir_entry> &out) {
  const std::string base = dir.empty() ? "./" : (dir.back() == '/' ? dir : dir + "/");
  dir_ptr d(opendir(base.c_str()));
  if (!d) return false;
  std::vector<dir_entry> found;
  const bool dot_pattern = !pattern.empty() && pattern[0] == '.';
  while (const dirent *e = readdir(d.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && !dot_pattern) continue;
    if (!pattern_match(pattern, name, ignore_case)) continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      const std::string full = base + std::string(name);
      is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    found.push_back({std::string(name), is_dir});
  }
  std::sort(found.begin(), found.end(),
            [](const dir_entry &a, const dir_entry &b) { return a.name < b.name; });
  out = std::move(found);
  return true;
}

std::vector<std::string> expand_pattern(const std::string &pattern) {
  std::vector<std::string> out;
  glob_t g{};
  if (glob(pattern.c_str(), 0, nullptr, &g) == 0)
    for (std::size_t i = 0; i < g.gl_pathc; ++i) out.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  std::sort(out.begin(), out.end());
  return out;
}

bool is_pattern(std::string_view path) { return path.find_first_of("*?[") != std::string_view::npos; }

}  // namespace platform::files
