#pragma once

#include <cstdint>

#include "data/object_defs.h"

// Every game's own artifacts, rebuilt from one seed whenever a game starts
// or loads: the table grows to 256 slots, the standard artifacts are copied
// to the top as power targets, and each target is rebuilt on a new base kind
// with abilities drawn by how often the standard artifacts have them, until
// its power is near the standard one's.  All draws come from the quick
// stream seeded with the seed, so one seed and one data set give one table.

// Passes of the whole table before the class quota is given up on, for data
// with too few rebuildable artifacts.
inline constexpr int QUOTA_PASSES_MAX = 1000;

// The whole run.  Each run starts from the table as the data file gave it,
// however often it runs in one process.  Artifact knowledge is the
// caller's: a new game clears it, a savefile lays its own over.
void run_artifact_randomizer(std::uint32_t seed);

// Names every slot, then rebuilds them (the run's step once the working
// tables are ready).
void randomize_artifacts();
// Rebuilds every slot from the first random one (from 1 with
// "adult_rand_artifacts"), pass after pass until the quota holds.
void reroll_all_artifacts();
void reroll_artifact(int slot);
void boost_artifact_by_class(artifact_def& artifact);
// True when slots 16 to 255 hold enough artifacts of every class.
bool check_artifact_class_quota();
