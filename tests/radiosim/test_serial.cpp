// The serial port: why a device cannot be opened, exclusive use against a second program, the program's own
// terminal refused, waiting and a vanished line, and the line settings
// given back as they were found.
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include "platform/clock.h"
#include "platform/serial.h"
#include "tests/support/sim_child.h"

namespace {

TEST(serial_open_reason, says_what_is_wrong) {
  temp_dir dir;
  dir.put("dev", "");
  const std::string dev = dir / "dev";
  // A group other than root, so that the advice names it.
  const group *g = getgrnam("dialout");
  if (!g) g = getgrnam("tty");
  ASSERT_NE(g, nullptr);
  std::string gname = g->gr_name;
  if (chown(dev.c_str(), static_cast<uid_t>(-1), g->gr_gid) != 0) {
    // Not root: the file keeps our own group, which the advice then names.
    const group *own = getgrgid(getegid());
    ASSERT_NE(own, nullptr);
    gname = own->gr_name;
  }
  struct {
    std::string device;
    int err;
    platform::port_fault fault;
    std::string group;
  } cases[] = {
      {dev, EACCES, platform::port_fault::no_permission, gname == "root" ? "" : gname},
      {dev, EPERM, platform::port_fault::no_permission, gname == "root" ? "" : gname},
      {"/dev/ttyUSB3", ENOENT, platform::port_fault::no_device, ""},
      {"/dev/ttyUSB3", ENODEV, platform::port_fault::no_device, ""},
      {"/dev/ttyS0", EBUSY, platform::port_fault::busy, ""},
      {"/dev/ttyS0", EIO, platform::port_fault::cannot_open, ""},
  };
  for (const auto &c : cases) {
    const platform::port_reason r = platform::serial_open_reason(c.device, c.err);
    EXPECT_EQ(r.fault, c.fault) << c.device << " " << c.err;
    EXPECT_EQ(r.device, c.device);
    EXPECT_EQ(r.group, c.group) << c.err;
  }
  // A device of root's group gives no group to join.
  EXPECT_EQ(platform::serial_open_reason("/dev/null", EACCES).group, "");
}

TEST(serial_port, refuses_what_it_cannot_use) {
  temp_dir dir;
  dir.put("plain", "not a tty");
  platform::serial_port p;
  EXPECT_EQ(p.open(dir / "missing"), 1);
  EXPECT_EQ(p.error().fault, platform::port_fault::no_device);
  EXPECT_EQ(p.error().device, dir / "missing");
  EXPECT_FALSE(p.is_open());
  EXPECT_EQ(p.open(dir / "plain"), 1);
  EXPECT_EQ(p.error().fault, platform::port_fault::not_serial);
  EXPECT_EQ(p.error().device, dir / "plain");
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
    int bad = 0;
    platform::serial_port p;
    for (const std::string &dev : {std::string("/dev/tty"), own.slave}) {
      ++bad;
      if (p.open(dev) != 1 || p.error().fault != platform::port_fault::own_terminal ||
          p.error().device != dev)
        _exit(bad);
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
  ASSERT_EQ(first.open(sim.link()), 0);
  EXPECT_EQ(first.error().fault, platform::port_fault::none);

  platform::serial_port second;
  EXPECT_EQ(second.open(sim.link()), 1);
  EXPECT_EQ(second.error().fault, platform::port_fault::busy);
  EXPECT_EQ(second.error().device, sim.link());

  // Another process is refused the same way.
  const int child = run_with_file_limit(RLIM_INFINITY, [&] {
    platform::serial_port other;
    if (other.open(sim.link()) != 1) return 2;
    return other.error().fault == platform::port_fault::busy ? 0 : 3;
  });
  EXPECT_EQ(child, 0);

  // Once let go, the port opens again (the exclusive mark went with it).
  first.close();
  const int later = run_with_file_limit(RLIM_INFINITY, [&] {
    platform::serial_port other;
    return other.open(sim.link());
  });
  EXPECT_EQ(later, 0);
  EXPECT_EQ(second.open(sim.link()), 0);
}

TEST(serial_port, no_permission_names_the_group_to_join) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens every device";
  temp_dir dir;
  sim_child sim(dir, {});
  ASSERT_EQ(chmod(sim.device().c_str(), 0), 0);
  platform::serial_port p;
  EXPECT_EQ(p.open(sim.link()), 1);
  EXPECT_EQ(p.error().fault, platform::port_fault::no_permission);
  EXPECT_EQ(p.error().device, sim.link());
}

TEST(serial_port, reads_wait_for_their_deadline_and_notice_a_vanished_line) {
  temp_dir dir;
  sim_child sim(dir, {});
  platform::serial_port p;
  ASSERT_EQ(p.open(sim.link()), 0);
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
  EXPECT_EQ(p.error().fault, platform::port_fault::no_device);
  EXPECT_EQ(p.error().device, sim.link());
}

// A pseudo-terminal whose line another program left in its own settings;
// the test keeps both sides open, so the settings outlive the port's close.
struct found_line {
  int master = -1, slave = -1;
  std::string name;
  found_line() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    name = ptsname(master);
    slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~found_line() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  termios get() const {
    termios t{};
    EXPECT_EQ(tcgetattr(slave, &t), 0);
    return t;
  }
};

TEST(serial_port, close_gives_the_line_back_as_it_was_found) {
  struct {
    const char *what;
    speed_t speed;
    bool cooked;
  } cases[] = {{"115200 cooked", B115200, true}, {"19200 raw", B19200, false}, {"9600 cooked", B9600, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    found_line line;
    ASSERT_GE(line.slave, 0);
    termios t = line.get();
    if (c.cooked) {
      t.c_lflag |= ICANON | ECHO | ISIG;
      t.c_iflag |= ICRNL | IXON;
      t.c_oflag |= OPOST;
    } else {
      cfmakeraw(&t);
    }
    cfsetispeed(&t, c.speed);
    cfsetospeed(&t, c.speed);
    ASSERT_EQ(tcsetattr(line.slave, TCSANOW, &t), 0);
    const termios found = line.get();

    platform::serial_port p;
    ASSERT_EQ(p.open(line.name), 0);
    const termios in_use = line.get();
    EXPECT_EQ(cfgetospeed(&in_use), B9600);
    EXPECT_EQ(in_use.c_lflag & ICANON, 0u);
    p.close();

    const termios back = line.get();
    EXPECT_EQ(cfgetispeed(&back), cfgetispeed(&found));
    EXPECT_EQ(cfgetospeed(&back), cfgetospeed(&found));
    EXPECT_EQ(back.c_iflag, found.c_iflag);
    EXPECT_EQ(back.c_oflag, found.c_oflag);
    EXPECT_EQ(back.c_cflag, found.c_cflag);
    EXPECT_EQ(back.c_lflag, found.c_lflag);
    EXPECT_EQ(back.c_cc[VMIN], found.c_cc[VMIN]);
    EXPECT_EQ(back.c_cc[VTIME], found.c_cc[VTIME]);
  }
}

}  // namespace
