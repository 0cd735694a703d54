// The hot-key table of the main menu and its lookups.
#include "screen/hot_keys.h"

// Maps keys to menu places by linear search. Entries read key, item, menu, so K_F5 means item 0 of
// menu 2; the array size must match the entries.
const std::array<hot_key, 22> hot_keys = {{
    {K_F2, 1, 0},     {K_F3, 0, 0},      {K_ALT_X, 5, 0},    {K_ALT_F1, 1, 1},   {K_ALT_F2, 2, 1},
    {K_ALT_F3, 3, 1}, {K_ALT_F4, 4, 1},  {K_ALT_F5, 5, 1},   {K_ALT_F6, 6, 1},   {K_ALT_F7, 7, 1},
    {K_ALT_F8, 8, 1}, {K_ALT_F9, 9, 1},  {K_ALT_F10, 10, 1}, {K_ALT_F11, 11, 1}, {K_ALT_F12, 12, 1},
    {K_F5, 0, 2},     {K_F6, 1, 2},      {K_F7, 2, 2},       {K_F8, 3, 2},       {K_ALT_O, 0, 3},
    {K_F9, 1, 3},     {K_ALT_I, 100, 1},
}};

// The first match wins, so a duplicate key added later would be ignored.
int hot_lookup(key_code key, int &item, int &menu) {
  for (const hot_key &h : hot_keys) {
    if (h.key == key) {
      item = h.item;
      menu = h.menu;
      return 1;
    }
  }
  return 0;
}

int is_hot_key(key_code key) {
  for (const hot_key &h : hot_keys)
    if (h.key == key) return 1;
  return 0;
}
