// par_db: the parameter database, its files and its per-file radio
// operations.
#include "params/par_db.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "radio/qv_rlink.h"
#include "params/par_types.h"
#include "params/tran_listener.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "screen/qv_str.h"

par_db the_db;

namespace {

constexpr int line_capacity = par_db::line_keep + 1;
constexpr int retries = 3;
constexpr int esc_key = 27;

// A file line that is meant to make no parameter: a comment or a blank line.
bool comment_or_blank(std::string_view l) {
  return (!l.empty() && l[0] == '!') || l.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

int poll_keyboard() {
  if (!platform::keys_waiting()) return -1;
  return platform::read_key();
}

bool esc_key_taken() {
  const int k = poll_keyboard();
  return k >= 0 && (k & 0xFF) == esc_key;
}

par_db::par_db() {
  for (auto &l : lists_) l = std::make_unique<par_lst>();
  for (int t = 0; t < static_cast<int>(scratch_.size()); ++t) scratch_[t] = new_parameter(t);
}

par_db::~par_db() = default;

void par_db::select_list(int g) {
  if (g >= 0 && g < list_count) sel_ = g;
}

void par_db::list_position(int &position, int &count) const {
  const par_lst &l = *lists_[sel_];
  position = l.count_before();
  count = position + l.count_after();
}

parameter *par_db::scratch(int t) const {
  if (t < 0 || t >= static_cast<int>(scratch_.size())) return nullptr;
  return scratch_[t].get();
}

// --- files --------------------------------------------------------------------

const char *par_db::extension(int j) {
  static const char *const ext[file_count] = {"AP0", "AP1", "AP2", "AP3", "AP4", "AP5",
                                              "AP6", "AP7", "AP8", "AP9", "APA", "APB"};
  return valid_file(j) ? ext[j] : "";
}

std::string par_db::file_name(int j) const {
  return (j == 0 ? master_base_ : set_base_) + "." + extension(j);
}

bool par_db::any_set_file_loaded() const {
  for (auto m : loaded_)
    if (m) return true;
  return false;
}

namespace {
std::uint64_t master_key(int t, int sg, int num) {
  return static_cast<std::uint64_t>(t) << 32 | static_cast<std::uint64_t>(sg & 0xFFFF) << 16 |
         static_cast<std::uint64_t>(num & 0xFFFF);
}
}  // namespace

par_lst::node *par_db::master_place(int t, int sg, int num) {
  par_lst &m = *lists_[0];
  if (master_indexed_ != params_.size()) {
    master_index_.clear();
    master_index_.reserve(params_.size());
    for (auto at = m.begin(); at != m.end(); ++at)
      master_index_.try_emplace(master_key(at->t(), at->sg(), at->num()), at.place());
    master_indexed_ = params_.size();
  }
  auto it = master_index_.find(master_key(t, sg, num));
  return it == master_index_.end() ? nullptr : it->second;
}

// A set file's line takes the first master parameter of its type and
// number in file j; the master list's cursor is left on it, or on the last
// node when there is none.
parameter *par_db::merge(int j, const parameter &p) {
  par_lst &m = *lists_[0];
  par_lst::node *at = master_place(p.t(), j, p.num());
  if (!at) {
    m.last();
    return nullptr;
  }
  m.go_to(at);
  parameter *q = m.item();
  assign_parameter(*q, p, true);
  q->set_state(st_set);
  return q;
}

namespace {

// The columns of a set file's parameter line as written: its number (the
// second column) and its value columns (all after the third), for the
// findings of a load.
struct set_line {
  std::string num, value;
  bool num_fits = false;  // the number is one a parameter can have
  explicit set_line(std::string_view text) {
    std::size_t at = text.find('>');
    at = at == std::string_view::npos ? text.size() : at + 1;
    const auto is_sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
    const auto column = [&] {
      while (at < text.size() && is_sep(text[at])) ++at;
      const std::size_t from = at;
      while (at < text.size() && !is_sep(text[at])) ++at;
      return std::string(text.substr(from, at - from));
    };
    column();  // the type
    num = column();
    column();  // the flags
    while (at < text.size() && is_sep(text[at])) ++at;
    value = std::string(text.substr(at));
    while (!value.empty() && is_sep(value.back())) value.pop_back();
    num_fits = !num.empty() && num.size() <= 3 && num.find_first_not_of("0123456789") == std::string::npos;
  }
};

}  // namespace

const std::vector<par_db::load_finding> &par_db::findings(int j) const {
  static const std::vector<load_finding> none;
  return valid_file(j) ? findings_[j] : none;
}

int par_db::count_findings(int j, load_finding::kind_t kind) const {
  int n = 0;
  for (const load_finding &f : findings(j)) n += f.kind == kind;
  return n;
}

int par_db::load(int j) {
  if (!valid_file(j)) return 1;
  const bool full = j == 0;
  std::string data;
  if (!platform::files::read_file(file_name(j), data)) {
    refresh_key_values();
    return 1;
  }
  unused_[j] = 0;
  first_unused_[j] = 0;
  missing_[j] = 0;
  empty_[j] = data.empty();
  findings_[j].clear();
  std::unordered_set<const parameter *> given;
  qv_str line(line_capacity);
  par_lst &master = *lists_[0];
  platform::files::line_reader lines(data);
  int number = 0;
  std::string_view text;
  while (lines.next(text)) {
    ++number;
    const std::string_view kept = text.substr(0, line_keep);
    line.assign(kept);
    std::unique_ptr<parameter> p = make_parameter(line, full);
    // One read with a column missing (a line cut short, a NUL byte in it)
    // would put defaults in their place; a line longer than any line of a
    // parameter file is no line of one.
    const bool whole = p && line.misses() == 0 && text.size() <= line_keep &&
                       text.find('\0') == std::string_view::npos;
    // A master cut short ends without its line end.
    const bool cut = full && !lines.more() && !data.empty() && data.back() != '\n' &&
                     data.back() != '\r';
    if ((!whole && !comment_or_blank(text)) || cut) {
      ++unused_[j];
      if (first_unused_[j] == 0) first_unused_[j] = number;
      if (!full) continue;
    }
    if (!full) {
      if (!whole) continue;
      const set_line cols(text);
      parameter *q = cols.num_fits ? merge(j, *p) : nullptr;
      if (!q) {
        findings_[j].push_back({load_finding::unknown_parameter, number, cols.num, cols.value, ""});
        continue;
      }
      given.insert(q);
      // A value not present is not written as it stands (a byte is
      // written whatever its flags say); one that the master's parameter
      // could not take as the line gives it (a name longer than the
      // master allows) was cut.
      const bool byte_class = q->t() == t_byte || q->t() == t_bit || q->t() == t_trim;
      // The security code is never written to a radio.
      if (q->t() != t_secur && (line.outside() > 0 || ((q->is_present() || byte_class) && q->out_of_range()) ||
          parameters_differ(*q, *p)))
        findings_[j].push_back({load_finding::out_of_bounds, number, cols.num, cols.value, bounds_text(*q)});
      continue;
    }
    // The master's lines still make what they can: whether a master that
    // is not whole is used is its user's decision.
    if (!p) continue;
    parameter *raw = p.get();
    params_.push_back(std::move(p));
    master.last();
    master.append(raw);
    if (raw->vg() >= 1 && raw->vg() < list_count) {
      par_lst &g = *lists_[raw->vg()];
      g.last();
      g.append(raw);
    }
  }
  if (!full)
    for (parameter &q : master)
      if (q.sg() == j && !given.count(&q)) ++missing_[j];
  loaded_[j] = full ? 0 : 1;
  refresh_key_values();
  return 0;
}

// The lines of file j; writing a line sets the parameter's state, and the
// old states go to `written` so that a save that fails can put them back.
std::string par_db::format_file(int j, std::vector<std::pair<parameter *, std::uint16_t>> &written) {
  const bool full = j == 0;
  std::string out;
  if (full) {
    out += master_header;
    out += '\n';
  }
  qv_str line(line_capacity);
  for (parameter &p : *lists_[0]) {
    if (!full && p.sg() != j) continue;
    written.emplace_back(&p, p.state());
    line.clear();
    p.format_line(line, full);
    out += line.text();
    out += '\n';
  }
  return out;
}

std::string par_db::file_text(int j) {
  std::vector<std::pair<parameter *, std::uint16_t>> written;
  return valid_file(j) ? format_file(j, written) : std::string();
}

int par_db::save(int j, bool only_changed) {
  if (!valid_file(j)) return 1;
  refresh_key_values();
  recompute_changed();
  if (only_changed && !file_changed(j)) return 0;
  return put_file(j, false);
}

int par_db::create(int j) {
  if (!valid_file(j) || j == 0) return 1;
  refresh_key_values();
  recompute_changed();
  return put_file(j, true);
}

// Writes file j: over the old file, or (`fresh`) only as a new one.
int par_db::put_file(int j, bool fresh) {
  const bool full = j == 0;
  std::vector<std::pair<parameter *, std::uint16_t>> written;
  const std::string out = format_file(j, written);
  // A file found under another case of its name (a set copied from DOS
  // media) is written over, so the set keeps one spelling.
  bool taken = false;
  const bool ok = fresh ? platform::files::create_file(file_name(j), out, taken)
                        : platform::files::write_file(platform::files::name_on_disk(file_name(j)), out);
  if (!ok) {
    for (auto &[p, st] : written) p->set_state(st);
    return taken ? 2 : 1;
  }
  // The master values become the reference values once they are on disk.
  if (full)
    for (auto &w : written) w.first->commit();
  changed_[j] = 0;
  loaded_[j] = full ? 0 : 1;
  return 0;
}

par_db::file_marks par_db::marks_of(int j) {
  file_marks m;
  if (!valid_file(j)) return m;
  m.file = j;
  m.changed = changed_[j];
  m.loaded = loaded_[j];
  for (parameter &p : *lists_[0])
    if (p.sg() == j) m.states.emplace_back(&p, p.state());
  return m;
}

void par_db::put_back(const file_marks &m) {
  if (!valid_file(m.file)) return;
  for (const auto &[p, st] : m.states) p->set_state(st);
  changed_[m.file] = m.changed;
  loaded_[m.file] = m.loaded;
}

bool par_db::set_file_keeps(const parameter &p) {
  // A value its type does not allow (beyond the master's bounds, a digit
  // string with characters no dial has) is written back otherwise.
  if (p.out_of_range()) return false;
  auto copy = new_parameter(p.t());
  if (!copy) return true;
  assign_parameter(*copy, p, false);
  qv_str line(line_capacity);
  copy->format_line(line, false);
  std::unique_ptr<parameter> back = make_parameter(line, false);
  if (!back) return false;
  // Loaded as a set file loads it: the value only, within the master's
  // bounds, which the copy carries.
  assign_parameter(*copy, *back, true);
  return !parameters_differ(p, *copy);
}

void par_db::revert_file(int j) {
  select_list(0);
  for (parameter &p : *lists_[0])
    if (p.sg() == j) p.revert();
}

void par_db::recompute_changed() {
  for (int j = 1; j < file_count; ++j) changed_[j] = 0;
  select_list(0);
  for (const parameter &p : *lists_[0])
    // Parameters of file indexes beyond the set files have no mark.
    if (p.is_changed() && valid_file(p.sg())) changed_[p.sg()] = 1;
}

bool par_db::file_changed(int j) const {
  if (j == any_set_file) {
    for (int k = 1; k < file_count; ++k)
      if (changed_[k]) return true;
    return false;
  }
  return valid_file(j) && changed_[j] != 0;
}

// --- key values -----------------------------------------------------------------

void par_db::refresh_key_values() {
  for (parameter &p : *lists_[0]) store_key_value(p);
}

void par_db::store_key_value(parameter &p) {
  if (!p.has_key_code()) return;
  if (const std::uint8_t *v = p.value_ptr()) key_[p.fg() - parameter::first_key_code] = v[0];
}

std::uint8_t par_db::key_value(int j) const {
  if (j < 6 || j > 11) return 0;
  return key_[j - 6];
}

// The first parameter of file sg with number num; the search leaves the
// selected list and every cursor as they were.
parameter *par_db::find(int sg, int num) {
  for (parameter &q : *lists_[0])
    if (q.sg() == sg && q.num() == num) return &q;
  return nullptr;
}

bool par_db::mark_changed_at(int sg, int num) {
  parameter *p = find(sg, num);
  if (p) p->mark_changed();
  return p == nullptr;
}

bool par_db::copy_value_at(int sg, int num, const par_byte &src) {
  parameter *p = find(sg, num);
  // Only the byte classes take a byte's value; a twin of another class is
  // left alone.
  bool byte_class = p && (p->t() == t_byte || p->t() == t_bit || p->t() == t_trim);
  if (byte_class) static_cast<par_byte &>(*p).assign(src, true);
  return !byte_class;
}

// --- the radio ----------------------------------------------------------------

namespace {

// Up to three tries of `op` on one parameter; a refusal is not tried again.
template <typename Op>
int with_retries(Op op) {
  int r = 0;
  for (int k = 0; k < retries; ++k) {
    r = op();
    if (r == rl_done || r == rl_refused) break;
  }
  return r;
}

}  // namespace

// The walk that every per-file radio operation makes: the master list in
// order, `one` for each parameter of file j that `selected` takes (its
// result ends the walk when not 0; it clears `go` when the user said no),
// and after every node the listener asked to stop -- a stop signal stops
// the walk as it would -- once told of the parameter just done. Gives the
// last result; a no clears the go-on output.
template <typename S, typename F>
int par_db::walk_file(tran_listener &l, int j, int &go_on, S selected, F one) {
  int result = rl_done;
  bool go = true;
  for (parameter *p : lists_[0]->cursor_walk()) {
    const bool taken = p && p->sg() == j && selected(*p);
    if (taken) result = one(*p, go);
    // SIGTERM or SIGHUP during a transfer stops it as Esc does.
    if (platform::stop_signal()) {
      result = rl_stopped;
    } else {
      if (taken) l.parameter_done(*p);
      if (l.stop_asked()) result = rl_stopped;
    }
    if (result != rl_done || !go) break;
  }
  if (!go) go_on = 0;
  return result;
}

// A refusal counts as done: it is reported through `refusal` and, with
// `ask`, asked about.
int par_db::refusal_done(tran_listener &l, int r, const parameter &p, bool ask, int &refusal, bool &go) {
  if (r != rl_refused) return r;
  refusal = rl_refused;
  if (ask && !l.go_on_after(p, nullptr)) go = false;
  return rl_done;
}

int par_db::write_file_to_radio(tran_listener &l, int j, bool only_changed, bool ask, int &refusal, int &go_on) {
  return walk_file(
      l, j, go_on, [&](const parameter &p) { return !only_changed || p.is_changed(); },
      [&](parameter &p, bool &go) {
        return refusal_done(l, with_retries([&] { return p.to_radio(); }), p, ask, refusal, go);
      });
}

int par_db::read_file_from_radio(tran_listener &l, int j, bool ask, int &refusal, int &go_on,
                                 const par_filter &only) {
  return walk_file(
      l, j, go_on, [&](const parameter &p) { return !only || only(p); },
      [&](parameter &p, bool &go) {
        int r = with_retries([&] { return p.from_radio(); });
        if (r == rl_done) store_key_value(p);
        return refusal_done(l, r, p, ask, refusal, go);
      });
}

int par_db::compare_file_with_radio(tran_listener &l, int j, int &difference, int &go_on) {
  difference = 0;
  go_on = 1;
  return walk_file(
      l, j, go_on, [](const parameter &) { return true; },
      [&](parameter &p, bool &go) {
        // The security code cannot be compared: it counts as equal.
        if (p.t() == t_secur) return rl_done;
        parameter *radio = scratch(p.t());
        if (!radio) return rl_failed;
        // Every failure is tried three times here, a refusal too.
        int r = rl_failed;
        for (int k = 0; k < retries && r != rl_done; ++k) {
          assign_parameter(*radio, p, false);
          r = radio->from_radio();
        }
        if (r == rl_done) {
          if (parameters_differ(p, *radio)) {
            difference = 1;
            ++differences_;
            if (!l.go_on_after(p, radio)) go = false;
          }
          return rl_done;
        }
        if (r != rl_refused) return r;
        difference = rl_refused;
        if (!l.go_on_after(p, nullptr)) go = false;
        return rl_done;
      });
}
