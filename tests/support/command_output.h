// Runs a shell command for a test and gives what it wrote on its standard
// output (tmux, bash and other tools the terminal tests drive).
#pragma once
#include <cstdio>
#include <string>

inline std::string command_output(const std::string &cmd) {
  std::string out;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
