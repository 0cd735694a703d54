// The serial ports found in sysfs and /dev: a fake tree built as the
// kernel links it (which ports count, the adapter's details from levels
// above the tty, the stable names, the order), a port another program
// holds, a port this user may not open, and the real machine.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/serial_ports.h"
#include "tests/support/fake_serial_tree.h"

namespace {

using platform::port_use;
using platform::serial_port_info;

const serial_port_info *find(const std::vector<serial_port_info> &ports, const std::string &name) {
  for (const auto &p : ports)
    if (p.name == name) return &p;
  return nullptr;
}

TEST(serial_ports, TheFakeDepotMachine) {
  fake_serial_tree t;
  build_depot_tree(t);
  const auto ports = platform::list_serial_ports(t.env());
  std::vector<std::string> names;
  for (const auto &p : ports) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyS0", "ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0"}))
      << "built-in, USB, ACM, each by number; no empty UART, no console";

  struct expected {
    const char *name, *kind, *driver, *vendor, *product_id, *manufacturer, *product, *serial;
    std::vector<std::string> stable;
  };
  const std::string by_id = t.dev() + "/serial/by-id/";
  const expected table[] = {
      {"ttyS0", "serial", "serial", "", "", "", "", "", {}},
      {"ttyUSB0", "usb", "ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART", "A10K1234",
       {by_id + "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"}},
      {"ttyUSB2", "usb", "pl2303", "067b", "2303", "", "USB-Serial Controller", "", {}},
      {"ttyUSB10", "usb", "pl2303", "067b", "2303", "", "USB-Serial Controller", "", {}},
      {"ttyACM0", "acm", "cdc_acm", "2341", "0043", "Arduino", "Uno", "7573", {}},
  };
  for (const expected &e : table) {
    SCOPED_TRACE(e.name);
    const serial_port_info *p = find(ports, e.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->device, t.dev() + "/" + e.name);
    EXPECT_EQ(p->kind, e.kind);
    EXPECT_EQ(p->driver, e.driver);
    EXPECT_EQ(p->vendor_id, e.vendor);
    EXPECT_EQ(p->product_id, e.product_id);
    EXPECT_EQ(p->manufacturer, e.manufacturer);
    EXPECT_EQ(p->product, e.product);
    EXPECT_EQ(p->serial, e.serial);
    EXPECT_EQ(p->stable_names, e.stable);
  }
  // Every node there is free and open to root; the modem has none.
  for (const auto &p : ports) {
    SCOPED_TRACE(p.name);
    const bool node = p.name != "ttyACM0";
    EXPECT_EQ(p.use, node ? port_use::free : port_use::unknown);
    if (geteuid() == 0) {
      EXPECT_EQ(p.may_open, node);
    }
    EXPECT_EQ(p.group, "");
  }
}

TEST(serial_ports, APortAnotherProgramHoldsIsBusyAndStaysHeld) {
  fake_serial_tree t;
  build_depot_tree(t);
  const std::string held = t.dev() + "/ttyUSB0";
  const int fd = ::open(held.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto ports = platform::list_serial_ports(t.env());
  EXPECT_EQ(find(ports, "ttyUSB0")->use, port_use::busy);
  EXPECT_EQ(find(ports, "ttyUSB2")->use, port_use::free);
  // The look took nothing away from the holder.
  const int other = ::open(held.c_str(), O_RDWR);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(fd);
  EXPECT_EQ(find(platform::list_serial_ports(t.env()), "ttyUSB0")->use, port_use::free) << "and a free port is let go";
}

TEST(serial_ports, APortTheUserMayNotOpenNamesTheGroupToJoin) {
  // Permission bits count for a user other than root, the owner of the
  // tree: run as root, the test looks as nobody.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the device to a group";
  const group *dialout = getgrnam("dialout");
  if (!dialout) GTEST_SKIP() << "no group dialout on this machine";
  fake_serial_tree t;
  build_depot_tree(t);
  const std::string dev = t.dev() + "/ttyUSB0";
  ASSERT_EQ(::chmod(dev.c_str(), 0660), 0);
  ASSERT_EQ(::chown(dev.c_str(), 0, dialout->gr_gid), 0);
  temp_dir scratch;
  const int rc = run_without_root(scratch, [&] {
    const auto ports = platform::list_serial_ports(t.env());
    const serial_port_info *p = find(ports, "ttyUSB0");
    if (!p) return 10;
    if (p->may_open) return 11;
    if (p->group != "dialout") return 12;
    if (p->use != port_use::unknown) return 13;
    // A node only root may write names no group: root's is not one to join.
    const serial_port_info *s = find(ports, "ttyUSB2");
    if (!s || s->may_open || !s->group.empty()) return 14;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(serial_ports, ThisMachineAsItIs) {
  const auto ports = platform::list_serial_ports(platform::environment{});
  // Whatever the machine has, even nothing: every entry is a device of ours.
  const std::set<std::string> kinds = {"serial", "usb", "acm"};
  for (const auto &p : ports) {
    SCOPED_TRACE(p.device);
    EXPECT_EQ(p.device, "/dev/" + p.name);
    EXPECT_TRUE(kinds.count(p.kind));
    for (const auto &n : p.stable_names) EXPECT_EQ(n.rfind("/dev/serial/by-id/", 0), 0u);
    if (p.kind != "serial") {
      EXPECT_EQ(p.vendor_id.size(), 4u) << "a USB device has its IDs";
    }
  }
}

}  // namespace
