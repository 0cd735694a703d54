// Time to load and to save a master file of 5000 parameters (every class,
// spread over the eleven set files), and to save and load all its set
// files. Targets: each below 100 ms, the eleven set files loaded in 10 ms
// or less. --smoke: the same (it takes milliseconds).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_master.h"
#include "bench/figures.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/files.h"
#include "screen/qv_str.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_params_file", argc, argv);
  const int count = 5000;
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  const std::string text = big_master_text(count);
  if (text.empty()) {
    fig.unmeasured("every figure", std::string("no master file in ") + QUOR_BIN_DIR);
    return fig.finish();
  }
  platform::files::write_file(dir + "/QUOR_PAR.AP0", text);

  par_db db;
  db.set_master_base(dir + "/QUOR_PAR");
  db.set_set_base(dir + "/SET");
  auto t0 = std::chrono::steady_clock::now();
  int r = db.load(0);
  const double load_ms = ms_since(t0);
  t0 = std::chrono::steady_clock::now();
  r |= db.save(0, false);
  const double save_ms = ms_since(t0);
  t0 = std::chrono::steady_clock::now();
  for (int j = 1; j <= 11; ++j) r |= db.save(j, false);
  const double set_save_ms = ms_since(t0);
  t0 = std::chrono::steady_clock::now();
  for (int j = 1; j <= 11; ++j) r |= db.load(j);
  const double set_load_ms = ms_since(t0);
  std::string again;
  platform::files::read_file(dir + "/QUOR_PAR.AP0", again);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  fig.heading("master file of " + std::to_string(count) + " parameters (" + std::to_string(text.size()) +
              " bytes):");
  if (r != 0 || again != text) {
    fig.unmeasured("load and save", r != 0 ? "a load or a save failed" : "the saved master differs from the one loaded");
    return fig.finish();
  }
  fig.at_most("load", load_ms, "ms", 100, 1);
  fig.at_most("save", save_ms, "ms", 100, 1);
  fig.at_most("all eleven set files: save", set_save_ms, "ms", 100, 1);
  fig.at_most("all eleven set files: load", set_load_ms, "ms", 10, 1);
  return fig.finish();
}
