#pragma once

#include <cstdint>

#include "data/world_defs.h"

struct artifact_def;
struct ego_item_def;
struct monster_def;
struct object_def;
struct spell_def;

// Reads of the published records that never leave their table: null for
// record 0, for an index at or past the loaded count and while the table is
// not loaded.

// The loaded count of a limits field; 0 while no limits are loaded.
int loaded_count(std::uint16_t limits_def::*field);

const object_def* lookup_kind(int kind);
const artifact_def* lookup_artifact(int index);
const ego_item_def* lookup_ego(int index);
const monster_def* lookup_race(int index);
const spell_def* lookup_spell(int index);
