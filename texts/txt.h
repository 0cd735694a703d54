// The language texts: text numbers 0..999 mapped to code page 437 texts,
// loaded once from the language file of the configured language.
#pragma once
#include <array>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "texts/text_numbers.h"

class txt {
 public:
  static constexpr int max_texts = 1000;
  static constexpr std::size_t max_line = 199;  // characters per line; the rest is cut

  txt();

  // Directory (with its trailing '/') in which the language file is looked up.
  void set_dir(const std::string &dir) { dir_ = dir; }
  const std::string &dir() const { return dir_; }

  // Loads the file of language `lang` (0 QV_TXT.ENG, 1 .FIN, 2 .SWE, 3 .GER;
  // above 3 counts as 3, below 0 as 0). 0 = loaded; 1 = not found, reported
  // on the error output, the table left as it was.
  int load(int lang);
  int lang() const { return lang_; }

  // Text `num`, or null when it has none or lies outside 0..999. Every
  // pointer given out stays valid until the object is destroyed, even when a
  // later load replaces the text.
  const char *get(int num) const;

  // File name of language `lang` (clamped as in `load`).
  static const char *file_name(int lang);

  // A range of text numbers, both ends included.
  struct range {
    int first, last;
  };
  // The texts without which no screen of the program can be used: the help
  // line, the menu bar and its file and radio menus, the buttons, the
  // question, note and yes/no boxes.
  static constexpr std::array needed_texts = {
      range{txt_help_main, txt_help_editor},       range{txt_ok, txt_start},
      range{txt_title_file, txt_title_options},    range{txt_menu_print, txt_menu_service_id},
      range{txt_message_title, txt_message_title}, range{txt_answer_yes, txt_answer_no},
      range{txt_note_title, txt_note_title},       range{txt_yes, txt_question_title}};
  // True when every text of needed_texts is defined: a language file that
  // lacks one (empty, cut short, not a language file at all) is as good as
  // missing.
  bool holds_needed_texts() const;
  // Loads language `lang` as `load` does and tells whether the program can
  // run on it: false when the file is missing or does not hold the needed
  // texts, either way reported once on the error output as a missing file.
  bool load_usable(int lang);
  // What the last load found wrong in the file ("QV_TXT.ENG line 12: a NUL
  // byte"; after load_usable failed on a file that lacks some text,
  // "QV_TXT.ENG: text 500 is missing"); empty for a file in order.
  const std::string &damage() const { return damage_; }

 private:
  std::array<const char *, max_texts> table_{};
  std::deque<std::string> pool_;  // owns every text; never shrinks
  std::string damage_;
  int lang_ = 0;
  std::string dir_;
};

extern txt the_txt;

// Text `num` of the loaded language, or an empty text when it has none: what
// a window shows for a number the file does not define.
const char *text_of(int num);

// Text `num` (as text_of) with its parameters put in: "%1" stands for the
// first of `args`, "%2" for the second, and so on; any other "%" stays.
// The translation places the parameters where its language wants them.
std::string text_with(int num, std::initializer_list<std::string_view> args);
