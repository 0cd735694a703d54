// The file name list: sets in name order, then directories, with a cursor.
#include "params/filen_lst.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace {

// Letters without regard to case first, then the plain bytes, so that the
// order does not change with the case a name was copied in.
int compare_names(const std::string &a, const std::string &b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// The name as compare_names and same_name see its letters.
std::string folded(const std::string &name) {
  std::string out = name;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool same_name(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

filen_lst the_filen_lst;

filen_lst::filen_lst() : items_(1) {}

void filen_lst::clear_list() {
  items_.resize(1);
  cur_ = 0;
}

void filen_lst::add_dir(const std::string &name, std::uint8_t attr) {
  entry e;
  e.name = name;
  e.attr = attr;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(cur_ + 1), std::move(e));
  ++cur_;
}

void filen_lst::insert_sorted(const std::string &name, std::uint8_t attr) {
  std::size_t at = 1;
  while (at < items_.size() && compare_names(items_[at].name, name) < 0) ++at;
  entry e;
  e.name = name;
  e.attr = attr;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  cur_ = at;
}

void filen_lst::fill_sets(const std::vector<std::pair<std::string, int>> &files) {
  clear_list();
  // Each set once, by its folded name; then in the order of compare_names,
  // which is that of the folded names, then of the names themselves.
  std::vector<std::pair<std::string, entry>> sets;
  std::unordered_map<std::string, std::size_t> at;
  for (const auto &[name, kind] : files) {
    std::string key = folded(name);
    auto [it, added] = at.try_emplace(key, sets.size());
    if (added) {
      entry e;
      e.name = name;
      sets.emplace_back(std::move(key), std::move(e));
    }
    if (kind >= 0 && kind < file_kinds) sets[it->second].second.present[static_cast<std::size_t>(kind)] = 1;
  }
  std::sort(sets.begin(), sets.end(), [](const auto &a, const auto &b) {
    return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
  });
  items_.reserve(sets.size() + 1);
  for (auto &s : sets) items_.push_back(std::move(s.second));
  cur_ = items_.size() - 1;
}

bool filen_lst::find(const std::string &name) {
  for (std::size_t i = 1; i < items_.size(); ++i)
    if (same_name(items_[i].name, name)) {
      cur_ = i;
      return true;
    }
  return false;
}

void filen_lst::mark_file(int k) {
  if (cur_ == 0 || k < 0 || k >= file_kinds) return;
  items_[cur_].present[static_cast<std::size_t>(k)] = 1;
}

bool filen_lst::has_file(int k) const {
  if (k < 0 || k >= file_kinds) return false;
  return items_[cur_].present[static_cast<std::size_t>(k)] == 1;
}

std::uint8_t filen_lst::entry_attr() const { return items_[cur_].attr; }

void filen_lst::next() {
  if (cur_ + 1 < items_.size()) ++cur_;
}

void filen_lst::prev() {
  if (cur_ > 0) --cur_;
}

void filen_lst::rewind() { cur_ = 0; }

void filen_lst::to_last() { cur_ = items_.size() - 1; }

void filen_lst::list_pos(int &position, int &count) const {
  position = static_cast<int>(cur_);
  count = static_cast<int>(items_.size()) - 1;
}
