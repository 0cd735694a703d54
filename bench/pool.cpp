// The identity pool under load, against a PostgreSQL server of the
// benchmark's own: 32 takers at once (stations × ports, each a process)
// claim every row of a pool of 10,000; no row may go twice, and the
// figures are the claims per second and the slowest claim. Then 4
// stations of 8 simulated radios each write from one pool at once, against
// the time one station of 8 takes alone.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/program_run.h"
#include "params/par_db.h"
#include "platform/pg_client.h"
#include "commands/identity_ledger.h"
#include "commands/identity_pool.h"
#include "tests/support/pg_server.h"
#include "tests/support/radiosim_spawn.h"

namespace {

namespace ledger = identity_ledger;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// A pool of `rows` rows of one identity parameter (20) in a fresh database.
bool fill_pool(pg_server &server, int rows, std::vector<ledger::table_row> &rules, std::string &why) {
  // The rows go in twice: into the server's pool, and into `rules`, the same table as the takers
  // will later send it with each request. Both come from the one loop below, so they agree row by
  // row.
  auto c = identity_pool::open(server.uri(), why);
  if (!c) return false;
  // One statement empties the five tables together or not at all, so a failure here cannot leave
  // the pool half cleared.
  if (!c->exec("TRUNCATE quor_pool_events, quor_pool_identity, quor_pool_rows, quor_pool_table, quor_service_log").ok) {
    why = "the pool cannot be emptied";
    return false;
  }
  identity_table t;
  t.path = "bench.csv";
  t.numbers = {20};
  rules.clear();
  for (int n = 1; n <= rows; ++n) {
    identity_table::row r;
    r.number = r.line = n;
    // Each value differs by its row number: row 1 holds "12 100001", row 400 holds "12 100400".
    r.cells = r.values = {"12 " + std::to_string(100000 + n)};
    t.rows.push_back(r);
    rules.push_back({n, t.where(r), "", t.values_text(r), {{20, r.values[0]}}});
  }
  int first = 0, last = 0;
  table_problem p;
  // A refused table may be reported through `p` with `why` still empty, so the detail is copied
  // over for the caller to print.
  if (!identity_pool::load(*c, t, {20}, first, last, p, why)) {
    if (why.empty()) why = p.detail;
    return false;
  }
  return last == rows;
}

// The claims of `takers` processes until none is left: every row taken,
// the wall time of all, and the slowest claim. False when a row went twice
// or a taker failed.
bool claim_all(pg_server &server, int takers, const std::vector<ledger::table_row> &rules, double &wall_ms,
               double &slowest_ms, std::size_t &taken, std::string &why) {
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_pool_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::fflush(stdout);
  std::vector<pid_t> kids;
  // A pipe serves as the starting gate. Nobody writes to it: the takers block in read, and the
  // parent closing its write end wakes them all at once.
  int go[2];
  if (pipe(go) != 0) return false;
  for (int k = 0; k < takers; ++k) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // End of file comes only when every copy of the write end is closed. A taker that kept the
      // copy it got through fork would hold itself and the others at the gate for good, and the
      // parent in waitpid.
      close(go[1]);
      std::string err;
      // The connection is opened after the fork, so each taker has its own session with the
      // server. One inherited from the parent would mix the takers' traffic on a single socket.
      auto c = identity_pool::open(server.uri(), err);
      if (!c) _exit(2);
      // Takers are grouped eight to a station: taker 13 is station-1 and, further down, port-5.
      // With 32 takers that gives four stations.
      auto store = identity_pool::store(c, "station-" + std::to_string(k / 8));
      char byte;
      // A return of 0 is the end of file that means go; an error ends the taker with code 3.
      if (read(go[0], &byte, 1) != 0) _exit(3);  // all start when the pipe closes
      std::string mine;
      double slowest = 0;
      for (;;) {
        ledger::request q;
        q.table = rules;
        // The taker's own identity begins with 9 and the pool's values with 12, so it never equals
        // a row of the table.
        q.identity = "20=9 " + std::to_string(k);
        q.radio = ledger::split_values(q.identity);
        q.port = "port-" + std::to_string(k % 8);
        ledger::decision d;
        // The clock starts after the request is built, so copying the whole table into it is not
        // charged to the claim. The last claim, which finds nothing left, still counts towards the
        // slowest.
        const auto t0 = clock_type::now();
        if (!store->claim(q, d, err)) _exit(4);
        slowest = std::max(slowest, ms_since(t0));
        if (d.kind == ledger::how::none_left) break;
        mine += std::to_string(d.row) + "\n";
      }
      // The record is the slowest time on the first line, then one row number per line. The parent
      // reads it back after the taker has ended.
      platform::files::write_file(dir + "/" + std::to_string(k), std::to_string(slowest) + "\n" + mine);
      // _exit runs no destructors, so the copies of the parent's objects, the server's among them,
      // vanish without acting on what the parent still uses.
      _exit(0);
    }
    kids.push_back(pid);
  }
  close(go[0]);
  // The clock is read before the gate opens, so no claim can begin ahead of it.
  const auto t0 = clock_type::now();
  close(go[1]);
  bool ok = true;
  // All takers are waited for even after one has failed, so none is left running when the
  // directory goes. The code in the message tells the step: 2 opening the pool, 3 the gate, 4 a
  // claim, -1 a signal.
  for (pid_t pid : kids) {
    int st = 0;
    waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      ok = false;
      why = "a taker failed (" + std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1) + ")";
    }
  }
  wall_ms = ms_since(t0);
  std::vector<int> all;
  slowest_ms = 0;
  for (int k = 0; ok && k < takers; ++k) {
    std::vector<std::string> lines;
    if (!platform::files::read_lines(dir + "/" + std::to_string(k), lines) || lines.empty()) {
      ok = false;
      why = "a taker left no record";
      break;
    }
    slowest_ms = std::max(slowest_ms, std::stod(lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) all.push_back(std::stoi(lines[i]));
  }
  std::filesystem::remove_all(dir);
  // Sorting puts equal row numbers side by side, which is what adjacent_find needs to see a row
  // given twice.
  std::sort(all.begin(), all.end());
  taken = all.size();
  if (ok && std::adjacent_find(all.begin(), all.end()) != all.end()) {
    why = "a row was given twice";
    return false;
  }
  // With duplicates ruled out, an equal count means that the whole table was handed out.
  if (ok && taken != rules.size()) {
    why = std::to_string(taken) + " of " + std::to_string(rules.size()) + " rows taken";
    return false;
  }
  return ok;
}

// `stations` stations at once, `ports` radios each, writing `set` from the
// pool: the wall time until the last ends. False when any fails.
bool stations_write(pg_server &server, int stations, const std::vector<std::string> &devices, int ports,
                    const std::string &set, const std::string &dir, double &wall_ms, std::string &why) {
  // freopen in the child flushes the buffer it inherited, so text still waiting here would be
  // printed a second time.
  std::fflush(stdout);
  std::vector<pid_t> kids;
  const auto t0 = clock_type::now();
  for (int s = 0; s < stations; ++s) {
    std::vector<std::string> args = {quor_program(), "--write", set, "--files", "1", "--identities", server.uri(),
                                     "--station", "station-" + std::to_string(s)};
    // Each station takes its own run of devices: with 8 ports, station 2 gets devices 16 to 23.
    // `devices` must hold at least stations × ports entries.
    for (int p = 0; p < ports; ++p) args.insert(args.end(), {"--port", devices[static_cast<std::size_t>(s * ports + p)]});
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      const std::string out = dir + "/out." + std::to_string(s);
      std::FILE *o = std::freopen(out.c_str(), "w", stdout);
      std::FILE *e = std::freopen((out + ".err").c_str(), "w", stderr);
      // Code 126 means the output files could not be opened, 127 that the program could not be
      // started; the parent shows either in `why`.
      if (!o || !e) _exit(126);
      std::vector<char *> argv;
      for (auto &a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    kids.push_back(pid);
  }
  bool ok = true;
  for (std::size_t s = 0; s < kids.size(); ++s) {
    int st = 0;
    waitpid(kids[s], &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      ok = false;
      std::string err;
      platform::files::read_file(dir + "/out." + std::to_string(s) + ".err", err);
      why = "station " + std::to_string(s) + " ended with " + std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1) +
            ": " + err.substr(0, 300);
    }
  }
  // Waiting in order of start does not distort this: the loop ends when the last station has,
  // whichever that is.
  wall_ms = ms_since(t0);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_pool", argc, argv);
  pg_server server;
  if (!server.ok()) {
    fig.unmeasured("claims per second", server.why());
    fig.unmeasured("4 stations x 8 radios / one station", server.why());
    return fig.finish();
  }
  const int rows = fig.count(10000, 400), takers = fig.count(32, 8);
  fig.heading(std::to_string(takers) + " takers claiming " + std::to_string(rows) + " rows of one server:");
  std::vector<ledger::table_row> rules;
  std::string why;
  double wall = 0, slowest = 0;
  std::size_t taken = 0;
  // Claiming is skipped when filling fails, and `why` then holds the reason of the step that
  // stopped.
  if (!fill_pool(server, rows, rules, why) || !claim_all(server, takers, rules, wall, slowest, taken, why)) {
    fig.unmeasured("claims per second", why);
    fig.unmeasured("slowest claim", why);
  } else {
    fig.note("rows taken, none twice", static_cast<double>(taken), "rows", 0);
    // `wall` is in milliseconds: 10,000 rows in 40,000 ms make 250 claims per second, above the
    // target of 200.
    fig.at_least("claims per second", taken / (wall / 1000.0), "/s", 200, 0);
    fig.at_most("slowest claim", slowest, "ms", 1000, 1);
  }

  // Stations of simulated radios.
  const int stations = fig.count(4, 2), ports = fig.count(8, 2);
  fig.heading(std::to_string(stations) + " stations x " + std::to_string(ports) + " radios from one pool:");
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_stations_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The programs started from here on inherit this, so their log lands in the directory removed at
  // the end.
  setenv("QUOR_LOG", (dir + "/service.log").c_str(), 1);
  bool ok = true;
  const std::string set = dir + "/van";
  {
    par_db db;
    db.set_master_base(std::string(QUOR_BIN_DIR) + "QUOR_PAR");
    db.set_set_base(set);
    if (db.load(0) != 0 || db.save(1, false) != 0) {
      ok = false;
      why = "the set cannot be made from the shipped master";
    }
  }
  std::vector<pid_t> sims;
  std::vector<std::string> devices;
  for (int i = 0; ok && i < stations * ports; ++i) {
    std::string device;
    const pid_t pid = start_radiosim({"--pace"}, device);
    // A simulator that started but named no device is still recorded, so that it is ended with the
    // others.
    if (pid > 0) sims.push_back(pid);
    if (pid < 0 || device.empty()) {
      ok = false;
      why = "cannot start the simulated radios";
    }
    devices.push_back(device);
  }
  // A table of the shipped master's identity: own numbers 20 and 24, and
  // the selcall number 28; each run its own numbers, so that no radio
  // holds a row of the run before.
  auto table = [&](int from) {
    // With `from` 1 the first row reads "Radio 1,12 1001,12 3001,100001". There is a row for each
    // radio of all stations, even when one station writes alone.
    std::string csv = "label,20,24,28\n";
    for (int n = from; n < from + stations * ports; ++n)
      csv += "Radio " + std::to_string(n) + ",12 " + std::to_string(1000 + n) + ",12 " + std::to_string(3000 + n) +
             "," + std::to_string(100000 + n) + "\n";
    platform::files::write_file(dir + "/radios.csv", csv);
  };
  double one = 0, all = 0;
  auto fresh_pool = [&](int from) {
    table(from);
    auto c = identity_pool::open(server.uri(), why);
    if (!c || !c->exec("TRUNCATE quor_pool_events, quor_pool_identity, quor_pool_rows, quor_pool_table, "
                       "quor_service_log")
                   .ok)
      return false;
    // The table is loaded by the program's own command, into the pool just emptied; its error
    // output becomes the reason on failure.
    const program_run r = run_quor({"--identities-load", dir + "/radios.csv", "--into", server.uri()}, dir + "/load.out",
                                   dir + "/load.err");
    if (r.code != 0) platform::files::read_file(dir + "/load.err", why);
    return r.code == 0;
  };
  // Each step runs only if those before it succeeded. With 4 stations of 8 the first run draws on
  // rows 1 to 32, the second on 33 to 64.
  ok = ok && fresh_pool(1) && stations_write(server, 1, devices, ports, set, dir, one, why);
  ok = ok && fresh_pool(1 + stations * ports) && stations_write(server, stations, devices, ports, set, dir, all, why);
  // Reached on failure too. All are signalled before the first wait, so they shut down side by
  // side.
  for (pid_t pid : sims) kill(pid, SIGTERM);
  for (pid_t pid : sims) waitpid(pid, nullptr, 0);
  if (!ok) {
    fig.unmeasured(std::to_string(stations) + " stations / one", why);
  } else {
    fig.note("one station of " + std::to_string(ports) + " radios", one / 1000.0, "s");
    fig.note(std::to_string(stations) + " stations at once", all / 1000.0, "s");
    // Each station has the same work in both runs, so the ideal is 1: if one alone takes 20 s,
    // four together may take 22 s.
    fig.at_most(std::to_string(stations) + " stations / one", all / one, "x", 1.1, 3);
  }
  std::filesystem::remove_all(dir);
  return fig.finish();
}
