#pragma once

#include <cstdint>

// Monsters act by energy, like the player.  The turn loop runs a pass
// before the player's turn with his energy + 1 as the minimum (faster
// monsters first) and one after it with 0, then clears the turn marks.

// One pass over the list from the top down; stops as soon as the player
// is leaving the level.
void run_monsters_with_energy(std::uint8_t minimum);
void clear_monster_turn_marks();
// The every-ten-game-turns upkeep of one monster.
void tick_monster_timers(int index, bool regenerate);
// One monster's turn.
void run_monster_turn(int index);
