#pragma once

// The benches that build levels read the shipped world files of the built
// library tree, parsed once per process.

// True once limits, rooms, terrain, objects, artifacts, egos, monsters, vaults and
// dungeons are loaded and the game arrays and allocation tables exist.
bool load_shipped_world();

// A monotonic clock in seconds (<chrono> cannot be compiled here).
double monotonic_seconds();
