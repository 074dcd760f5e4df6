#pragma once

// Creating monsters: one of a race on a grid, a group of its kind around
// it, an escort of lesser kin, a random one for `monster_generation_depth`
// and a random one far from the player.  Every refusal is a false result
// that leaves the level as it was (the cheat texts, the rating and the "no
// monster" text come before the list can refuse the slot).

// Only blows of at most 3 dice points and no theft.
bool has_only_feeble_blows(int race);

// One monster; `sleep` asks for the race's natural sleep.
bool create_monster(int y, int x, int race, bool sleep);
// A group around the monster already standing on (y, x): at most 18 in
// all; it never raises `level_rating`.
bool create_monster_pack(int y, int x, int race, bool sleep, int size);
// The allocation filter of escorts (`escort_leader_race`'s lesser kin).
bool is_escort_candidate(int race);
void create_escorts(int y, int x, int leader, bool sleep);
bool create_monster_with_company(int y, int x, int race, bool sleep, bool company);
bool create_random_monster(int y, int x, bool sleep, bool company);
// At a random grid farther than `minimum` from the player.
bool create_distant_monster(int minimum, bool sleep);
