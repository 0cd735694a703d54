// The twins of an edited parameter.
#include "params/par_twins.h"

#include "params/par_db.h"
#include "params/par_types.h"

namespace {

constexpr int first_twin = 743;
constexpr int last_twin = 752;
constexpr int twin_distance = 5;

}  // namespace

void link_twins(par_db &db, const parameter &edited) {
  if (edited.has_key_code()) db.mark_changed_at(edited.sg(), parameter::key_num);
  const int num = edited.num();
  if (num >= first_twin && num <= last_twin && (edited.t() == t_byte || edited.t() == t_trim)) {
    const int twin = num < first_twin + twin_distance ? num + twin_distance : num - twin_distance;
    db.copy_value_at(edited.sg(), twin, static_cast<const par_byte &>(edited));
  }
}
