// The ordered lists of a dialog: the controls of a group (`dial_lst`) and
// the groups of a box (`grp_lst`). A list stands on one position; position 0
// is the head, the place before the first element, where a new list stands.
#pragma once
#include <cstddef>
#include <vector>

template <class T>
class ptr_lst {
 public:
  // Adds after the position and moves onto the new element.
  void append(T *p) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos_), p);
    ++pos_;
  }
  void next() {
    if (pos_ < items_.size()) ++pos_;
  }
  void prev() {
    if (pos_ > 0) --pos_;
  }
  void rewind() { pos_ = 0; }
  void to_last() { pos_ = items_.size(); }
  bool at_start() const { return pos_ == 0; }
  bool at_end() const { return pos_ == items_.size(); }
  T *current() const { return pos_ == 0 ? nullptr : items_[pos_ - 1]; }

  std::size_t count() const { return items_.size(); }
  // Element i (from 0) whatever the position; none outside the list.
  T *item(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  // Position of the current element (from 0); the head gives -1.
  long where() const { return static_cast<long>(pos_) - 1; }
  void go_to(std::size_t i) { pos_ = i < items_.size() ? i + 1 : items_.size(); }

 protected:
  std::vector<T *> items_;

 private:
  std::size_t pos_ = 0;
};

class dialog;
class dial_grp;
using dial_lst = ptr_lst<dialog>;
using grp_lst = ptr_lst<dial_grp>;
