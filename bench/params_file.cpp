// Time to load and to save a master file of 5000 parameters (every class,
// spread over the eleven set files), and to save and load all its set
// files. Targets: each below 100 ms, the eleven set files loaded in 10 ms
// or less.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_master.h"
#include "params/par_db.h"
#include "params/par_types.h"
#include "platform/files.h"
#include "screen/qv_str.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  const int count = 5000;
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  const std::string text = big_master_text(count);
  if (text.empty()) {
    std::fprintf(stderr, "bench_params_file: no master file in %s\n", QUOR_BIN_DIR);
    return 1;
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

  std::printf("master file of %d parameters (%zu bytes):\n", count, text.size());
  std::printf("  load %.1f ms, save %.1f ms (target < 100 ms each)\n", load_ms, save_ms);
  std::printf("  all eleven set files: save %.1f ms (target < 100 ms), load %.1f ms (target <= 10 ms)\n",
              set_save_ms, set_load_ms);
  if (again != text) std::printf("  the saved master differs from the one loaded\n");
  const bool ok =
      r == 0 && again == text && load_ms < 100 && save_ms < 100 && set_save_ms < 100 && set_load_ms <= 10;
  return ok ? 0 : 1;
}
