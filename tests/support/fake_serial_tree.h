// Test scaffolding: a small sysfs and /dev of serial ports in a temporary
// directory, linked the way the kernel links them (class/tty entries
// pointing into devices/, a driver link per device, the USB device's
// attributes some levels above its tty, /dev/serial/by-id links to the
// device nodes), given to the program through QUOR_TEST_SYSFS and
// QUOR_TEST_DEV while the object lives, or as an environment value.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

class fake_serial_tree {
 public:
  // One tty: its name, the device directory below sys/devices, the driver
  // of that device, and for USB the directory of the USB device with its
  // attributes (idVendor, idProduct, manufacturer, product, serial; an
  // empty one is left out, as sysfs leaves it out).
  struct usb_device {
    std::string dir;  // below sys/devices
    std::string vendor, product_id, manufacturer, product, serial;
  };

  fake_serial_tree() {
    // Readable by every user, as sysfs is, for the tests that look as one.
    std::filesystem::permissions(root_.path(), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
    env_.set("QUOR_TEST_SYSFS", sys());
    env_.set("QUOR_TEST_DEV", dev());
    std::filesystem::create_directories(sys() + "/class/tty");
    std::filesystem::create_directories(dev() + "/serial/by-id");
  }

  // The environment that names the tree, for what is handed one.
  platform::environment env() const {
    platform::environment e;
    e.test_sysfs = sys();
    e.test_dev = dev();
    return e;
  }

  std::string sys() const { return root_ / "sys"; }
  std::string dev() const { return root_ / "dev"; }

  // A USB device and its attributes.
  void add_usb(const usb_device &u) {
    const std::string d = sys() + "/devices/" + u.dir;
    std::filesystem::create_directories(d);
    attr(d, "idVendor", u.vendor);
    attr(d, "idProduct", u.product_id);
    attr(d, "manufacturer", u.manufacturer);
    attr(d, "product", u.product);
    attr(d, "serial", u.serial);
  }

  // A tty `name` whose device is sys/devices/`device` driven by `driver`
  // of `bus`; its class entry, and its node in dev/ unless `node` is false.
  // `attrs` are files of the tty's own directory ("type" of a UART).
  void add_tty(const std::string &name, const std::string &device, const std::string &bus,
               const std::string &driver, bool node = true,
               const std::vector<std::pair<std::string, std::string>> &attrs = {}) {
    const std::string d = sys() + "/devices/" + device;
    const std::string tty = d + "/tty/" + name;
    std::filesystem::create_directories(tty);
    for (const auto &[file, value] : attrs) attr(tty, file, value);
    if (!driver.empty()) {
      const std::string drv = sys() + "/bus/" + bus + "/drivers/" + driver;
      std::filesystem::create_directories(drv);
      link(d + "/driver", drv);
      link(d + "/subsystem", sys() + "/bus/" + bus);
    }
    link(tty + "/device", d);
    link(sys() + "/class/tty/" + name, tty);
    if (node) root_.put("dev/" + name, "");
  }

  // A device of the serial core's own bus between a tty and its driver's
  // device (kernels since 6.5 put two of them there for a UART).
  void add_serial_base(const std::string &device) {
    std::filesystem::create_directories(sys() + "/devices/" + device);
    std::filesystem::create_directories(sys() + "/bus/serial-base");
    link(sys() + "/devices/" + device + "/subsystem", sys() + "/bus/serial-base");
  }

  // A stable name /dev/serial/by-id/`name` for dev/`tty`.
  void add_by_id(const std::string &name, const std::string &tty) {
    std::filesystem::create_symlink("../../" + tty, dev() + "/serial/by-id/" + name);
  }

 private:
  static void attr(const std::string &dir, const std::string &file, const std::string &value) {
    if (value.empty()) return;
    std::ofstream(dir + "/" + file) << value << "\n";
  }
  // A relative link at `at` to `target`, as sysfs makes them.
  static void link(const std::string &at, const std::string &target) {
    const auto rel = std::filesystem::relative(target, std::filesystem::path(at).parent_path());
    std::filesystem::create_symlink(rel, at);
  }

  temp_dir root_;
  env_guard env_;
};

// The machine the tests describe: a UART on ttyS0 behind the serial core's
// devices, an empty ttyS1, two USB adapters (the first with a stable name,
// the second with two ports), a USB
// modem whose node is missing, and a virtual console.
inline void build_depot_tree(fake_serial_tree &t) {
  t.add_serial_base("pnp0/00:01/00:01:0");
  t.add_serial_base("pnp0/00:01/00:01:0/00:01:0.0");
  t.add_tty("ttyS0", "pnp0/00:01/00:01:0/00:01:0.0", "", "", true, {{"type", "4"}});
  {
    // The pnp device above the serial core's two has the driver.
    const std::string pnp = t.sys() + "/devices/pnp0/00:01";
    std::filesystem::create_directories(t.sys() + "/bus/pnp/drivers/serial");
    std::filesystem::create_symlink("../../../bus/pnp/drivers/serial", pnp + "/driver");
    std::filesystem::create_symlink("../../../bus/pnp", pnp + "/subsystem");
  }
  t.add_tty("ttyS1", "platform/serial8250/serial8250:0/serial8250:0.1", "platform", "serial8250", true,
            {{"type", "0"}});
  t.add_usb({"pci0000:00/0000:00:14.0/usb1/1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A10K1234"});
  t.add_tty("ttyUSB0", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0", "usb-serial", "ftdi_sio");
  t.add_by_id("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "ttyUSB0");
  t.add_usb({"pci0000:00/0000:00:14.0/usb1/1-3", "067b", "2303", "", "USB-Serial Controller", ""});
  // Two ports of one adapter, numbered so that their names sort otherwise.
  t.add_tty("ttyUSB2", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/ttyUSB2", "usb-serial", "pl2303");
  t.add_tty("ttyUSB10", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.1/ttyUSB10", "usb-serial", "pl2303");
  t.add_usb({"pci0000:00/0000:00:14.0/usb1/1-4", "2341", "0043", "Arduino", "Uno", "7573"});
  t.add_tty("ttyACM0", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0", "usb", "cdc_acm", false);
  t.add_tty("tty1", "virtual/tty", "", "");
}
