// One difference between the computer and the radio as --compare prints
// it: the file, the parameter number, the title and the two values as the
// view shows them.
#pragma once
#include <string>
#include <vector>

class parameter;

// The value part of the view line of `p`: what follows the number, the
// title (with the index where the view shows it) and the blank after them,
// without the blanks around it.
std::string view_value(const parameter &p);

// The fields of a difference, in code page 437: "AP1", the number, the
// title (and index), the computer's value, the radio's value.
std::vector<std::string> difference_fields(const parameter &mine, const parameter &radio);

