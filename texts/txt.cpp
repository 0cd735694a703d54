// txt: the language file loader and the text table.
#include "texts/txt.h"

#include <cstdio>
#include <string_view>

#include "platform/cp437.h"
#include "platform/files.h"
#include "screen/num_chk.h"

txt the_txt;

namespace {

const char *const names[] = {"QV_TXT.ENG", "QV_TXT.FIN", "QV_TXT.SWE", "QV_TXT.GER"};

void report_missing() { std::fputs("Text file not found \n\n", stderr); }

int clamp_lang(int lang) { return lang < 0 ? 0 : lang > 3 ? 3 : lang; }

}  // namespace

txt::txt() {
  static const char empty_text[] = "";
  table_[0] = empty_text;
}

const char *txt::file_name(int lang) { return names[clamp_lang(lang)]; }

bool txt::holds_needed_texts() const {
  for (const range &r : needed_texts)
    for (int n = r.first; n <= r.last; ++n)
      if (!get(n)) return false;
  return true;
}

int txt::load(int lang) {
  lang_ = clamp_lang(lang);
  std::string raw;
  if (!platform::files::read_file(dir_ + names[lang_], raw)) {
    report_missing();
    return 1;
  }
  // A valid UTF-8 file is converted (its byte order mark dropped); any other
  // file already is code page 437.
  std::string data;
  if (platform::cp437::utf8_to_cp437(raw, data)) {
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 1);
  } else {
    data = std::move(raw);
  }

  damage_.clear();
  platform::files::line_reader lines(data);
  std::string_view line;
  int number = 0;
  // The first line that is not what a language file holds, for the report
  // of a file the program cannot run on.
  const auto damaged = [&](const char *what) {
    if (damage_.empty()) damage_ = std::string(names[lang_]) + " line " + std::to_string(number) + ": " + what;
  };
  while (lines.next(line)) {
    ++number;
    if (line.find('\0') != std::string_view::npos) damaged("a NUL byte");
    if (line.size() > max_line) damaged("longer than a text line may be");
    line = line.substr(0, max_line);  // the rest of an overlong line is dropped
    if (line.empty() || line[0] != '#') {
      if (!line.empty() && line[0] != '!' && line.find_first_not_of(" \t\r") != std::string_view::npos)
        damaged("neither a text (#number,text) nor a comment (!)");
      continue;
    }
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) {
      damaged("a text without the comma after its number");
      continue;
    }
    const long num = dec_to_long(line.substr(1, comma - 1));
    if (num < 0 || num >= max_texts) {
      damaged("a text number that is not one of 0 to 999");
      continue;
    }
    std::string text(line.substr(comma + 1));
    for (char &c : text)
      if (c == '#') c = ' ';
    pool_.push_back(std::move(text));
    table_[static_cast<std::size_t>(num)] = pool_.back().c_str();
  }
  return 0;
}

bool txt::load_usable(int lang) {
  if (load(lang) != 0) return false;
  // A file without the program's texts is as good as missing; what is
  // wrong with it is said too.
  if (holds_needed_texts()) return true;
  if (damage_.empty())
    for (const range &r : needed_texts)
      for (int n = r.first; n <= r.last && damage_.empty(); ++n)
        if (!get(n)) damage_ = std::string(names[lang_]) + ": text " + std::to_string(n) + " is missing";
  report_missing();
  std::fprintf(stderr, "%s\n\n", damage_.c_str());
  return false;
}

const char *txt::get(int num) const {
  if (num < 0 || num >= max_texts) return nullptr;
  return table_[static_cast<std::size_t>(num)];
}

const char *text_of(int num) {
  const char *t = the_txt.get(num);
  return t ? t : "";
}

std::string text_with(int num, std::initializer_list<std::string_view> args) {
  const std::string_view t = text_of(num);
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9') {
      const std::size_t k = static_cast<std::size_t>(t[i + 1] - '1');
      if (k < args.size()) {
        out += *(args.begin() + k);
        ++i;
        continue;
      }
    }
    out += t[i];
  }
  return out;
}
