// The terminal types technicians run the program under, for terminal tests
// that run once under each, and a test name made of the type.
#pragma once
#include <gtest/gtest.h>

#include <string>

inline const auto terminal_types =
    ::testing::Values("xterm-256color", "tmux-256color", "screen-256color", "linux");

inline std::string terminal_test_name(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n)
    if (c == '-') c = '_';
  return n;
}
