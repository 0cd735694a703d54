// Writing the whole sample parameter set into radiosim at 9600-baud pace and
// reading it back, eleven files each way, against the floor the protocol
// itself sets: the fixed pauses of the commands and the bytes on the line at
// 9600 baud. Target: below 1.05 of the floor. The radio is written before
// it is read. --smoke: the short file AP5 alone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/poll_listener.h"
#include "engine/tran_eng.h"
#include "params/par_db.h"
#include "platform/files.h"
#include "tests/support/radiosim_spawn.h"

namespace {

int no_key() { return -1; }

struct line_use {
  long program_frames = 0;
  long program_bytes = 0;
  long radio_bytes = 0;
  double pauses_ms = 0;  // after or before the replies, by command
};

// What the frames in the log add up to on the line.
line_use count(const std::string &log) {
  line_use u;
  std::vector<std::string> lines;
  platform::files::read_lines(log, lines);
  for (const std::string &l : lines) {
    const bool in = l.rfind("in ", 0) == 0;
    if (!in && l.rfind("out ", 0) != 0) continue;
    std::vector<unsigned> b;
    for (std::size_t i = 4; i + 2 <= l.size(); i += 3) {
      unsigned v;
      if (std::sscanf(l.c_str() + i, "%2x", &v) != 1) break;
      b.push_back(v);
    }
    if (!in) {
      u.radio_bytes += static_cast<long>(b.size());
      continue;
    }
    ++u.program_frames;
    u.program_bytes += static_cast<long>(b.size());
    if (b.size() < 5 || b[2] == 0x7F) continue;  // an acknowledgement
    if (b[0] == 0x0A && b[4] == 6)
      u.pauses_ms += 200;  // access start
    else if (b[0] == 0x0A && b[4] == 5)
      u.pauses_ms += 1500 + 200;  // access end
    else if (b[0] == 0x0A)
      u.pauses_ms += 20;  // memory
    else
      u.pauses_ms += 30;  // texts and digits
  }
  return u;
}

}  // namespace

int main(int argc, char **argv) {
  bench_figures fig("bench_transfer", argc, argv);
  const std::vector<int> files = fig.smoke() ? std::vector<int>{5} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::string dir = std::filesystem::temp_directory_path() / ("quor_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string log = dir + "/sim.log";
  std::string device;
  const pid_t pid = start_radiosim({"--pace", "--log", log}, device);
  if (pid < 0 || device.empty()) {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    fig.unmeasured("ratio to the floor", "cannot start radiosim");
    return fig.finish();
  }
  the_db.set_master_base(std::string(QUOR_BIN_DIR) + "QUOR_PAR");
  if (the_db.load(0) != 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fig.unmeasured("ratio to the floor", std::string("no master file in ") + QUOR_BIN_DIR);
    return fig.finish();
  }
  test_listener.key_poll = &no_key;
  the_eng.set_db(&the_db);
  the_eng.set_device(device);

  int failures = 0, operations = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int pass = 0; pass < 2; ++pass)
    for (int f : files) {
      int code = 0, go_on = 1;
      int r = pass == 0 ? the_eng.write_radio(test_listener, f, false, false, code, go_on)
                        : the_eng.read_radio(test_listener, f, false, code, go_on);
      ++operations;
      if (r != 0) {
        std::fprintf(stderr, "bench_transfer: %s of file %d ended with %d\n", pass ? "read" : "write", f, r);
        ++failures;
      }
    }
  const double wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  const line_use u = count(log);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const double byte_ms = 10.0 * 1000 / 9600;
  const double fixed_ms = operations * 1500.0 + u.pauses_ms + u.program_frames * 10.0;
  const double floor_ms = fixed_ms + (u.radio_bytes + u.program_bytes) * byte_ms;
  // The pseudo-terminal paces only the radio's side; without the program's
  // own bytes the floor is lower and the ratio the stricter one.
  const double strict_ms = fixed_ms + u.radio_bytes * byte_ms;
  const double ratio = wall_ms / floor_ms, strict = wall_ms / strict_ms;
  int params = 0, pos = 0;
  the_db.select_list(0);
  the_db.list_position(pos, params);
  fig.heading("write and read of the sample set (" + std::to_string(params) + " parameters, " +
              std::to_string(operations) + " operations) at 9600 baud:");
  if (failures > 0 || u.program_frames == 0) {
    fig.unmeasured("ratio to the floor", failures > 0 ? std::to_string(failures) + " operations failed"
                                                      : "radiosim logged no frame");
    return fig.finish();
  }
  fig.note("wall time", wall_ms, "ms", 0);
  fig.note("floor: pauses " + std::to_string(static_cast<long>(fixed_ms)) + " ms, " +
               std::to_string(u.program_bytes) + " + " + std::to_string(u.radio_bytes) + " bytes on the line",
           floor_ms, "ms", 0);
  fig.note("ratio to the floor", ratio, "x", 3);
  fig.at_most("ratio without the unpaced program bytes", strict, "x", 1.05, 3);
  return fig.finish();
}
