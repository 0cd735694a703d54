// The walks of the commands over the master's parameters and over their
// lists of numbers and files.
#pragma once
#include <algorithm>
#include <vector>

#include "params/par_db.h"
#include "params/parameter.h"

// Every parameter of the master list, in order.
template <typename F>
void each_parameter(F f) {
  for (parameter &p : the_db.master()) f(p);
}

template <typename T>
bool contains(const std::vector<T> &v, const T &x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
