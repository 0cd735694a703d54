// The word the program writes to radio address 600: it identifies the
// programming installation and comes from QUOR_INSTALL_ID.
#pragma once
#include <cstdint>
#include <string>

// Used when QUOR_INSTALL_ID is not set (or not valid).
inline constexpr std::uint16_t default_install_id = 0;

// Reads `text` as 0..65535, decimal or 0x-hex, surrounding blanks allowed.
// False (and `out` untouched) for anything else.
bool parse_install_id(const std::string &text, std::uint16_t &out);
