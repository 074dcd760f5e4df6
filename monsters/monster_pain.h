#pragma once

// What the player hears or sees when a monster is hurt and survives, and a
// monster's memory of the player's defences.

// After damage the monster survived; its `hp` already holds what is left.
// A visible monster is described only when the damage took it below 60, 25
// or 10 percent of its maximum.
void report_monster_pain(int index, int damage);

// The health band (60, 25 or 10 percent of max_hp) that the damage took a
// monster from at or above to below, 0 when none; max_hp is held to
// 1..32767 and hp + damage of 0 or less crosses nothing.
int crossed_wound_threshold(int hp, int damage, int max_hp);

// The monster learns the player's defence of that code (14..31); others do
// nothing.
void note_player_defence(int index, int code);
