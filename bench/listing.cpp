// The printed listing of a set file of 10,000 parameters against a save of
// the same file, side by side in one run, with the program's keyboard and
// screen on a real terminal (a pseudo-terminal, xterm-256color) as in the
// screen program: the listing looks for Esc while it runs, and that look
// must not cost more than the listing itself. Target: the listing takes at
// most 3 x the time of the save. --smoke: 1,000 parameters.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_master.h"
#include "bench/figures.h"
#include "params/listing.h"
#include "params/par_db.h"
#include "platform/compositor.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/terminal_capture.h"
#include "texts/qv_cfg.h"
#include "texts/txt.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_listing", argc, argv);
  const int count = fig.count(10000, 1000);
  const int rounds = fig.count(5, 3);
  const std::string what = "listing of file AP1 over its save, per parameter";
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_listing_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string text = big_master_text(count, 1);
  if (text.empty()) {
    fig.unmeasured(what, std::string("no master file in ") + QUOR_BIN_DIR);
    return fig.finish();
  }
  platform::files::write_file(dir + "/QUOR_PAR.AP0", text);
  the_cfg.set_prog_dir(QUOR_BIN_DIR);
  the_txt.set_dir(QUOR_BIN_DIR);
  if (the_cfg.read("QUOR.CFG") != 0 || the_txt.load(0) != 0) {
    fig.unmeasured(what, std::string("no configuration or texts in ") + QUOR_BIN_DIR);
    return fig.finish();
  }
  the_cfg.set_prn_start("");
  the_cfg.set_prn_end("");

  setenv("LC_ALL", "C.UTF-8", 1);
  platform::use_headless(3);
  std::string err;
  auto cap = platform::terminal_capture::open("xterm-256color", 25, 80, err);
  if (!cap) {
    fig.unmeasured(what, "no terminal: " + err);
    return fig.finish();
  }
  platform::the_compositor().set_backend(cap->share_backend());

  par_db db;
  db.set_master_base(dir + "/QUOR_PAR");
  db.set_set_base(dir + "/SET");
  if (db.load(0) != 0) {
    fig.unmeasured(what, "the master of " + std::to_string(count) + " parameters does not load");
    return fig.finish();
  }
  std::vector<double> save_ms, list_ms;
  int failed = 0;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    failed += db.save(1, false) != 0;
    save_ms.push_back(ms_since(t0));
    std::filesystem::remove(dir + "/list.txt");
    t0 = std::chrono::steady_clock::now();
    failed += print_listing(db, dir + "/list.txt", 1, false) != list_done;
    list_ms.push_back(ms_since(t0));
    cap->take_output();
  }
  platform::use_headless(3);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  fig.heading("set file AP1 of " + std::to_string(count) + " parameters, median of " + std::to_string(rounds) +
              " rounds:");
  if (failed > 0) {
    fig.unmeasured(what, "a save or a listing failed");
    return fig.finish();
  }
  const double save = median(save_ms), list = median(list_ms);
  fig.note("save", save, "ms", 1);
  fig.note("listing", list, "ms", 1);
  fig.note("listing per parameter", 1000.0 * list / count, "us", 2);
  fig.at_most(what, list / save, "x", 3.0);
  return fig.finish();
}
