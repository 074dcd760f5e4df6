#pragma once

#include <cstdint>

// Whether a monster uses a ranged power on its turn, which one and where.
// Monster spells are numbered 96 to 191: number n is bit (n - 96) mod 32 of
// the race's spells1 (96..127, the innate powers), spells2 (128..159) or
// spells3 (160..191).

inline constexpr int MONSTER_SPELL_FIRST = 96;
inline constexpr int MONSTER_SPELL_LAST = 191;
inline constexpr int MONSTER_SPELL_AURA = 103;
// Spells are tried only within this distance of the player.
inline constexpr int MONSTER_SPELL_RANGE = 18;

// True when the monster spent its turn on a power (a failed one too); false
// when it did not try and goes on to move.
bool try_monster_spellcast(int index);

// A spell number drawn from the three words (after the smart monster's
// choice of group), or 0.  A hidden monster comes out of hiding first.
int pick_monster_spell(int index, std::uint32_t word1, std::uint32_t word2, std::uint32_t word3);

// True when roll falls below percent; otherwise the roll is rescaled so
// that the next test with it is an independent chance.
bool take_chance_slice(int& roll, int percent);

// Some grid within distance 2 of (y, x), in its sight, where a summoned
// monster could stand.
bool has_room_to_summon(int y, int x);

// A bolt from the first grid reaches the second.
bool has_clear_bolt_path(int y1, int x1, int y2, int x2);
