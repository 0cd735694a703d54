// Character conversions for the radio: dialling digits to their codes and
// back, and code page 437 to the radio's character set and back.
#pragma once
#include <cstdint>

// '0'..'9' -> 0..9, '#' -> 10, '*' -> 11, '_' -> 12, anything else -> 0.
std::uint8_t dial_to_val(char c);
// 0..9 -> '0'..'9', 10 -> '#', 11 -> '*', 12 -> '_', anything else -> ' '.
char val_to_dial(int v);

// Digits become the values 0..9, '#', '*', '_' 10..12; letters and the blank
// stay; the national letters go to 0x5B (Å), 0x5C (Ä), 0x5D (Ö) in either
// case; anything else becomes 0.
std::uint8_t pc_to_radio(std::uint8_t c);
// The reverse for the codes the radio gives back: 0..12, capital letters,
// 0x5B..0x5D; anything else (blank and lower-case letters too) is a blank.
std::uint8_t radio_to_pc(std::uint8_t c);
