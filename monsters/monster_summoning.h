#pragma once

#include <cstdint>

// New monsters next to an existing one or the player: summoned by kind,
// brought back by race, or bred.

extern std::int32_t summon_type;      // the kind being summoned; stays set
extern std::uint8_t summoner_symbol;  // kin of this symbol for kind 33

// The allocation filter of a summon of `summon_type`.
bool matches_summon_kind(int race);

bool summon_monster_type(int y, int x, int level, int kind);
bool summon_race_near(int y, int x, int race, bool sleep);
bool breed_monster(int index);
// An item that holds a monster lets it out: below 0 the floor item -item,
// otherwise the pack slot.  False when none came out (a held egg waits a
// tick longer).
bool bring_item_to_life(int item);
