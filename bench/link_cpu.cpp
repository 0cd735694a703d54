// CPU time the radio link spends over the wall time of a run of exchanges
// with radiosim at 9600-baud pace: waiting for the radio must cost (near)
// nothing. Target: below 2 %.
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
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
         ru.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
  const int exchanges = argc > 1 ? std::atoi(argv[1]) : 300;
  std::string device;
  const pid_t pid = start_radiosim({"--pace", "--mem", "0x200=00112233445566778899aabbccddeeff"}, device);
  if (pid < 0 || device.empty()) {
    std::fprintf(stderr, "bench_link_cpu: cannot start radiosim\n");
    return 1;
  }
  setenv("QUOR_COM1", device.c_str(), 1);

  int failures = 0;
  if (the_rlink.open_port(0) != 0) {
    std::fprintf(stderr, "bench_link_cpu: %s cannot be opened\n", device.c_str());
    failures = exchanges;
  }
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  std::uint8_t buf[16];
  for (int i = 0; i < exchanges && failures == 0; ++i)
    if (the_rlink.read_mem(0x200, buf, 16) != rl_done) ++failures;
  const double cpu = cpu_seconds() - c0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  the_rlink.close_port();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  const double share = wall > 0 ? 100.0 * cpu / wall : 0;
  std::printf("link CPU over wall time, %d exchanges of 16 bytes at 9600 baud: %.2f %% "
              "(cpu %.3f s, wall %.2f s; target < 2 %%)\n",
              exchanges, share, cpu, wall);
  if (failures) std::printf("  %d exchanges failed\n", failures);
  return failures == 0 && share < 2.0 ? 0 : 1;
}
