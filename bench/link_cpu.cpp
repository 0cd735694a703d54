// CPU time the radio link spends over the wall time of a run of exchanges
// with radiosim at 9600-baud pace, and of waits on a line flooded with
// random bytes at the line's full rate (the wrong device on the port, until
// each reply time-out): waiting for the radio must cost (near) nothing.
// Target: below 2 % each. --smoke: 30 exchanges and one wait.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "tests/support/radiosim_spawn.h"

namespace {

double cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// One run of memory reads against radiosim: whether it ran at all (radiosim
// started and its port opened), how many reads were answered, and the CPU
// and wall time they took.
struct link_run {
  bool ran = false;
  int answered = 0;
  double cpu = 0, wall = 0;
  double share() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
};

// Runs `exchanges` memory reads against radiosim started with `args`.
link_run run_reads(std::vector<std::string> args, int exchanges) {
  link_run run;
  std::string device;
  const pid_t pid = start_radiosim(std::move(args), device);
  if (pid < 0 || device.empty()) {
    std::fprintf(stderr, "bench_link_cpu: cannot start radiosim\n");
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    return run;
  }
  if (the_rlink.open_device(device) == 0) {
    run.ran = true;
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = cpu_seconds();
    std::uint8_t buf[16];
    for (int i = 0; i < exchanges; ++i)
      if (the_rlink.read_mem(0x200, buf, 16) == rl_done) ++run.answered;
    run.cpu = cpu_seconds() - c0;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    the_rlink.close_port();
  } else {
    std::fprintf(stderr, "bench_link_cpu: %s cannot be opened\n", device.c_str());
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return run;
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_link_cpu", argc, argv);
  int exchanges = fig.count(300, 30);
  for (int i = 1; i < argc; ++i)
    if (std::atoi(argv[i]) > 0) exchanges = std::atoi(argv[i]);
  const link_run reads = run_reads({"--pace", "--mem", "0x200=00112233445566778899aabbccddeeff"}, exchanges);
  const std::string what = std::to_string(exchanges) + " exchanges of 16 bytes at 9600 baud, CPU / wall";
  const int failures = exchanges - reads.answered;
  if (!reads.ran) fig.unmeasured(what, "the exchanges could not run");
  else if (failures) fig.unmeasured(what, std::to_string(failures) + " exchanges failed");
  else fig.at_most(what, reads.share(), "%", 2);

  // Each wait lasts its reply time-out of 3 s; every one must fail.
  const int waits = fig.count(2, 1);
  const link_run flood = run_reads({"--pace", "--noise", "960", "--no-ack", "1000000"}, waits);
  const std::string flooded = std::to_string(waits) + " waits on 960 random bytes a second, CPU / wall";
  if (!flood.ran) fig.unmeasured(flooded, "the waits could not run");
  else if (flood.answered) fig.unmeasured(flooded, std::to_string(flood.answered) + " waits ended with an answer");
  else fig.at_most(flooded, flood.share(), "%", 2);
  return fig.finish();
}
