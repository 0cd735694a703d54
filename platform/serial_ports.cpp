// The serial ports of the machine: the tty class of sysfs walked for the
// adapter's driver and USB attributes, /dev/serial/by-id for the stable
// names, and a short exclusive open of each device to see whether it is
// free.
#include "platform/serial_ports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/files.h"
#include "platform/serial.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The first line of a sysfs attribute, without its line end; "" when there
// is none.
std::string attribute(const fs::path &file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The kind of a tty name and its number, or false for a name that is no
// serial port of ours.
bool kind_of(const std::string &name, std::string &kind, long &number) {
  static const struct {
    const char *prefix;
    const char *kind;
  } kinds[] = {{"ttyS", "serial"}, {"ttyUSB", "usb"}, {"ttyACM", "acm"}};
  for (const auto &k : kinds) {
    const std::string p = k.prefix;
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) continue;
    const std::string digits = name.substr(p.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (digits.size() > 6) return false;
    kind = k.kind;
    number = std::stol(digits);
    return true;
  }
  return false;
}

int kind_rank(const std::string &kind) { return kind == "serial" ? 0 : kind == "usb" ? 1 : 2; }

// A built-in port is worth listing only when a UART answers behind it: the
// kernel makes ttyS0..ttyS31 whether or not there is one, with type 0
// (no UART found) for the empty ones.
bool has_uart(const fs::path &tty_dir) {
  const std::string type = attribute(tty_dir / "type");
  return !type.empty() && type != "0";
}

// The driver of the device and the attributes of the USB device above it.
void read_adapter(const fs::path &tty_dir, const fs::path &sys_root, serial_port_info &p) {
  std::error_code ec;
  fs::path device = fs::canonical(tty_dir / "device", ec);
  if (ec) return;
  // The serial core's own port and controller devices (bus serial-base)
  // stand between a built-in UART and the device whose driver drives it.
  while (fs::read_symlink(device / "subsystem", ec).filename() == "serial-base" && !ec)
    device = device.parent_path();
  const fs::path driver = fs::read_symlink(device / "driver", ec);
  if (!ec) p.driver = driver.filename().string();
  // Up from the tty's device to the USB device, the first with an idVendor;
  // never above the sysfs root.
  const fs::path top = fs::canonical(sys_root, ec);
  if (ec) return;
  for (fs::path d = device; d.has_relative_path() && d != top && d != d.parent_path(); d = d.parent_path()) {
    const auto rel = d.lexically_relative(top);
    if (rel.empty() || *rel.begin() == "..") break;
    if (!fs::exists(d / "idVendor", ec)) continue;
    p.vendor_id = attribute(d / "idVendor");
    p.product_id = attribute(d / "idProduct");
    p.manufacturer = attribute(d / "manufacturer");
    p.product = attribute(d / "product");
    p.serial = attribute(d / "serial");
    break;
  }
}

// The links in `by_id` that lead to `device`.
std::vector<std::string> stable_names(const fs::path &by_id, const fs::path &device) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path target = fs::canonical(device, ec);
  if (ec) return out;
  fs::directory_iterator it(by_id, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (fs::canonical(it->path(), e2) == target && !e2) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Free or held: opened and locked as the serial port does it, and let go
// at once.
port_use use_of(const std::string &device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY ? port_use::busy : port_use::unknown;
  port_use use = port_use::free;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    use = errno == EWOULDBLOCK ? port_use::busy : port_use::unknown;
  else
    ::flock(fd, LOCK_UN);
  ::close(fd);
  return use;
}

}  // namespace

std::vector<serial_port_info> list_serial_ports(const environment &env) {
  const fs::path sys = env.sysfs_root();
  const fs::path dev = env.dev_root();
  struct found {
    int rank;
    long number;
    serial_port_info info;
  };
  std::vector<found> ports;
  std::error_code ec;
  fs::directory_iterator it(sys / "class" / "tty", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    serial_port_info p;
    p.name = it->path().filename().string();
    long number = 0;
    if (!kind_of(p.name, p.kind, number)) continue;
    if (p.kind == "serial" && !has_uart(it->path())) continue;
    const fs::path node = dev / p.name;
    p.device = node.string();
    read_adapter(it->path(), sys, p);
    p.stable_names = stable_names(dev / "serial" / "by-id", node);
    p.use = use_of(p.device);
    p.may_open = ::access(p.device.c_str(), R_OK | W_OK) == 0;
    if (!p.may_open && errno != ENOENT) p.group = serial_open_reason(p.device, EACCES).group;
    ports.push_back({kind_rank(p.kind), number, std::move(p)});
  }
  std::sort(ports.begin(), ports.end(), [](const found &a, const found &b) {
    return a.rank != b.rank ? a.rank < b.rank : a.number < b.number;
  });
  std::vector<serial_port_info> out;
  for (auto &f : ports) out.push_back(std::move(f.info));
  return out;
}

bool natural_less(const std::string &a, const std::string &b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Two numbers: the one of more digits (leading zeros aside) is the
      // greater, else the first digit that differs says.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      if (const int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

std::vector<std::string> expand_port_pattern(const std::string &pattern, const environment &env) {
  const std::string dev = env.dev_root();
  std::vector<std::string> out =
      files::expand_pattern(dev != "/dev" && pattern.rfind("/dev/", 0) == 0 ? dev + pattern.substr(4) : pattern);
  std::sort(out.begin(), out.end(), natural_less);
  return out;
}

}  // namespace platform
