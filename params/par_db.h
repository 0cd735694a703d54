// par_db: the parameter database. It owns every parameter, keeps the master
// list and the 87 group lists (which point at the parameters it owns), loads and saves the parameter files,
// keeps the per-file changed and loaded marks and the key-value table, and moves the parameters of one file
// to or from the radio.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "params/par_lst.h"

class parameter;
class tran_listener;
class par_byte;

class par_db {
 public:
  static constexpr int list_count = 88;  // 0 = master list, 1..87 group lists
  static constexpr int file_count = 12;  // 0 = master file, 1..11 set files
  static constexpr int any_set_file = 12;
  // At most this many characters of a file line are kept.
  static constexpr int line_keep = 199;
  static constexpr const char *master_header = "!  t fg vg  sg  num txt e  i  { def [min max ] }";

  par_db();
  ~par_db();
  par_db(const par_db &) = delete;
  par_db &operator=(const par_db &) = delete;

  // --- the selected list
  void select_list(int g);
  int selected_list() const { return sel_; }
  void list_first() { cur().first(); }
  void list_next() { cur().next(); }
  void list_prev() { cur().prev(); }
  bool list_at_end() const { return lists_[sel_]->at_end(); }
  bool list_at_first() const { return lists_[sel_]->at_first_item(); }
  void list_position(int &position, int &count) const;
  parameter *list_item() const { return lists_[sel_]->item(); }
  // The selected list itself, for a walk of it.
  par_lst &list() { return cur(); }

  // --- files
  // 0 = read, 1 = the file cannot be opened.
  int load(int j);
  // Lines of set file j that its last load could not use: neither a whole
  // parameter line (one with every column, no NUL byte, a type that makes
  // a parameter) nor a comment ("!") or a blank line. They change nothing.
  // For the master file: every line but comments and blank lines must make
  // a parameter, and a last line without its line end (a file cut short)
  // counts as one that could not be used.
  int unused_lines(int j) const { return valid_file(j) ? unused_[j] : 0; }
  // The number (from 1) of the first such line of the last load; 0 for none.
  int first_unused_line(int j) const { return valid_file(j) ? first_unused_[j] : 0; }
  // Parameters of set file j that its last load gave no value: they keep
  // the values they had (the master's, after a start).
  int missing_parameters(int j) const { return valid_file(j) ? missing_[j] : 0; }
  // True when the last load of file j found it empty.
  bool file_was_empty(int j) const { return valid_file(j) && empty_[j]; }
  // A line of a set file that its last load took but should not be
  // written as it stands: a value outside its parameter's bounds or its
  // type's range (the parameter then holds what the load made of it), or
  // a parameter the master does not have (a set made for another master;
  // the line changes nothing).
  struct load_finding {
    enum kind_t { out_of_bounds, unknown_parameter } kind = out_of_bounds;
    int line = 0;        // from 1
    std::string num;     // the parameter's number as the line gives it
    std::string value;   // the line's value columns as written
    std::string bounds;  // what the parameter takes; empty for an unknown one
  };
  const std::vector<load_finding> &findings(int j) const;
  int count_findings(int j, load_finding::kind_t kind) const;
  // 0 = written or nothing to write, 1 = the file could not be written (the
  // old file is then left as it was and no parameter counts as saved).
  int save(int j, bool only_changed);
  // Saves set file j as a new file: 0 = written, 1 = it could not be
  // written, 2 = a file of that name exists (and is left alone).
  int create(int j);
  // The text a save of file j writes; its parameters count as saved.
  std::string file_text(int j);
  // What a save of file j changes: its parameters' states and its marks.
  // A save taken back (its file removed again) puts them back as they were.
  struct file_marks {
    int file = 0;
    std::uint16_t changed = 0, loaded = 0;
    std::vector<std::pair<parameter *, std::uint16_t>> states;
  };
  file_marks marks_of(int j);
  void put_back(const file_marks &m);
  // True when a set file holding `p` gives back the value `p` has: false
  // for a value out of the master's bounds, or one that its line writes
  // otherwise.
  static bool set_file_keeps(const parameter &p);
  void revert_file(int j);
  void set_master_base(const std::string &base) { master_base_ = base; }
  const std::string &master_base() const { return master_base_; }
  void set_set_base(const std::string &base) { set_base_ = base; }
  const std::string &set_base() const { return set_base_; }
  void use_master_as_set() { set_base_ = master_base_; }
  static const char *extension(int j);
  std::string file_name(int j) const;
  bool any_set_file_loaded() const;
  // True when the values of file j come from a set file.
  bool file_loaded(int j) const { return valid_file(j) && loaded_[j] != 0; }
  void recompute_changed();
  // File j, or any_set_file for any of 1..11.
  bool file_changed(int j) const;

  // --- the radio (results: 0 done, 2 stopped by the listener or a stop
  // signal, other: the failure code of the parameter that failed three
  // times). The listener is asked to stop and told each parameter done
  // after every parameter, and asked whether to go on after a refusal
  // (with `ask`) or a difference.
  int write_file_to_radio(tran_listener &l, int j, bool only_changed, bool ask, int &refusal, int &go_on);
  // Which parameters of the file a read takes; an empty one takes all.
  using par_filter = std::function<bool(const parameter &)>;
  int read_file_from_radio(tran_listener &l, int j, bool ask, int &refusal, int &go_on,
                           const par_filter &only = {});
  int compare_file_with_radio(tran_listener &l, int j, int &difference, int &go_on);
  // Parameters the comparisons found to differ from the radio's since the
  // count was last cleared (a refusal is no difference): a command that
  // compares clears it at its start and reads it at its end.
  int differences() const { return differences_; }
  void clear_differences() { differences_ = 0; }
  void refresh_key_values();
  void store_key_value(parameter &p);
  // The selector byte of file 6..11; 0 for every other file index.
  std::uint8_t key_value(int j) const;
  // The first parameter of file sg with number num marked changed, or
  // given the value of `src` when it is of a byte class; true when there is
  // no such parameter. Neither moves the selection or a cursor.
  bool mark_changed_at(int sg, int num);
  bool copy_value_at(int sg, int num, const par_byte &src);
  std::uint16_t outgoing_word() const { return outgoing_; }
  void set_outgoing_word(std::uint16_t w) { outgoing_ = w; }
  std::uint16_t incoming_word() const { return incoming_; }
  void set_incoming_word(std::uint16_t w) { incoming_ = w; }

  // The scratch object of type code t (comparisons read into these), or
  // null for a code that names no class.
  parameter *scratch(int t) const;

  // The master list itself, for walks that must not disturb the selection.
  par_lst &master() { return *lists_[0]; }

 private:
  static bool valid_file(int j) { return j >= 0 && j < file_count; }
  par_lst &cur() { return *lists_[sel_]; }
  template <typename S, typename F>
  int walk_file(tran_listener &l, int j, int &go_on, S selected, F one);
  static int refusal_done(tran_listener &l, int r, const parameter &p, bool ask, int &refusal, bool &go);
  parameter *find(int sg, int num);
  parameter *merge(int j, const parameter &p);
  std::string format_file(int j, std::vector<std::pair<parameter *, std::uint16_t>> &written);
  int put_file(int j, bool fresh);
  par_lst::node *master_place(int t, int sg, int num);

  int sel_ = 1;
  // The parameters of the master file, in the order it lists them.
  std::vector<std::unique_ptr<parameter>> params_;
  std::array<std::unique_ptr<par_lst>, list_count> lists_;
  // The master list's node of the first parameter of each type, file and
  // number, for the lines of the set files; built again once the master
  // list has grown (a parameter keeps its type, file and number).
  std::unordered_map<std::uint64_t, par_lst::node *> master_index_;
  std::size_t master_indexed_ = 0;  // parameters in the index
  std::string master_base_;
  std::string set_base_;
  std::array<std::uint16_t, file_count> changed_{};
  std::array<std::uint16_t, file_count> loaded_{};
  std::array<int, file_count> unused_{};
  std::array<int, file_count> first_unused_{};
  std::array<int, file_count> missing_{};
  std::array<bool, file_count> empty_{};
  std::array<std::vector<load_finding>, file_count> findings_;
  std::array<std::uint8_t, 6> key_{};
  std::uint16_t outgoing_ = 0;
  std::uint16_t incoming_ = 0;
  int differences_ = 0;
  std::array<std::unique_ptr<parameter>, 19> scratch_;
};

extern par_db the_db;

// Looks whether a key is waiting and takes it: its key word, or -1 when
// none is waiting.
int poll_keyboard();
// True when the key that poll_keyboard takes is Esc.
bool esc_key_taken();
