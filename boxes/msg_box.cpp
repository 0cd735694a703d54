// Message and question boxes.
#include "boxes/msg_box.h"
#include "boxes/about_box.h"

#include <memory>
#include <string>
#include <vector>

#include "controls/dial_box.h"
#include "controls/dial_grp.h"
#include "params/parameter.h"
#include "platform/keyboard.h"
#include "screen/qv_str.h"
#include "texts/text_numbers.h"
#include "texts/txt.h"

namespace {

// Upper case of a code page 437 character: a..z and the accented letters
// that have a capital in the code page.
unsigned char upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x81: return 0x9A;  // u umlaut
    case 0x82: return 0x90;  // e acute
    case 0x84: return 0x8E;  // a umlaut
    case 0x86: return 0x8F;  // a ring
    case 0x87: return 0x80;  // c cedilla
    case 0x91: return 0x92;  // ae
    case 0x94: return 0x99;  // o umlaut
    case 0xA4: return 0xA5;  // n tilde
    default: return c;
  }
}

// Texts first .. last (last before first: only the first), one a row.
std::vector<std::string> text_rows(int first, int last) {
  if (last < first) last = first;
  std::vector<std::string> rows;
  for (int n = first; n <= last; ++n) rows.emplace_back(text_of(n));
  return rows;
}

// `rows`, each on its own row from column 0, from the top of the box.
void write_rows(qv_win &win, const std::vector<std::string> &rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    win.set_cursor(static_cast<int>(r), 0);
    win.print_text(rows[r].c_str());
  }
}

// Initial button states, one word per button and layout, kept for the run.
std::int16_t yes_box_no = 0, yes_box_yes = 1;
std::int16_t compare_yes = 1, compare_no = 0;
std::int16_t param_yes = 1, param_no = 0;

// One button of the two-button dialogs: its label, column, and the stored
// word its state starts from.
struct button {
  int text;
  int col;
  std::int16_t *start;
};

struct prompt_line {
  int row, col;
  std::string text;
};

// The two-button dialogs: prompt groups, then the two button groups in the
// order given (the first is the default button). The answer is whether the
// button of txt_yes is lit when the box ends, however it ended.
int run_buttons(const std::vector<prompt_line> &prompts, int row, int col, int height, int width,
                const button &first, const button &second) {
  dial_box box(text_of(txt_question_title), row, col, height, width);
  std::vector<std::unique_ptr<dial_grp>> groups;
  std::vector<const char *> texts(prompts.size());
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    texts[i] = prompts[i].text.c_str();
    groups.push_back(
        std::make_unique<dial_grp>(GRP_PROMPT, "", prompts[i].row, prompts[i].col, 1, nullptr, &texts[i]));
    box.add(groups.back().get());
  }
  std::int16_t *state[2] = {first.start, second.start};
  const char *labels[2] = {text_of(first.text), text_of(second.text)};
  dial_grp b1(GRP_BUTTON, "", 3, first.col, 1, &state[0], &labels[0]);
  dial_grp b2(GRP_BUTTON, "", 3, second.col, 1, &state[1], &labels[1]);
  box.add(&b1);
  box.add(&b2);
  platform::drain_keys();
  box.run();
  const std::int16_t *lit = first.text == txt_yes ? state[0] : state[1];
  const int answer = lit && *lit == 1 ? 1 : 0;
  box.close();
  return answer;
}

std::string view_line(const parameter &p) {
  qv_str line(100);
  p.format_view(line);
  return line.text();
}

}  // namespace

void open_message(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts) {
  win.colour_set(7);
  win.set_pos(row, 40 - cols / 2);
  win.set_size(rows, cols);
  win.framed();
  win.open();
  win.set_title(text_of(txt_message_title));
  write_rows(win, texts);
}

key_code show_message(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts) {
  open_message(win, row, rows, cols, texts);
  platform::drain_keys();
  const key_code k = platform::read_key();
  win.close();
  return k;
}

int ask_key(qv_win &win, int first, int last, int rows, int cols) {
  return ask_rows(win, 10, rows, cols, text_rows(first, last));
}

int ask_rows(qv_win &win, int row, int rows, int cols, const std::vector<std::string> &texts) {
  const key_code k = show_message(win, row, rows, cols, texts);
  const unsigned char c = upper(static_cast<unsigned char>(k & 0xFF));
  const unsigned char yes = upper(static_cast<unsigned char>(text_of(txt_answer_yes)[0]));
  const unsigned char no = upper(static_cast<unsigned char>(text_of(txt_answer_no)[0]));
  // An extended key (low byte 0) never matches, not even an empty text.
  if (c != 0 && c == yes) return 0;
  if (c != 0 && c == no) return 1;
  return 2;
}

void note_box(qv_win &win, int first, int last, int rows, int cols, link_clock &clock) {
  if (first == txt_about && last == txt_about) {  // the special call that shows the about box
    about_box(win, clock);
    return;
  }
  win.set_pos(10, 10);
  win.set_size(rows, cols);
  win.colour_set(6);
  win.framed();
  win.open();
  win.clear();
  win.set_title(text_of(txt_note_title));
  write_rows(win, text_rows(first, last));
  platform::drain_keys();
}

void note_close(qv_win &win) { win.close(); }

yes_box::yes_box(int question) : question_(text_of(question)) {}

int yes_box::ask(int keep) {
  if (keep != 1) {
    yes_box_no = 1;
    yes_box_yes = 0;
  }
  return run_buttons({{0, 5, question_}}, 3, 2, 8, 50, {txt_no, 19, &yes_box_no},
                     {txt_yes, 29, &yes_box_yes});
}

ask_box::ask_box(int question) : question_(text_of(question)) {}

int ask_box::ask_compare(int keep, const parameter &mine, const parameter &radio) {
  if (keep != 1) {
    compare_yes = 0;
    compare_no = 1;
  }
  return run_buttons({{0, 1, text_of(txt_pc_label) + view_line(mine)},
                      {1, 1, text_of(txt_radio_label) + view_line(radio)},
                      {4, 5, question_}},
                     15, 1, 7, 78, {txt_yes, 22, &compare_yes}, {txt_no, 32, &compare_no});
}

int ask_box::ask_param(int keep, const parameter &p) {
  if (keep != 1) {
    param_yes = 0;
    param_no = 1;
  }
  qv_str title(100);
  p.title_line(title, true);
  return run_buttons({{0, 1, text_of(txt_refused_parameter)}, {1, 1, title.text()}, {4, 5, question_}}, 15, 1,
                     7, 78, {txt_yes, 22, &param_yes}, {txt_no, 32, &param_no});
}

bool ask_transfer(const parameter &p, const parameter *radio) {
  ask_box box(txt_continue);
  return (radio ? box.ask_compare(1, p, *radio) : box.ask_param(1, p)) == 1;
}
