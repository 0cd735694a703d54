// Test scaffolding: environment variables changed for a test and put back
// as they were, set or unset, when the guard goes.
#pragma once
#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

class env_guard {
 public:
  env_guard() = default;
  env_guard(const env_guard &) = delete;
  env_guard &operator=(const env_guard &) = delete;
  // Every variable kept is put back, the earliest value last; the time
  // zone is read again in case TZ was among them.
  ~env_guard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
    tzset();
  }

  // Keeps the value `name` has now, for what the test or the code under
  // test does to it.
  void keep(const std::string &name) {
    const char *old = std::getenv(name.c_str());
    saved_.push_back({name, old ? old : "", old != nullptr});
  }
  // Keeps `name` and sets it to `value`, or unsets it when `value` is null.
  void set(const std::string &name, const char *value) {
    keep(name);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  void set(const std::string &name, const std::string &value) { set(name, value.c_str()); }

 private:
  struct var {
    std::string name, value;
    bool had;
  };
  std::vector<var> saved_;
};
