// Copies of parameters made with the class behind each type code.
#include "commands/set_values.h"

#include "params/par_types.h"
#include "params/parameter.h"
#include "commands/master_walk.h"

set_values::set_values(const std::function<bool(const parameter &)> &which) {
  each_parameter([&](parameter &p) {
    if (!which(p)) return;
    auto copy = new_parameter(p.t());
    if (!copy) return;
    assign_parameter(*copy, p, false);
    kept_.push_back({&p, std::move(copy), p.state()});
  });
}

set_values::set_values(int file) : set_values([file](const parameter &p) { return p.sg() == file; }) {}

set_values::~set_values() = default;

void set_values::put_back(const std::function<bool(const parameter &)> &skip) {
  for (auto &k : kept_) {
    if (skip(*k.p)) continue;
    assign_parameter(*k.p, *k.copy, true);
    k.p->set_state(k.state);
  }
}

void set_values::each(const std::function<void(const parameter &, const parameter &)> &f) const {
  for (const auto &k : kept_) f(*k.p, *k.copy);
}
