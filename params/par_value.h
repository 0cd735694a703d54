// par_value: the value and reference bytes of a parameter class and the
// operations every class does the same way on them: the value's address,
// commit, revert, assign and the comparison with a value from the radio.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "params/parameter.h"

// `v_` holds the value bytes (what value_ptr points at), `ref_` the value
// as last committed. Bytes before `First` are no part of the value that is
// committed, reverted and assigned (a key byte or a spare byte the class
// fills itself).
template <typename T, std::size_t N, std::size_t First = 0>
class par_value : public parameter {
  static_assert(sizeof(T) == 1 && First < N);

 public:
  std::uint8_t *value_ptr() override { return reinterpret_cast<std::uint8_t *>(v_); }
  void commit() override {
    parameter::commit();
    std::memcpy(ref_ + First, v_ + First, kept);
  }
  void revert() override {
    parameter::revert();
    std::memcpy(v_ + First, ref_ + First, kept);
  }

  // The common fields (only the flags when `value_only`) and the value;
  // the reference too unless `value_only`.
  void assign(const par_value &src, bool value_only) {
    copy_from(src, value_only);
    std::memcpy(v_ + First, src.v_ + First, kept);
    if (!value_only) std::memcpy(ref_ + First, src.ref_ + First, kept);
  }
  // True when one of the two is present and the other not, or both are
  // present with different values.
  bool differs(const par_value &other) const {
    if (is_present() != other.is_present()) return true;
    return is_present() && std::memcmp(v_ + First, other.v_ + First, kept) != 0;
  }

 protected:
  explicit par_value(std::uint8_t type) : parameter(type) {}

  static constexpr std::size_t kept = N - First;
  T v_[N] = {};
  T ref_[N] = {};
};
