// Key codes: the PC's 16-bit keyboard words. An ordinary key gives its
// character in the low byte; an extended key gives its scan code in the
// high byte and 0 in the low byte. Header only, so that any folder may use
// the constants without linking the window layer.
#pragma once
#include <cstdint>

using key_code = std::uint16_t;

// Ordinary keys.
inline constexpr key_code K_BS = 8;  // Backspace
inline constexpr key_code K_TAB = 9;
inline constexpr key_code K_CTRL_ENTER = 10;  // Ctrl-Enter (Ctrl-J)
inline constexpr key_code K_ENTER = 13;
inline constexpr key_code K_ESC = 27;
inline constexpr key_code K_SPACE = 32;
inline constexpr key_code K_CTRL_BS = 127;  // Ctrl-Backspace

// Cursor block and editing keys.
inline constexpr key_code K_SHIFT_TAB = 0x0F00;
inline constexpr key_code K_HOME = 0x4700;
inline constexpr key_code K_UP = 0x4800;
inline constexpr key_code K_PGUP = 0x4900;
inline constexpr key_code K_LEFT = 0x4B00;
inline constexpr key_code K_RIGHT = 0x4D00;
inline constexpr key_code K_END = 0x4F00;
inline constexpr key_code K_DOWN = 0x5000;
inline constexpr key_code K_PGDN = 0x5100;
inline constexpr key_code K_INS = 0x5200;
inline constexpr key_code K_DEL = 0x5300;
inline constexpr key_code K_CTRL_LEFT = 0x7300;
inline constexpr key_code K_CTRL_RIGHT = 0x7400;
inline constexpr key_code K_CTRL_END = 0x7500;
inline constexpr key_code K_CTRL_PGDN = 0x7600;
inline constexpr key_code K_CTRL_HOME = 0x7700;
inline constexpr key_code K_CTRL_PGUP = 0x8400;

// Function keys.
inline constexpr key_code K_F1 = 0x3B00;
inline constexpr key_code K_F2 = 0x3C00;
inline constexpr key_code K_F3 = 0x3D00;
inline constexpr key_code K_F4 = 0x3E00;
inline constexpr key_code K_F5 = 0x3F00;
inline constexpr key_code K_F6 = 0x4000;
inline constexpr key_code K_F7 = 0x4100;
inline constexpr key_code K_F8 = 0x4200;
inline constexpr key_code K_F9 = 0x4300;
inline constexpr key_code K_F10 = 0x4400;
inline constexpr key_code K_F11 = 0x8500;
inline constexpr key_code K_F12 = 0x8600;

inline constexpr key_code K_ALT_F1 = 0x6800;
inline constexpr key_code K_ALT_F2 = 0x6900;
inline constexpr key_code K_ALT_F3 = 0x6A00;
inline constexpr key_code K_ALT_F4 = 0x6B00;
inline constexpr key_code K_ALT_F5 = 0x6C00;
inline constexpr key_code K_ALT_F6 = 0x6D00;
inline constexpr key_code K_ALT_F7 = 0x6E00;
inline constexpr key_code K_ALT_F8 = 0x6F00;
inline constexpr key_code K_ALT_F9 = 0x7000;
inline constexpr key_code K_ALT_F10 = 0x7100;
inline constexpr key_code K_ALT_F11 = 0x8B00;
inline constexpr key_code K_ALT_F12 = 0x8C00;

// Function key n (1..12), plain or with Alt; 0 outside 1..12.
constexpr key_code f_key(int n) {
  return n >= 1 && n <= 10 ? static_cast<key_code>(K_F1 + (n - 1) * 0x100)
         : n == 11         ? K_F11
         : n == 12         ? K_F12
                           : 0;
}
constexpr key_code alt_f_key(int n) {
  return n >= 1 && n <= 10 ? static_cast<key_code>(K_ALT_F1 + (n - 1) * 0x100)
         : n == 11         ? K_ALT_F11
         : n == 12         ? K_ALT_F12
                           : 0;
}

// Alt with a letter gives the letter key's scan code.
inline constexpr key_code K_ALT_I = 0x1700;
inline constexpr key_code K_ALT_O = 0x1800;
inline constexpr key_code K_ALT_X = 0x2D00;

// Alt with letter c ('A'..'Z' or 'a'..'z'); 0 for any other character.
constexpr key_code alt_key(char c) {
  // Scan codes of the letters A..Z on the PC keyboard.
  constexpr std::uint8_t scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return 0;
  return static_cast<key_code>(scan[c - 'A'] << 8);
}
