// The main menu's hot keys: each key leads straight to one item of one
// pull-down menu.
#pragma once
#include <array>
#include <cstdint>

#include "screen/key_codes.h"

struct hot_key {
  std::uint16_t key;
  std::uint16_t item;  // item of the pull-down menu, from 0
  std::uint16_t menu;  // menu of the bar, from 0
};

// Item 100 of menu 1 is the about box.
extern const std::array<hot_key, 22> hot_keys;

// When `key` is a hot key, sets `item` and `menu` from its entry and
// returns 1; otherwise leaves both unchanged and returns 0.
int hot_lookup(key_code key, int &item, int &menu);
// 1 when `key` is a hot key, else 0.
int is_hot_key(key_code key);
