// Reads the program's environment variables into one value, once.
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

namespace {

std::string variable(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

environment environment::of_process() {
  environment e;
  e.home = variable("QUOR_HOME");
  e.com1 = variable("QUOR_COM1");
  e.com2 = variable("QUOR_COM2");
  e.install_id = variable("QUOR_INSTALL_ID");
  e.log = variable("QUOR_LOG");
  e.state_home = variable("XDG_STATE_HOME");
  e.user_home = variable("HOME");
  e.term = variable("TERM");
  e.esc_delay = variable("ESCDELAY");
  e.test_dev = variable("QUOR_TEST_DEV");
  e.test_sysfs = variable("QUOR_TEST_SYSFS");
  return e;
}

int environment::esc_delay_ms() const {
  const char *d = esc_delay.c_str();
  char *end = nullptr;
  const long v = std::strtol(d, &end, 10);
  return end != d && v >= 0 && v <= 10000 ? static_cast<int>(v) : 25;
}

std::string environment::com_device(int port_index) const {
  if (port_index == 0) return com1.empty() ? "/dev/ttyS0" : com1;
  if (port_index == 1) return com2.empty() ? "/dev/ttyS1" : com2;
  return "";
}

}  // namespace platform
