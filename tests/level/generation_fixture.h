#pragma once

#include <cstdint>
#include <string>

// The shipped data the level generator reads (limits, rooms, terrain, object
// kinds, egos, monsters, vaults, locations), loaded once per process with
// caches in a scratch directory, and the arrays and allocation tables built
// from them.
void load_generation_data();

// Sets the player in a location and depth, seeds the generator and builds
// the level.  The game turn is far from the last level's, so the feeling is
// rated.
void generate_seeded_level(std::uint32_t seed, int location, int depth);

// The level as text, one character per grid by terrain class, with the
// player as '@'.
std::string level_as_text();
