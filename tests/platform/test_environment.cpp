// The environment read once into one value, and the port devices it names.
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "tests/support/env_guard.h"

namespace {

// A null value passed to env.set() leaves the variable unset, and com2 must then be an empty
// string. The other fields keep the raw text, so "0x1234" and "25" are still strings here; turning
// the delay into a number is left to esc_delay_ms().
TEST(Environment, EachVariableIsReadIntoItsPartAndAnUnsetOneIsEmpty) {
  env_guard env;
  env.set("QUOR_HOME", "/opt/quor");
  env.set("QUOR_COM1", "/dev/ttyUSB0");
  env.set("QUOR_COM2", nullptr);
  env.set("QUOR_INSTALL_ID", "0x1234");
  env.set("QUOR_LOG", "/var/log/quor.log");
  env.set("ESCDELAY", "25");
  const platform::environment e = platform::environment::of_process();
  EXPECT_EQ(e.home, "/opt/quor");
  EXPECT_EQ(e.com1, "/dev/ttyUSB0");
  EXPECT_EQ(e.com2, "");
  EXPECT_EQ(e.install_id, "0x1234");
  EXPECT_EQ(e.log, "/var/log/quor.log");
  EXPECT_EQ(e.esc_delay, "25");
  // Read once: a later change reaches no value already taken.
  env.set("QUOR_HOME", "/elsewhere");
  EXPECT_EQ(e.home, "/opt/quor");
}

// Starts from a default-constructed value, so the real process environment plays no part. Index 0
// takes com1 and index 1 takes com2, each falling back to its ttyS device while the field is
// empty.
TEST(Environment, PortsNameTtySUnlessAVariableSaysOtherwise) {
  platform::environment e;
  EXPECT_EQ(e.com_device(0), "/dev/ttyS0");
  EXPECT_EQ(e.com_device(1), "/dev/ttyS1");
  e.com1 = "/dev/ttyUSB0";
  e.com2 = "/dev/pts/7";
  EXPECT_EQ(e.com_device(0), "/dev/ttyUSB0");
  EXPECT_EQ(e.com_device(1), "/dev/pts/7");
  e.com1 = "";
  EXPECT_EQ(e.com_device(0), "/dev/ttyS0") << "an empty variable is no device";
  // A configuration with no port selected names none, not COM1.
  for (int none : {2, -1, 3}) EXPECT_EQ(e.com_device(none), "") << none;
}

// The accepted range is 0 to 10000 inclusive: "10000" is kept, while "10001", "-5", "fast" and an
// empty string give 25.
TEST(Environment, EscDelayIsANumberOfMillisecondsOrTwentyFive) {
  const struct {
    const char *value;
    int ms;
  } cases[] = {{"", 25}, {"0", 0}, {"100", 100}, {"10000", 10000}, {"10001", 25}, {"-5", 25}, {"fast", 25}};
  for (const auto &c : cases) {
    platform::environment e;
    e.esc_delay = c.value;
    EXPECT_EQ(e.esc_delay_ms(), c.ms) << c.value;
  }
}

// Empty test roots mean the real /sys and /dev.
TEST(Environment, SerialPortsAreLookedForBelowTheTestRootsWhenGiven) {
  platform::environment e;
  EXPECT_EQ(e.sysfs_root(), "/sys");
  EXPECT_EQ(e.dev_root(), "/dev");
  e.test_sysfs = "/tmp/fake/sys";
  e.test_dev = "/tmp/fake/dev";
  EXPECT_EQ(e.sysfs_root(), "/tmp/fake/sys");
  EXPECT_EQ(e.dev_root(), "/tmp/fake/dev");
}

}  // namespace
