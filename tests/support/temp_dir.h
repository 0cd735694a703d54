// Test scaffolding: a private temporary directory that is removed with its
// contents when the object goes, small file helpers for fixtures, and ways
// to run a piece of code in a child process: under a time limit, under a
// file-size limit (a real write failure that even root cannot bypass) or
// without root's rights.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

class temp_dir {
 public:
  temp_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quor_test_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl + "/";
  }
  ~temp_dir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  temp_dir(const temp_dir &) = delete;
  temp_dir &operator=(const temp_dir &) = delete;

  // The directory, with a trailing '/'.
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + name; }

  void put(const std::string &name, const std::string &content) const {
    std::ofstream f(path_ + name, std::ios::binary | std::ios::trunc);
    f << content;
  }
  std::string get(const std::string &name) const {
    std::ifstream f(path_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool has(const std::string &name) const { return std::filesystem::exists(path_ + name); }
  // Number of entries in the directory (to spot stray temporary files).
  int count() const {
    int n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  std::string path_;
};

// Runs `body` in a child process that may take ten seconds at most, so that
// code that hangs or a signal that kills fails the test instead of stopping
// it: the child's exit code (body's result), 1000 plus the signal that ended
// it, or -1.
inline int within_a_child(const std::function<int()> &body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    alarm(10);
    _exit(body());
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(st)) return 1000 + WTERMSIG(st);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Runs `body` in a child process in which no file may grow beyond `limit`
// bytes; returns the child's exit code (body's result), or -1 when the child
// did not exit normally.
inline int run_with_file_limit(rlim_t limit, const std::function<int()> &body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with EFBIG
    struct rlimit rl = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(99);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` in a child process without root's rights, so that permission
// bits count: run by root, the child becomes the user nobody and `dir` is
// handed over to it first. Returns the child's exit code (body's result),
// or -1 when the child did not exit normally or could not drop root.
inline int run_without_root(const temp_dir &dir, const std::function<int()> &body) {
  constexpr uid_t nobody = 65534;
  if (geteuid() == 0 && chown(dir.path().c_str(), nobody, nobody) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(98);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
