// Free memory as the system reports it: the about box's "available memory".
#pragma once
#include <cstdint>

namespace platform {

// Bytes a new program could get without swapping (MemAvailable), else the
// free pages; 0 when neither can be found out.
std::uint64_t available_memory();

}  // namespace platform
