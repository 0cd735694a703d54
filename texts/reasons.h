// The words of the language file for why a serial port or a print
// destination cannot be used; the device, group and file names go into the
// texts as parameters.
#pragma once
#include <string>

#include "platform/printer.h"
#include "platform/serial.h"

// "" when there is nothing to tell (fault none).
std::string port_reason_text(const platform::port_reason &r);
std::string print_reason_text(const platform::print_reason &r);
