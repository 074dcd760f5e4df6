#pragma once

// A monster's melee blows against the player: the hit roll against his
// armour, the verb of each blow, cuts and stuns from critical blows,
// repelling by protection from evil, and what the race lore counts.

// Methods HIT .. MOAN strike in melee; the rest are skipped.
inline constexpr int LAST_MELEE_METHOD = 23;

// 0 for no critical; 7 and above take the tables' last row.
int rate_monster_crit(int dice, int sides, int damage, int effect);

// The amounts a critical level adds to the player's cut and stun counters.
int cut_for_critical(int level);
int stun_for_critical(int level);

// The effect's power for the hit roll.
int blow_effect_power(int effect);

bool test_monster_blow_hits(int power, int level, int index);

// False for a NEVER_BLOW race (no blows tried), true otherwise.
bool strike_player_with_blows(int index);
