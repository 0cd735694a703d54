// The values and states of some of the database's parameters, kept aside:
// put back after a read from the radio has replaced them, or compared with
// the values another set brings.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class parameter;

class set_values {
 public:
  // Keeps a copy of every parameter of the master list that `which` names.
  explicit set_values(const std::function<bool(const parameter &)> &which);
  // The parameters of set file `file`.
  explicit set_values(int file);
  ~set_values();
  set_values(const set_values &) = delete;
  set_values &operator=(const set_values &) = delete;

  // Every parameter but those `skip` names gets its kept value and state.
  void put_back(const std::function<bool(const parameter &)> &skip);
  // Each parameter with its kept copy, in the master list's order.
  void each(const std::function<void(const parameter &now, const parameter &kept)> &f) const;

 private:
  struct kept {
    parameter *p;
    std::unique_ptr<parameter> copy;
    std::uint16_t state;
  };
  std::vector<kept> kept_;
};
