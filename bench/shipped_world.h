#pragma once

// The benches that build levels read the shipped world files of the built
// library tree, parsed once per process.

// True once limits, rooms, terrain, objects, artifacts, egos, monsters, vaults and
// dungeons are loaded and the game arrays and allocation tables exist.
bool load_shipped_world();

// True once the race and class files are loaded too (the character sheets and
// the class-dependent ticks need them); read once per process.
bool load_shipped_character_files();

// A monotonic clock in seconds (<chrono> cannot be compiled here).
double monotonic_seconds();
