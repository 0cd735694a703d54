// The serial ports of the machine as sysfs and /dev show them: built-in
// UARTs (ttyS with a real UART behind it), USB adapters (ttyUSB) and USB
// modems of the ACM class (ttyACM), each with its stable names under
// /dev/serial/by-id, what sysfs tells of the adapter, whether another
// program holds it and whether this user may open it.
#pragma once
#include <string>
#include <vector>

#include "platform/environment.h"

namespace platform {

// Whether a port is held: the same exclusive lock the serial port takes
// when it opens a device (flock), or the kernel's exclusive mark.
enum class port_use {
  free,     // could be opened and locked
  busy,     // another program holds it
  unknown,  // it could not be opened to tell (no permission, no device...)
};

struct serial_port_info {
  std::string name;    // ttyUSB0
  std::string device;  // /dev/ttyUSB0
  std::string kind;    // "serial" (built-in UART), "usb" or "acm"
  std::vector<std::string> stable_names;  // /dev/serial/by-id/... naming it, sorted
  // What sysfs tells of the device and, for USB, of the USB device above
  // it; "" where it says nothing.
  std::string driver;        // serial8250, ftdi_sio, cdc_acm...
  std::string vendor_id;     // idVendor: four hexadecimal digits
  std::string product_id;    // idProduct
  std::string manufacturer;  // manufacturer
  std::string product;       // product name
  std::string serial;        // serial number
  port_use use = port_use::unknown;
  bool may_open = false;  // read and write access for this user
  std::string group;      // when not: the group owning the device, to join ("" for root)
};

// The serial ports, ordered by kind (serial, usb, acm) and then by number.
// sysfs is read below /sys and the devices below /dev, or below the
// directories the environment's QUOR_TEST_SYSFS and QUOR_TEST_DEV name:
// those two exist for the tests alone, which build a small fake tree of
// their own.
std::vector<serial_port_info> list_serial_ports(const environment &env);

// Port names in their natural order: runs of digits by their value, so
// that ttyUSB2 comes before ttyUSB10.
bool natural_less(const std::string &a, const std::string &b);

// The devices a port pattern such as '/dev/ttyUSB*' matches, in natural
// order (natural_less); one
// below /dev is looked for below QUOR_TEST_DEV where the tests set it.
std::vector<std::string> expand_port_pattern(const std::string &pattern, const environment &env);

}  // namespace platform
