// The serial port: which device a port index names, why a device cannot be
// opened, exclusive use against a second program, waiting and a vanished line.
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/clock.h"
#include "platform/serial.h"
#include "tests/link/sim_child.h"

namespace {

TEST(com_device, ports_name_ttyS_unless_the_environment_says_otherwise) {
  unsetenv("QUOR_COM1");
  unsetenv("QUOR_COM2");
  EXPECT_EQ(platform::com_device(0), "/dev/ttyS0");
  EXPECT_EQ(platform::com_device(1), "/dev/ttyS1");
  setenv("QUOR_COM1", "/dev/ttyUSB0", 1);
  setenv("QUOR_COM2", "/dev/pts/7", 1);
  EXPECT_EQ(platform::com_device(0), "/dev/ttyUSB0");
  EXPECT_EQ(platform::com_device(1), "/dev/pts/7");
  setenv("QUOR_COM1", "", 1);
  EXPECT_EQ(platform::com_device(0), "/dev/ttyS0");
  // A configuration with no port selected names none, not COM1.
  for (int none : {2, -1, 3}) EXPECT_EQ(platform::com_device(none), "") << none;
  unsetenv("QUOR_COM1");
  unsetenv("QUOR_COM2");
}

TEST(serial_open_reason, says_what_is_wrong_in_words) {
  temp_dir dir;
  dir.put("dev", "");
  const std::string dev = dir / "dev";
  // A group other than root, so that the advice names it.
  const group *g = getgrnam("dialout");
  if (!g) g = getgrnam("tty");
  ASSERT_NE(g, nullptr);
  const gid_t gid = g->gr_gid;
  const std::string gname = g->gr_name;
  if (chown(dev.c_str(), static_cast<uid_t>(-1), gid) != 0) {
    // Not root: the file keeps our own group, which the advice then names.
    const group *own = getgrgid(getegid());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(platform::serial_open_reason(dev, EACCES),
              dev + ": no permission; join the group " + own->gr_name + " (usermod -aG " +
                  own->gr_name + " USER) and log in again");
  } else {
    EXPECT_EQ(platform::serial_open_reason(dev, EACCES),
              dev + ": no permission; join the group " + gname + " (usermod -aG " + gname +
                  " USER) and log in again");
  }
  EXPECT_EQ(platform::serial_open_reason("/dev/ttyUSB3", ENOENT), "/dev/ttyUSB3: no such device");
  EXPECT_EQ(platform::serial_open_reason("/dev/ttyS0", EBUSY),
            "/dev/ttyS0: busy, held by another program");
}

TEST(serial_port, refuses_what_it_cannot_use) {
  temp_dir dir;
  dir.put("plain", "not a tty");
  platform::serial_port p;
  EXPECT_EQ(p.open(dir / "missing"), 1);
  EXPECT_EQ(p.error(), dir / "missing" + ": no such device");
  EXPECT_FALSE(p.is_open());
  EXPECT_EQ(p.open(dir / "plain"), 1);
  EXPECT_EQ(p.error(), dir / "plain" + ": not a serial device");
  const std::uint8_t b = 1;
  EXPECT_EQ(p.write_all(&b, 1), 1);
  EXPECT_EQ(p.read_byte(platform::monotonic_ms()), platform::serial_gone);
}

// A pseudo-terminal pair: the master side and the name of the slave.
struct pty_pair {
  int master = -1;
  std::string slave;
  pty_pair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~pty_pair() {
    if (master >= 0) close(master);
  }
};

TEST(serial_port, refuses_the_terminal_the_program_runs_in) {
  pty_pair own, other;
  ASSERT_FALSE(own.slave.empty());
  ASSERT_FALSE(other.slave.empty());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child runs in `own`, as the program runs in its terminal.
    setsid();
    const int fd = open(own.slave.c_str(), O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(90);
    for (int std_fd : {0, 1, 2}) dup2(fd, std_fd);
    const std::string why = ": this is the terminal the program runs in, not a serial port";
    int bad = 0;
    platform::serial_port p;
    for (const std::string &dev : {std::string("/dev/tty"), own.slave}) {
      ++bad;
      if (p.open(dev) != 1 || p.error() != dev + why) _exit(bad);
    }
    // Another terminal is a line like any other.
    if (p.open(other.slave) != 0) _exit(10);
    _exit(0);
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "1: /dev/tty, 2: the terminal by its name, 10: another terminal";
}

TEST(serial_port, a_second_program_is_refused_while_the_port_is_held) {
  temp_dir dir;
  sim_child sim(dir, {});
  platform::serial_port first;
  ASSERT_EQ(first.open(sim.link()), 0) << first.error();
  EXPECT_EQ(first.error(), "");

  platform::serial_port second;
  EXPECT_EQ(second.open(sim.link()), 1);
  EXPECT_EQ(second.error(), sim.link() + ": busy, held by another program");

  // Another process is refused the same way.
  const int child = run_with_file_limit(RLIM_INFINITY, [&] {
    platform::serial_port other;
    if (other.open(sim.link()) != 1) return 2;
    return other.error() == sim.link() + ": busy, held by another program" ? 0 : 3;
  });
  EXPECT_EQ(child, 0);

  // Once let go, the port opens again (the exclusive mark went with it).
  first.close();
  const int later = run_with_file_limit(RLIM_INFINITY, [&] {
    platform::serial_port other;
    return other.open(sim.link());
  });
  EXPECT_EQ(later, 0);
  EXPECT_EQ(second.open(sim.link()), 0) << second.error();
}

TEST(serial_port, no_permission_names_the_group_to_join) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens every device";
  temp_dir dir;
  sim_child sim(dir, {});
  ASSERT_EQ(chmod(sim.device().c_str(), 0), 0);
  platform::serial_port p;
  EXPECT_EQ(p.open(sim.link()), 1);
  EXPECT_NE(p.error().find(sim.link() + ": no permission"), std::string::npos) << p.error();
}

TEST(serial_port, reads_wait_for_their_deadline_and_notice_a_vanished_line) {
  temp_dir dir;
  sim_child sim(dir, {});
  platform::serial_port p;
  ASSERT_EQ(p.open(sim.link()), 0) << p.error();
  const std::int64_t t0 = platform::monotonic_ms();
  EXPECT_EQ(p.read_byte(t0 + 200), platform::serial_timeout);
  EXPECT_GE(platform::monotonic_ms(), t0 + 200);
  EXPECT_FALSE(p.gone());
  sim.stop();
  // Without the device gone this would wait ten minutes.
  EXPECT_EQ(p.read_byte(platform::monotonic_ms() + 600000), platform::serial_gone);
  EXPECT_TRUE(p.gone());
  const std::uint8_t b = 1;
  EXPECT_EQ(p.write_all(&b, 1), 1);
  // The device is gone with radiosim: opening it again says so.
  p.close();
  EXPECT_EQ(p.open(sim.link()), 1);
  EXPECT_EQ(p.error(), sim.link() + ": no such device");
}

}  // namespace
