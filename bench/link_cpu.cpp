// CPU time the radio link spends over the wall time of a run of exchanges
// with radiosim at 9600-baud pace, and of waits on a line flooded with
// random bytes at the line's full rate (the wrong device on the port, until
// each reply time-out): waiting for the radio must cost (near) nothing.
// Target: below 2 % each.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/qv_rlink.h"
#include "tests/support/radiosim_spawn.h"

namespace {

double cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// Runs `exchanges` memory reads against radiosim started with `args`: the
// CPU share of the link over the wall time, and how many of the reads failed.
double cpu_share(std::vector<std::string> args, int exchanges, int &failures, double &cpu, double &wall) {
  std::string device;
  const pid_t pid = start_radiosim(std::move(args), device);
  if (pid < 0 || device.empty()) {
    std::fprintf(stderr, "bench_link_cpu: cannot start radiosim\n");
    failures = exchanges;
    return 100;
  }
  setenv("QUOR_COM1", device.c_str(), 1);
  failures = 0;
  if (the_rlink.open_port(0) != 0) {
    std::fprintf(stderr, "bench_link_cpu: %s cannot be opened\n", device.c_str());
    failures = exchanges;
    exchanges = 0;
  }
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  std::uint8_t buf[16];
  for (int i = 0; i < exchanges; ++i)
    if (the_rlink.read_mem(0x200, buf, 16) != rl_done) ++failures;
  cpu = cpu_seconds() - c0;
  wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  the_rlink.close_port();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return wall > 0 ? 100.0 * cpu / wall : 0;
}

}  // namespace

int main(int argc, char **argv) {
  const int exchanges = argc > 1 ? std::atoi(argv[1]) : 300;
  int failures = 0;
  double cpu = 0, wall = 0;
  const double share = cpu_share({"--pace", "--mem", "0x200=00112233445566778899aabbccddeeff"}, exchanges,
                                 failures, cpu, wall);
  std::printf(
      "link CPU over wall time, %d exchanges of 16 bytes at 9600 baud: %.2f %% "
      "(cpu %.3f s, wall %.2f s; target < 2 %%)\n",
      exchanges, share, cpu, wall);
  if (failures) std::printf("  %d exchanges failed\n", failures);

  // Each wait lasts its reply time-out of 3 s; every one must fail.
  const int waits = 2;
  int answered = 0;
  const double flood =
      cpu_share({"--pace", "--noise", "960", "--no-ack", "1000000"}, waits, answered, cpu, wall);
  answered = waits - answered;
  std::printf(
      "link CPU over wall time, %d waits on a line of random bytes at 960 a second: %.2f %% "
      "(cpu %.3f s, wall %.2f s; target < 2 %%)\n",
      waits, flood, cpu, wall);
  if (answered) std::printf("  %d waits ended with an answer\n", answered);
  return failures == 0 && answered == 0 && share < 2.0 && flood < 2.0 ? 0 : 1;
}
