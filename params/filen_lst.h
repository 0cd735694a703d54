// The file name list: the parameter sets and subdirectories that match a
// pattern, in the order the file window shows them, with a cursor.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

class filen_lst {
 public:
  static constexpr std::uint8_t attr_dir = 0x10;  // the entry is a directory
  static constexpr int file_kinds = 12;           // extensions AP0 .. APB

  struct entry {
    std::string name;  // set base name as on disk, or a directory name and '/'
    std::uint8_t attr = 0;
    std::array<std::uint16_t, file_kinds> present{};
  };

  filen_lst();

  // Deletes every entry but the head; the cursor goes to the head.
  void clear_list();
  // New entry after the cursor; it becomes current.
  void add_dir(const std::string &name, std::uint8_t attr);
  // New entry before the first entry whose name sorts at or after `name`
  // (letters compared without regard to case, then byte by byte), at the
  // end when there is none; it becomes current.
  void insert_sorted(const std::string &name, std::uint8_t attr);
  // Makes the list the sets of `files` (each a set base name and a file
  // kind 0..11, in any order), as insert_sorted and mark_file would for
  // each, one entry for the names equal without regard to case (spelt as
  // the first of them); the cursor goes to the last. In time that grows
  // with the files as their sort does, where one insert at a time grows
  // with their square.
  void fill_sets(const std::vector<std::pair<std::string, int>> &files);
  // Makes the entry whose name equals `name` without regard to case current.
  // False (cursor unchanged) when there is none.
  bool find(const std::string &name);

  // Marks file kind k (0..11) as present in the current entry; other values
  // and the head are ignored.
  void mark_file(int k);
  bool has_file(int k) const;
  std::uint8_t entry_attr() const;
  bool is_dir() const { return (entry_attr() & attr_dir) != 0; }

  // The current entry (the empty head when the cursor is there).
  const entry &current() const { return items_[cur_]; }

  void next();  // stays on the last entry
  void prev();  // stays on the head
  void rewind();
  void to_last();
  bool at_end() const { return cur_ + 1 >= items_.size(); }
  bool at_first() const { return cur_ == 1; }
  // position: 1-based place of the cursor among the real entries (0 on the
  // head); count: the number of real entries.
  void list_pos(int &position, int &count) const;

 private:
  std::vector<entry> items_;  // items_[0] is the head and never holds a name
  std::size_t cur_ = 0;
};

extern filen_lst the_filen_lst;
