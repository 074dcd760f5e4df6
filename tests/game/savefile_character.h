#pragma once

#include <cstdint>

// A living character of the savefile world (savefile_world.h) standing in a
// walled room with acting terrain, a monster carrying an item and a pile on
// the floor; the variant options all on or all off.
void build_character(std::uint8_t variants_on);
