// The known word a mistyped one was meant as: "--wirte" was meant as
// "--write". Used to suggest the nearest option or command.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The number of slips that turn `a` into `b`: a character left out, one
// added, one changed, or two neighbours swapped each count one. Letters
// compare without their case.
std::size_t typing_distance(std::string_view a, std::string_view b);

// The word of `known` nearest to `word`, when it is near enough to be a
// slip of the keys: one slip for every three letters of the word (leading
// dashes do not count), at least one and at most two. Empty when none is,
// or when two are equally near.
std::string nearest_word(std::string_view word, std::span<const std::string_view> known);
