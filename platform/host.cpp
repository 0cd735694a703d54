// The host name and the process number.
#include "platform/host.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string host_name() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

int process_id() { return static_cast<int>(getpid()); }

}  // namespace platform
