// The environment variables the program uses, read once at start-up: main
// takes them in one value and hands each part to what uses it, so nothing
// below reads the process environment on its own and a test can give any
// part a value of its own without touching the environment.
#pragma once

#include <string>

namespace platform {

struct environment {
  std::string home;        // QUOR_HOME: the program directory, when set
  std::string com1;        // QUOR_COM1: the device of COM1, when set
  std::string com2;        // QUOR_COM2: the device of COM2, when set
  std::string install_id;  // QUOR_INSTALL_ID: the station's installation number, as given
  std::string log;         // QUOR_LOG: the service log's file, when set
  std::string state_home;  // XDG_STATE_HOME
  std::string user_home;   // HOME
  std::string term;        // TERM
  std::string esc_delay;   // ESCDELAY: milliseconds a lone Esc waits for a sequence
  std::string test_dev;    // QUOR_TEST_DEV: a stand-in for /dev, for tests
  std::string test_sysfs;  // QUOR_TEST_SYSFS: a stand-in for /sys, for tests

  // The variables of this process, read now. An unset variable is "".
  static environment of_process();

  // The device of COM1 (port 0) or COM2 (port 1): the variable when set,
  // else /dev/ttyS0 or /dev/ttyS1; "" for any other port.
  std::string com_device(int port_index) const;
  // The milliseconds a lone Esc waits for the rest of a key's sequence:
  // ESCDELAY when it is a number 0..10000, else 25.
  int esc_delay_ms() const;
  // Where the serial ports are looked for: /sys and /dev, or the stand-ins
  // QUOR_TEST_SYSFS and QUOR_TEST_DEV name.
  std::string sysfs_root() const { return test_sysfs.empty() ? "/sys" : test_sysfs; }
  std::string dev_root() const { return test_dev.empty() ? "/dev" : test_dev; }
};

}  // namespace platform
