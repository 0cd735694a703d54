// Every parameter class, the factory that turns a parameter line into an
// object of the right class, and the operations that need the class behind
// a type code: a new empty object, assign and the equality test.
#pragma once
#include <memory>
#include <string>

#include "params/par_addr.h"
#include "params/par_num.h"
#include "params/par_text.h"
#include "params/parameter.h"

// A new object of the class of type code `t` (its constructor values only),
// or none for 15 and codes outside 1..18.
std::unique_ptr<parameter> new_parameter(int t);

// The factory: `line` has its cursor at the start of a line. A line that
// does not begin with ">" or whose type code names no class gives none.
std::unique_ptr<parameter> make_parameter(qv_str &line, bool full);

// The class's own `assign` from `src` into `dst`; both must be of the same
// type code, otherwise nothing is copied and the result is false.
bool assign_parameter(parameter &dst, const parameter &src, bool value_only);

// What values parameter `p` takes, as a person reads them: "0..3" for
// the numbers of the master's bounds, "prefix 0..127, ident 1..8100",
// "up to 17 characters", "digits 0-9 # * _, up to 21"...
std::string bounds_text(const parameter &p);

// The class's equality test: true when `radio` (read from the radio) differs
// from `p`; false for objects of different type codes.
bool parameters_differ(const parameter &p, const parameter &radio);
