#pragma once

#include <cstdint>

// Choosing monster races from the race allocation table: for a level, for
// a polymorphed monster, and under a filter installed by the caller (room
// builders, escorts, summoning, the residents of a location).

// Accepts or refuses a race for allocation; null accepts every race.
extern bool (*race_filter_hook)(int race);
// The leader while its escorts are chosen.
extern std::int32_t escort_leader_race;

// Recomputes every row's filtered chance from `race_filter_hook`.
void apply_race_filter();
// Installs a hook (null removes it) and applies it.
void set_race_filter(bool (*hook)(int race));

// A race for the level, 0 when none can be picked.
int pick_race_for_level(int level);
// The new race of a polymorphed monster; the old one when nothing fits.
int pick_polymorph_race(int race);

// The current location's resident rule (its symbol or race flag).
bool race_allowed_in_dungeon(int race);
