// The parameter factory and the operations dispatched on the type code.
#include "params/par_types.h"

#include <type_traits>

#include "screen/qv_str.h"

namespace {

// `To` with the constness of `From`.
template <typename From, typename To>
using like = std::conditional_t<std::is_const_v<From>, const To, To>;

// Calls `f` with both objects cast to the class of their type code.
template <typename P, typename F>
bool with_class(P &a, const parameter &b, F f) {
  // `b` is cast by the type code of `a` below, so both codes must match before any cast.
  if (a.t() != b.t()) return false;
  // The casts are unchecked and rely on each object carrying the code of its real class, as
  // new_parameter creates it. A new class needs a case both here and in new_parameter. `f` is
  // instantiated once per case, so every class must offer the operation it calls.
  switch (a.t()) {
    // `like` keeps the constness of `a`: assign_parameter gets a mutable first object,
    // parameters_differ a const one.
    case t_byte: return f(static_cast<like<P, par_byte> &>(a), static_cast<const par_byte &>(b));
    case t_bit: return f(static_cast<like<P, par_bit> &>(a), static_cast<const par_bit &>(b));
    case t_word: return f(static_cast<like<P, par_word> &>(a), static_cast<const par_word &>(b));
    case t_call_nbr: return f(static_cast<like<P, par_call_nbr> &>(a), static_cast<const par_call_nbr &>(b));
    case t_secur: return f(static_cast<like<P, par_secur> &>(a), static_cast<const par_secur &>(b));
    case t_channel: return f(static_cast<like<P, par_channel> &>(a), static_cast<const par_channel &>(b));
    case t_nor_channel:
      return f(static_cast<like<P, par_nor_channel> &>(a), static_cast<const par_nor_channel &>(b));
    case t_aad: return f(static_cast<like<P, par_aad> &>(a), static_cast<const par_aad &>(b));
    case t_trim: return f(static_cast<like<P, par_trim> &>(a), static_cast<const par_trim &>(b));
    case t_short_code: return f(static_cast<like<P, short_code> &>(a), static_cast<const short_code &>(b));
    case t_status_txt: return f(static_cast<like<P, status_txt> &>(a), static_cast<const status_txt &>(b));
    case t_data_txt: return f(static_cast<like<P, data_txt> &>(a), static_cast<const data_txt &>(b));
    case t_ccir: return f(static_cast<like<P, par_ccir> &>(a), static_cast<const par_ccir &>(b));
    case t_sel_table:
      return f(static_cast<like<P, par_sel_table> &>(a), static_cast<const par_sel_table &>(b));
    case t_dword: return f(static_cast<like<P, par_dword> &>(a), static_cast<const par_dword &>(b));
    case t_quick_code:
      return f(static_cast<like<P, par_quick_code> &>(a), static_cast<const par_quick_code &>(b));
    case t_oper_name:
      return f(static_cast<like<P, par_oper_name> &>(a), static_cast<const par_oper_name &>(b));
    // A code without a class gives the same false as a mismatch, and `f` is not called.
    default: return false;
  }
}

}  // namespace

// Each object comes with its constructor values only. make_parameter fills it from a line, other
// callers have to fill it themselves.
std::unique_ptr<parameter> new_parameter(int t) {
  switch (t) {
    case t_byte: return std::make_unique<par_byte>();
    case t_bit: return std::make_unique<par_bit>();
    case t_word: return std::make_unique<par_word>();
    case t_call_nbr: return std::make_unique<par_call_nbr>();
    case t_secur: return std::make_unique<par_secur>();
    case t_channel: return std::make_unique<par_channel>();
    case t_nor_channel: return std::make_unique<par_nor_channel>();
    case t_aad: return std::make_unique<par_aad>();
    case t_trim: return std::make_unique<par_trim>();
    case t_short_code: return std::make_unique<short_code>();
    case t_status_txt: return std::make_unique<status_txt>();
    case t_data_txt: return std::make_unique<data_txt>();
    case t_ccir: return std::make_unique<par_ccir>();
    case t_sel_table: return std::make_unique<par_sel_table>();
    case t_dword: return std::make_unique<par_dword>();
    case t_quick_code: return std::make_unique<par_quick_code>();
    case t_oper_name: return std::make_unique<par_oper_name>();
    default: return nullptr;
  }
}

std::unique_ptr<parameter> make_parameter(qv_str &line, bool full) {
  // The mark and the type code are consumed here, so the parse() of each class starts at the
  // column behind them. format_line, in contrast, writes both itself through format_common.
  if (line.next_char() != '>') return nullptr;
  line.skip_sep();
  int t = line.read_num(1, 1, 255);
  line.skip_sep();
  auto p = new_parameter(t);
  // parse() is virtual and reads the columns of the class just chosen. For an unknown code the
  // rest of the line stays unread and the empty pointer is returned.
  if (p) p->parse(line, full);
  return p;
}

bool assign_parameter(parameter &dst, const parameter &src, bool value_only) {
  // The lambda's `auto` parameters carry the concrete class, which is how the non-virtual assign
  // of that class gets called. The constant true tells a copy that was made from a mismatch of
  // type codes.
  return with_class(dst, src, [&](auto &d, const auto &s) {
    d.assign(s, value_only);
    return true;
  });
}

bool parameters_differ(const parameter &p, const parameter &radio) {
  // The result false has two meanings, equal or not comparable. A caller that has to tell them
  // apart must compare the type codes first.
  return with_class(p, radio, [](const auto &a, const auto &b) { return a.differs(b); });
}

namespace {

std::string range(long lo, long hi) { return std::to_string(lo) + ".." + std::to_string(hi); }
std::string chars(int n) { return "up to " + std::to_string(n) + (n == 1 ? " character" : " characters"); }
const char *const dial_digits = "digits 0-9 # * _";

}  // namespace

std::string bounds_text(const parameter &p) {
  switch (p.t()) {
    case t_byte:
    case t_bit:
    case t_trim: {
      const auto &b = static_cast<const par_byte &>(p);
      return range(b.min(), b.max());
    }
    case t_word: {
      const auto &w = static_cast<const par_word &>(p);
      return range(w.min(), w.max());
    }
    case t_dword: return range(0, 4294967295L);
    case t_call_nbr: return "prefix 0..127, ident 1..8100";
    case t_secur: return "0..255, 0..15, 0..262143";
    case t_channel: return "0..65535, 0..65535";
    case t_nor_channel: return "channel 0..1023, flag 0..1";
    case t_aad: return "0..3, 0..32768";
    case t_ccir: return "0..999999";
    case t_sel_table: return "0..999, prefix 0..127, ident 0..8100, 0..999";
    case t_short_code:
      return std::string("name ") + chars(short_code::name_max) + ", " + dial_digits + ", up to " +
             std::to_string(short_code::digits_max);
    case t_status_txt: return chars(status_txt::text_max);
    case t_data_txt: return chars(data_txt::text_max);
    case t_quick_code: return std::string(dial_digits) + ", up to " + std::to_string(par_quick_code::digits_max);
    case t_oper_name: return chars(static_cast<const par_oper_name &>(p).max_len());
    default: return "";
  }
}
