// The parameter base class: the fields every radio setting carries, the 13
// virtual operations through which the program handles a parameter without
// knowing its type, and the common columns of file, view and print lines.
#pragma once
#include <cstdint>

class qv_str;

// Type codes (the `t` field). 15 names no class.
enum par_type : std::uint8_t {
  t_byte = 1,
  t_bit = 2,
  t_word = 3,
  t_call_nbr = 4,
  t_secur = 5,
  t_channel = 6,
  t_nor_channel = 7,
  t_aad = 8,
  t_trim = 9,
  t_short_code = 10,
  t_status_txt = 11,
  t_data_txt = 12,
  t_ccir = 13,
  t_sel_table = 14,
  t_dword = 16,
  t_quick_code = 17,
  t_oper_name = 18,
};

// Bits of the flag byte `e`.
constexpr std::uint8_t e_present = 0x01;     // the value is present
constexpr std::uint8_t e_ones_unset = 0x02;  // all-ones from the radio means "unset"
constexpr std::uint8_t e_chan_flag = 0x04;   // par_nor_channel: flag in the top bit
constexpr std::uint8_t e_no_name = 0x08;     // short_code: digits without a name

// `state` values.
constexpr std::uint16_t st_master = 1;          // as loaded from the master file
constexpr std::uint16_t st_master_changed = 2;  // ... and changed since
constexpr std::uint16_t st_set = 3;             // as loaded from (or saved to) a set file
constexpr std::uint16_t st_set_changed = 4;     // ... and changed since

// Value bytes (what `value_ptr` points at) keep their multi-byte numbers low
// byte first; the edit dialogs address them that way.
inline std::uint16_t get16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void put16(std::uint8_t *p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint32_t get32(const std::uint8_t *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void put32(std::uint8_t *p, std::uint32_t v) {
  put16(p, static_cast<std::uint16_t>(v));
  put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

class parameter {
 public:
  explicit parameter(std::uint8_t type);
  parameter(const parameter &) = delete;
  parameter &operator=(const parameter &) = delete;

  // The virtual operations, declared in their slot order 0..12 (the
  // destructor follows them, so it does not move any of them).
  virtual void parse(qv_str &line, bool full);                    // 0
  virtual void format_line(qv_str &line, bool full);              // 1
  virtual void format_view(qv_str &line) const;                   // 2
  virtual int format_print(qv_str &line) const;                   // 3
  virtual std::uint8_t *value_ptr();                              // 4
  virtual void commit();                                          // 5
  virtual void revert();                                          // 6
  virtual bool out_of_range() const;                              // 7
  virtual int spare_op();                                         // 8
  virtual void copy_from(const parameter &src, bool value_only);  // 9
  virtual int to_radio();                                         // 10
  virtual int from_radio();                                       // 11
  virtual std::uint16_t bit_text(int k) const;                    // 12
  virtual ~parameter();

  std::uint8_t t() const { return t_; }
  std::uint8_t fg() const { return fg_; }
  std::uint8_t vg() const { return vg_; }
  std::uint16_t sg() const { return sg_; }
  std::uint16_t num() const { return num_; }
  std::uint16_t txt() const { return txt_; }
  std::uint8_t e() const { return e_; }
  std::uint8_t ref_e() const { return ref_e_; }
  std::uint8_t i() const { return i_; }
  std::uint16_t state() const { return state_; }
  std::uint8_t width() const { return width_; }
  void set_state(std::uint16_t s) { state_ = s; }

  // Function codes 8..13 mark the key parameters: the database keeps their
  // first value byte (the selector of set files 6..11), a byte of such a
  // code is read from the radio at key_num, and an edit of one changes
  // parameter key_num of its file.
  static constexpr int first_key_code = 8;
  static constexpr int last_key_code = 13;
  // The parameter, and the radio address, that the key bytes live at.
  static constexpr std::uint16_t key_num = 950;
  bool has_key_code() const { return fg_ >= first_key_code && fg_ <= last_key_code; }

  void mark_changed();
  bool is_changed() const { return state_ == st_master_changed || state_ == st_set_changed; }
  void set_present();
  void clear_present();
  bool is_present() const { return (e_ & e_present) != 0; }
  bool ones_unset() const { return (e_ & e_ones_unset) != 0; }
  bool chan_flag() const { return (e_ & e_chan_flag) != 0; }

  // The title line the question boxes show: number, title and, when
  // `with_index` and `i` is not 0, the index (the view prefix without the
  // changed mark and the padding).
  void title_line(qv_str &line, bool with_index) const;

 protected:
  // Common columns of a parameter line: reader and writer.
  void parse_common(qv_str &line, bool full);
  void format_common(qv_str &line, bool full);
  // View prefix up to the value part; print prefix, returning the column
  // reached (the number of characters in the buffer).
  void view_prefix(qv_str &line, bool want_index) const;
  int print_prefix(qv_str &line, bool want_index) const;
  // The same for a value the radio may hold or not (the view prefix with
  // its index, the print prefix padded to column 43): true when a value
  // follows; otherwise the mark of a missing value is written.
  bool present_view_prefix(qv_str &line) const;
  bool present_print_prefix(qv_str &line, bool want_index) const;

  std::uint8_t t_;
  std::uint8_t fg_ = 0;
  std::uint8_t vg_ = 0;
  std::uint16_t sg_ = 0;
  std::uint16_t num_ = 0;
  std::uint16_t txt_ = 0;
  std::uint8_t e_ = 0;
  std::uint8_t ref_e_ = 0;
  std::uint8_t i_ = 0;
  std::uint16_t state_ = 0;
  std::uint8_t width_ = 43;
};

// Small line helpers shared by the parameter classes.
void append_text(qv_str &line, const char *s, int max_chars = -1);
void pad_to(qv_str &line, int column);  // blanks until the line holds `column` characters
int line_length(const qv_str &line);    // characters in the buffer
void append_padded(qv_str &line, std::int32_t v, int width, char fill);
// A text between double quotes; a quote inside it is written as an
// apostrophe, a line end as a blank.
void append_quoted(qv_str &line, const char *s);
// Reads a number, then skips the separators behind it.
std::int32_t read_col(qv_str &line, std::int32_t def, std::int32_t lo, std::int32_t hi);
// Title text of a parameter, "" when the language texts have none.
const char *title_text(std::uint16_t number);
// Copies a NUL-terminated text into a field of `cap` bytes, cut to cap - 1.
void copy_text(char *dst, int cap, const char *src);
