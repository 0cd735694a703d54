// The user's settings: screen mode, serial port, language, printer, program
// directory and ten reserved integers, kept in QUOR.CFG in the program
// directory.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class qv_cfg {
 public:
  static constexpr int screen_count = 3;  // 0 black-and-white, 1 colour, 2 monochrome
  static constexpr int port_count = 2;    // 0 COM1, 1 COM2
  static constexpr int lang_count = 4;    // 0 English, 1 Finnish, 2 Swedish, 3 German
  static constexpr std::size_t prn_str_max = 35;
  static constexpr std::size_t prn_device_max = 80;
  static constexpr int reserved_count = 10;

  qv_cfg();

  // Reads program directory + `name`. 0 = read, 1 = cannot be opened (every
  // field stays as it was). A file that ends early leaves the fields it no
  // longer reaches as they were; bad page numbers fall back to 60 and 75.
  int read(const std::string &name);
  // Replaces program directory + `name` with the current settings.
  // 0 = written, 1 = the file could not be written (the old file is kept).
  int write(const std::string &name) const;

  void set_prog_dir(const std::string &dir) { prog_dir_ = dir; }
  const std::string &prog_dir() const { return prog_dir_; }

  // Selected option index, or the option count when none is selected.
  int screen_opt() const;
  int port_opt() const;
  int lang_opt() const;
  // Selects option `index`; an index outside the range selects none.
  void set_screen_opt(int index);
  void set_port_opt(int index);
  void set_lang_opt(int index);

  std::int16_t lines_per_page() const { return lines_per_page_; }
  std::int16_t chars_per_line() const { return chars_per_line_; }
  void set_lines_per_page(std::int16_t v) { lines_per_page_ = v; }
  void set_chars_per_line(std::int16_t v) { chars_per_line_ = v; }

  const std::string &prn_start() const { return prn_start_; }
  const std::string &prn_end() const { return prn_end_; }
  const std::string &prn_device() const { return prn_device_; }
  // Copied, cut to 35 (start, end) or 80 (device) characters.
  void set_prn_start(const std::string &s);
  void set_prn_end(const std::string &s);
  void set_prn_device(const std::string &s);

  // Held only to be written back as read.
  const std::array<std::int16_t, reserved_count> &reserved() const { return reserved_; }

 private:
  std::array<std::uint8_t, screen_count> screen_{};
  std::array<std::uint8_t, port_count> port_{};
  std::array<std::uint8_t, lang_count> lang_{};
  std::string prog_dir_ = "/";
  std::int16_t lines_per_page_ = 60;
  std::int16_t chars_per_line_ = 75;
  std::string prn_start_;
  std::string prn_end_;
  std::string prn_device_ = "LPT1";
  std::array<std::int16_t, reserved_count> reserved_{};
};

extern qv_cfg the_cfg;
