// What names this machine and this process to others: the host name a
// station signs its records with, and the process number that keeps names
// made at one moment apart.
#pragma once
#include <string>

namespace platform {

// The machine's host name; "localhost" when it has none.
std::string host_name();

int process_id();

}  // namespace platform
