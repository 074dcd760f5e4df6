#pragma once

#include <memory>

#include "data/data_file_harness.h"

// The shipped limits, terrain, vault and location files parsed through the
// real parsers and published as the loaders would (terrain_defs, vault_defs,
// dungeon_defs and their pools), for tests that build levels on real data.
// Object kinds, ego items and races are loaded too, for the allocation
// tables that terrain picks draw from.  The destructor frees the tables and
// clears every pointer it published.
struct shipped_world {
    std::unique_ptr<parsed_data_file> limits, terrain, vaults, places, kinds, egos, races;
    limits_def installed = {};

    // False (with a test failure) when a file is missing or fails to parse.
    bool load();
    ~shipped_world();
};
