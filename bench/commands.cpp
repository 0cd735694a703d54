// The commands without a radio on large inputs, each figure the growth of
// a cost against the growth of the work:
//   --sets DIR on 1,000 and 10,000 sets: 10 x the sets in at most 12 x the
//   time;
//   --log 20 on service logs of 10,000 and 1,000,000 lines: at most 2 x the
//   time, however long the log;
//   --diff --json on two sets of a master of 50,000 parameters: a peak
//   memory at most 1.5 x that of the plain --diff.
// Times are medians of several runs of the whole program. --smoke: 100 and
// 1,000 sets, logs of 10,000 and 100,000 lines, 5,000 parameters.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/big_master.h"
#include "bench/figures.h"
#include "bench/program_run.h"
#include "params/par_db.h"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median wall time of `runs` runs of quor with `args`; -1 when one of
// them ended with another code than `code`.
double median_ms(const std::vector<std::string> &args, const std::string &dir, int runs, int code = 0) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const program_run r = run_quor(args, dir + "/out", dir + "/err");
    if (r.code != code) return -1;
    t.push_back(r.wall_ms);
  }
  return median(t);
}

// A directory of `n` sets, each a file AP1 and a description, their names
// in no order the directory keeps, some of them in upper case.
std::string make_set_dir(const std::string &root, int n) {
  const std::string dir = root + "/sets" + std::to_string(n);
  std::filesystem::create_directories(dir);
  for (int i = 0; i < n; ++i) {
    const int k = static_cast<int>((static_cast<long>(i) * 7919) % n);
    char name[32];
    std::snprintf(name, sizeof name, "%s%06d", k % 3 == 0 ? "VAN" : "car", k);
    std::ofstream(dir + "/" + name + ".AP1") << ">1   1  1   1\n";
    std::ofstream(dir + "/" + name + ".DES") << "Fleet " << k << "\n";
  }
  return dir;
}

// A service log of a header and `n` lines.
std::string make_log(const std::string &root, long n) {
  const std::string file = root + "/service" + std::to_string(n) + ".log";
  std::ofstream out(file);
  out << "time\toperation\tset\tfiles\tservice_id_written\tservice_id_read\tresult\tdifferences\tport\tidentity\t"
         "identity_row\n";
  for (long i = 0; i < n; ++i)
    out << "2024-05-17T09:41:07+03:00\twrite\t/home/depot/sets/van" << i % 1000
        << "\tAP1,AP6\t4660\t\tdone\t\t/dev/ttyUSB" << i % 8 << "\t20=12 345;24=12 2099;28=012345\t" << i % 500
        << "\n";
  return file;
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_commands", argc, argv);
  const std::string root = std::filesystem::temp_directory_path() / ("quor_bench_commands_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  const std::string home = make_home(root, "home", "");
  setenv("QUOR_HOME", home.c_str(), 1);
  setenv("QUOR_LOG", (root + "/none.log").c_str(), 1);
  const int runs = fig.count(5, 3);

  // --sets
  {
    const int few = fig.count(1000, 100), many = fig.count(10000, 1000);
    const std::string what = "--sets: " + std::to_string(many) + " sets over " + std::to_string(few);
    const double t_few = median_ms({"--sets", make_set_dir(root, few)}, root, runs);
    const double t_many = median_ms({"--sets", make_set_dir(root, many)}, root, runs);
    fig.heading("--sets DIR, median of " + std::to_string(runs) + " runs:");
    if (t_few <= 0 || t_many <= 0) {
      fig.unmeasured(what, "--sets failed; see " + root + "/err");
    } else {
      fig.note(std::to_string(few) + " sets", t_few, "ms", 1);
      fig.note(std::to_string(many) + " sets", t_many, "ms", 1);
      fig.at_most(what + ", time", t_many / t_few, "x", 12);
    }
  }

  // --log 20
  {
    const long short_log = 10000, long_log = fig.count(1000000L, 100000L);
    const std::string what = "--log 20: " + std::to_string(long_log) + " lines over " + std::to_string(short_log);
    std::vector<double> t;
    for (long n : {short_log, long_log}) {
      const std::string log = make_log(root, n);
      setenv("QUOR_LOG", log.c_str(), 1);
      t.push_back(median_ms({"--log", "20"}, root, runs));
      std::filesystem::remove(log);
    }
    setenv("QUOR_LOG", (root + "/none.log").c_str(), 1);
    fig.heading("--log 20, median of " + std::to_string(runs) + " runs:");
    if (t[0] <= 0 || t[1] <= 0) {
      fig.unmeasured(what, "--log failed; see " + root + "/err");
    } else {
      fig.note(std::to_string(short_log) + " lines", t[0], "ms", 1);
      fig.note(std::to_string(long_log) + " lines", t[1], "ms", 1);
      fig.at_most(what + ", time", t[1] / t[0], "x", 2);
    }
  }

  // --diff --json
  {
    const int count = fig.count(50000, 5000);
    const std::string what = "--diff --json over --diff, peak memory";
    const std::string master = big_master_text(count);
    std::string why;
    if (master.empty()) why = std::string("no master file in ") + QUOR_BIN_DIR;
    const std::string big_home = make_home(root, "big", master);
    // Set A: the master's defaults; set B: the variant's, the same
    // parameters with other values.
    const std::string variant_dir = root + "/variant";
    std::filesystem::create_directories(variant_dir);
    platform::files::write_file(variant_dir + "/QUOR_PAR.AP0", big_master_variant(master));
    for (const auto &[base, from] : {std::pair{root + "/a", big_home}, std::pair{root + "/b", variant_dir + "/"}}) {
      par_db db;
      db.set_master_base(from + "QUOR_PAR");
      db.set_set_base(base);
      bool ok = db.load(0) == 0;
      for (int j = 1; ok && j <= 11; ++j) ok = db.save(j, false) == 0;
      if (!ok && why.empty()) why = "the sets cannot be made";
    }
    setenv("QUOR_HOME", big_home.c_str(), 1);
    program_run plain, json;
    for (int i = 0; why.empty() && i < runs; ++i) {
      const program_run p = run_quor({"--diff", root + "/a", root + "/b"}, root + "/out", root + "/err");
      const program_run j = run_quor({"--diff", root + "/a", root + "/b", "--json"}, root + "/out", root + "/err");
      if (p.code != 4 || j.code != 4) why = "--diff found no differences or failed; see " + root + "/err";
      plain.peak_kib = std::max(plain.peak_kib, p.peak_kib);
      json.peak_kib = std::max(json.peak_kib, j.peak_kib);
    }
    setenv("QUOR_HOME", home.c_str(), 1);
    long differences = 0;
    if (why.empty()) {
      std::ifstream out(root + "/out");
      std::string doc((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
      for (std::size_t at = 0; (at = doc.find("\"title\"", at)) != std::string::npos; ++at) ++differences;
    }
    fig.heading("--diff of two sets of " + std::to_string(count) + " parameters (" + std::to_string(differences) +
                " differences), the largest of " + std::to_string(runs) + " runs:");
    if (!why.empty()) {
      fig.unmeasured(what, why);
    } else {
      fig.note("--diff, peak memory", plain.peak_kib / 1024.0, "MB", 1);
      fig.note("--diff --json, peak memory", json.peak_kib / 1024.0, "MB", 1);
      fig.at_most(what, static_cast<double>(json.peak_kib) / static_cast<double>(plain.peak_kib), "x", 1.5);
    }
  }

  std::error_code ec;
  if (fig.exit_code() == 0) std::filesystem::remove_all(root, ec);
  return fig.finish();
}
