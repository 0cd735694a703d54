// Free memory from /proc/meminfo, or from the count of free pages.
#include "platform/memory.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

std::uint64_t available_memory() {
  // MemAvailable is the kernel's estimate of what a new program can get
  // without swapping; older kernels lack it, then the free pages count.
  std::string info;
  if (files::read_file("/proc/meminfo", info)) {
    const std::string_view key = "MemAvailable:";
    const auto at = info.find(key);
    if (at != std::string::npos) {
      std::uint64_t kb = 0;
      std::size_t i = at + key.size();
      while (i < info.size() && info[i] == ' ') ++i;
      bool any = false;
      for (; i < info.size() && info[i] >= '0' && info[i] <= '9'; ++i) {
        kb = kb * 10 + static_cast<std::uint64_t>(info[i] - '0');
        any = true;
      }
      if (any) return kb * 1024;
    }
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
  return 0;
}

}  // namespace platform
