// The printed listing: one pass over the 87 group lists, each parameter of
// the chosen set file on its print line, paged with headers.
#include "params/listing.h"

#include <cstdio>
#include <ctime>

#include "params/par_db.h"
#include "params/parameter.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "screen/key_codes.h"
#include "screen/qv_str.h"
#include "texts/text_numbers.h"
#include "texts/reasons.h"
#include "texts/qv_cfg.h"
#include "texts/txt.h"

namespace {

// Prints one set file's parameters as a paged listing. print_listing opens the destination and
// hands it to listing_run, whose run() sends the start string, walks the group lists in order and
// sends the end string. The layout hangs on three counters, n_, p_ and c_, for the line, page and
// column about to be printed. n_ equal to 1 means a fresh page whose header is still due; the
// header waits for the next output, so ejecting the last page does not start another.
constexpr int group_count = 87;
constexpr int des_max_chars = 311;
constexpr int line_capacity = 300;
constexpr unsigned char form_feed_char = 0x0C;

std::string last_error;

bool esc_key_waiting() { return poll_keyboard() == K_ESC; }

// Esc looked for while the listing walks its parameters: by time, not at
// every parameter, since a look at the keyboard costs more than listing
// one. The first look comes at once and brings the screen up to date (the
// box that says how to stop shows); the later ones, every 50 ms or so,
// leave the screen as it is.
class esc_watch {
 public:
  bool pressed() {
    const std::int64_t now = platform::monotonic_ms();
    if (looked_ && now < next_ms_) return false;
    next_ms_ = now + interval_ms;
    const bool first = !looked_;
    looked_ = true;
    if (!(first ? platform::keys_waiting() : platform::keys_waiting_quietly())) return false;
    return platform::read_key() == K_ESC;
  }

 private:
  static constexpr std::int64_t interval_ms = 50;
  bool looked_ = false;
  std::int64_t next_ms_ = 0;
};

int digit_value(char ch, int base) {
  int v = -1;
  if (ch >= '0' && ch <= '9')
    v = ch - '0';
  else if (ch >= 'a' && ch <= 'f')
    v = ch - 'a' + 10;
  else if (ch >= 'A' && ch <= 'F')
    v = ch - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

// The leading digits of `s` in `base` as a number; 0 when there are none.
int leading_number(std::string_view s, int base) {
  int v = 0;
  for (char ch : s) {
    int d = digit_value(ch, base);
    if (d < 0) break;
    v = v * base + d;
  }
  return v;
}

// The text of the description file `base`.DES that a listing shows: at most
// 311 characters, line ends as line feeds, trailing line feeds removed.
std::string description(const std::string &base) {
  std::string raw;
  if (!platform::files::read_file(base + ".DES", raw)) return {};
  std::string text;
  for (std::size_t i = 0; i < raw.size() && text.size() < des_max_chars; ++i) {
    // Only the carriage return of a pair is dropped; a lone one stays. The limit counts the
    // characters kept, not the file's bytes.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text.push_back(raw[i]);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class listing_run {
 public:
  listing_run(platform::print_dest &out, par_db &db, int j, bool page_per_group, const list_date &date)
      : out_(out),
        db_(db),
        j_(j),
        page_per_group_(page_per_group),
        date_(date),
        lines_(the_cfg.lines_per_page()),
        width_(the_cfg.chars_per_line()) {
    base_ = db.file_loaded(j) ? db.set_base() : db.master_base();
  }

  int run() {
    send_ctrl(the_cfg.prn_start());
    for (int g = 1; g <= group_count && result_ == list_done; ++g) group(g);
    // Ejects the page only when something is on it, so an empty listing sends no form feed. This
    // and the end string also go out after a stop.
    if (n_ > 1) form_feed();
    send_ctrl(the_cfg.prn_end());
    return result_;
  }

 private:
  void send(unsigned char ch) { out_.put(ch); }
  void send(const char *s) {
    if (s)
      for (; *s; ++s) send(static_cast<unsigned char>(*s));
  }
  void send_ctrl(const std::string &s) { out_.write(expand_ctrl(s)); }
  void form_feed() {
    send(form_feed_char);
    ++p_;
    n_ = 1;
  }

  void page_header() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%4d", date_.day, date_.month, date_.year);
    std::string line = buf;
    // With 80 columns the name starts after column 35 and the page number after column 76. The
    // four line feeds below must match the 4 added to n_.
    int h = width_ / 2 - 5;
    if (h > 10) pad(line, h);
    line += platform::paths::split_path(base_.substr(0, 80)).name;
    pad(line, width_ - 4);
    std::snprintf(buf, sizeof buf, "%3d\n\n\n\n", p_);
    line += buf;
    out_.write(line);
    n_ += 4;
  }

  static void pad(std::string &line, int to) {
    while (static_cast<int>(line.size()) < to) line.push_back(' ');
  }

  void description_block() {
    std::string text = description(base_);
    if (text.empty()) return;
    send(the_txt.get(txt_listing_description));
    send("\n\n");
    // Counts line feeds: two are already sent, so the text is cut after its fifth. A two-line text
    // has one, which makes 3, and with the closing three n_ grows by 6.
    int count = 2;
    for (char ch : text) {
      send(static_cast<unsigned char>(ch));
      if (ch == '\n' && ++count >= 7) break;
    }
    send("\n\n\n");
    n_ += count + 3;
  }

  // Groups 1..29 have headings of their own; the network groups 30..89
  // share one heading per kind of list (the last digit).
  static int heading_text(int g) {
    return g <= 29 ? txt_group_headings + g - 1 : txt_network_headings + g % 10;
  }

  void group(int g) {
    db_.select_list(g);
    bool headed = false;
    for (parameter *par : db_.list().cursor_walk()) {
      if (par && par->sg() == j_) {
        if (!headed) {
          if (n_ > lines_ - 4) form_feed();
          if (n_ == 1) page_header();
          if (des_pending_) {
            description_block();
            des_pending_ = false;
          }
          send(the_txt.get(heading_text(g)));
          send("\n\n");
          n_ += 2;
          headed = true;
        }
        if (n_ == 1) page_header();
        print_line(*par);
      }
      if (esc_.pressed() || out_.stop_asked()) result_ = list_stopped;
      if (result_ != list_done) break;
    }
    if (!headed) return;
    if (n_ > lines_ - 3 || (page_per_group_ && n_ > 1)) {
      form_feed();
    } else if (n_ > 1) {
      send("\n\n");
      n_ += 2;
    }
  }

  void print_line(const parameter &par) {
    qv_str line(line_capacity);
    int v = par.format_print(line);
    // A line that fits goes out whole; a longer one wraps under its value
    // column, character by character.
    const std::string_view text(line.text());
    if (c_ - 1 + static_cast<int>(text.size()) <= width_) {
      out_.write(text);
      c_ += static_cast<int>(text.size());
    } else {
      wrapped_line(line.text(), v);
    }
    send('\n');
    c_ = 1;
    ++n_;
    if (n_ > lines_) form_feed();
  }

  void wrapped_line(const char *text, int v) {
    for (const char *s = text; *s; ++s) {
      if (c_ > width_) {
        send('\n');
        ++n_;
        if (n_ > lines_) form_feed();
        if (n_ == 1) page_header();
        c_ = 1;
        while (c_ <= v) {
          send(' ');
          ++c_;
        }
      }
      send(static_cast<unsigned char>(*s));
      ++c_;
    }
  }

  platform::print_dest &out_;
  par_db &db_;
  int j_;
  bool page_per_group_;
  list_date date_;
  int lines_;
  int width_;
  std::string base_;
  int n_ = 1, p_ = 1, c_ = 1;
  bool des_pending_ = true;
  int result_ = list_done;
  esc_watch esc_;
};

}  // namespace

list_date today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string expand_ctrl(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch != '\\') {
      out.push_back(ch);
      continue;
    }
    if (++i >= s.size()) break;
    ch = s[i];
    if (ch == 'E' || ch == 'e') {
      out.push_back('\x1B');
    } else if (ch == 'x' || ch == 'X') {
      // Both characters are consumed even when they are no digits: "\x1B" gives 27, while "\x1G"
      // gives 1 and swallows the G. With nothing after the x the byte is 0.
      std::string_view digits = s.substr(i + 1, 2);
      out.push_back(static_cast<char>(leading_number(digits, 16)));
      i += digits.size();
    } else if (ch == '0') {
      // The 0 itself is the first of the three characters, so "\033" gives 27; i already stands on
      // it, hence the 1 less below.
      std::string_view digits = s.substr(i, 3);
      out.push_back(static_cast<char>(leading_number(digits, 8)));
      i += digits.size() - 1;
    } else {
      out.push_back(ch);  // a doubled backslash included
    }
  }
  return out;
}

int print_listing(par_db &db, const std::string &dest, int j, bool page_per_group) {
  return print_listing(db, dest, j, page_per_group, today());
}

int print_listing(par_db &db, const std::string &dest, int j, bool page_per_group, const list_date &date) {
  last_error.clear();
  platform::print_dest out;
  if (!out.open(dest)) {
    last_error = print_reason_text(out.reason());
    return list_no_dest;
  }
  // Esc also ends a destination that keeps the listing waiting.
  out.set_stop_check(&esc_key_waiting);
  int result = listing_run(out, db, j, page_per_group, date).run();
  const bool closed = out.close();
  // A stop seen by the destination, even while closing, outranks a failed close, which in turn
  // outranks the run's own result.
  if (out.stopped()) return list_stopped;
  if (!closed) {
    last_error = print_reason_text(out.reason());
    return list_no_dest;
  }
  return result;
}

const std::string &listing_error() { return last_error; }
