// The figures of a benchmark: each printed with its target and whether it
// was met, or said to be unmeasured and why. A benchmark given --smoke runs
// with small counts and fails only when a figure could not be measured; a
// full run also fails when a target is missed. No placeholder number is
// ever printed for a figure that was not measured.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

class bench_figures {
 public:
  bench_figures(const char *name, int argc, char **argv) : name_(name) {
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], "--smoke") == 0) smoke_ = true;
  }

  // True for the short run of CI: small counts, targets shown but not kept.
  bool smoke() const { return smoke_; }
  // `full` in a full run, `small` in a smoke run.
  template <class T>
  T count(T full, T small) const {
    return smoke_ ? small : full;
  }

  // A figure with its target: at most `limit` (or, with `at_least`, no
  // less than it). `unit` follows the value ("ms", "%", "x").
  void at_most(const std::string &what, double value, const char *unit, double limit, int decimals = 2) {
    show(what, value, unit, value <= limit, "<=", limit, decimals);
  }
  void at_least(const std::string &what, double value, const char *unit, double limit, int decimals = 2) {
    show(what, value, unit, value >= limit, ">=", limit, decimals);
  }
  // A figure shown beside the others, with no target of its own.
  void note(const std::string &what, double value, const char *unit, int decimals = 2) {
    std::printf("  %-52s %10.*f %s\n", what.c_str(), decimals, value, unit);
  }
  // A figure that could not be measured, and why.
  void unmeasured(const std::string &what, const std::string &why) {
    std::printf("  %-52s NOT MEASURED: %s\n", what.c_str(), why.c_str());
    std::fprintf(stderr, "%s: %s not measured: %s\n", name_, what.c_str(), why.c_str());
    ++unmeasured_;
  }
  void heading(const std::string &text) { std::printf("%s\n", text.c_str()); }

  // 0 when every figure was measured (and, in a full run, met); else 1.
  int exit_code() const {
    if (unmeasured_ > 0) return 1;
    return !smoke_ && missed_ > 0 ? 1 : 0;
  }
  int finish() const {
    if (unmeasured_ > 0) std::printf("%s: %d figure(s) not measured\n", name_, unmeasured_);
    if (missed_ > 0) std::printf("%s: %d target(s) missed%s\n", name_, missed_, smoke_ ? " (smoke run: not kept)" : "");
    return exit_code();
  }

 private:
  void show(const std::string &what, double value, const char *unit, bool met, const char *op, double limit,
            int decimals) {
    std::printf("  %-52s %10.*f %s (target %s %.*f %s) %s\n", what.c_str(), decimals, value, unit, op, decimals,
                limit, unit, met ? "met" : "MISSED");
    if (!met) ++missed_;
  }

  const char *name_;
  bool smoke_ = false;
  int unmeasured_ = 0, missed_ = 0;
};
