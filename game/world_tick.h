#pragma once

#include "objects/item_record.h"

// The slow clock of the game: every tenth game turn the world moves on
// (day and night, random monsters, healing, food, timers, light, charges,
// sensing, random teleports and recall).  Beside it, the refresh of the
// tracked race's recall and the user's files read when a game starts.

// Does its work only on game turns divisible by 10.
void tick_world();

// Regain `amount` / 65536 of the maximum (plus a small constant), with the
// fraction carried over.
void restore_hit_points(int amount);
void restore_mana(int amount);

// Every wounded monster regains a hundredth of its maximum.
void heal_monsters_over_time();

// The player may sense the quality of carried items and learn about
// abilities of his equipment.
void feel_carried_items();

// A feeling code (101..112) for the item, or 0.
int rate_heavy_feeling(const item& object);
int rate_light_feeling(const item& object);

// Sends the recall window's content again when the tracked race's lore
// changed since it was last sent (or another race is tracked).
void refresh_tracked_lore();

// "user.prf", the character's own preference file and the pick-up rules.
void load_startup_prefs();
