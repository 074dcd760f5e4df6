#pragma once

// Every loss of a monster's hit points goes through damage_monster: it wakes
// the monster, may knock off body parts, and either kills it (message,
// experience, drops, lore, removal) or may frighten it.  resolve_monster_kill
// turns a death into what lands on the floor and settles quests.

// True when the monster died (it is removed by then).  `afraid` (may be
// null) tells whether it is now afraid; `note` (may be null) replaces the
// death text after the monster's name.  A free slot is left alone: false.
bool damage_monster(int index, int damage, bool* afraid, const char* note);

// Drops and quest handling for a monster about to be removed; the caller
// removes it.
void resolve_monster_kill(int index);

// The mushroom kind a race forces on its drops (0 none, -1 any mushroom),
// and the coin metal it forces (0 none).
int get_mushroom_drop_kind(int race);
int get_coin_drop_kind(int race);

// Where the staircase of a finished quest goes: the monster's grid, else a
// short walk through grids it can see, else the nearest grid that may be
// altered.  False when the level has none.
inline constexpr int QUEST_STAIR_WALK_STEPS = 100;
bool find_quest_stair_grid(int* y, int* x);
