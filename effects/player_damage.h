#pragma once

#include "objects/item_record.h"

// Every loss of the player's hit points, and the element harms that lead to
// it: immunity, resistance and the temporary resistances first, then the
// damage, then the ruin of carried items.

// Lowers the hit points; below 0 the character dies of `killer` (null is
// taken as empty).  Nothing once dead; while invulnerable, damage below 9000
// is ignored.  Crossing below the "low_hp_warning" line rings the bell.
void damage_player(int damage, const char* killer);

// The element harms; with may_ruin the pack's items of the element's
// classes may be destroyed too (never with the immunity).
void hurt_player_acid(int damage, const char* killer, bool may_ruin);
void hurt_player_elec(int damage, const char* killer, bool may_ruin);
void hurt_player_fire(int damage, const char* killer, bool may_ruin);
void hurt_player_cold(int damage, const char* killer, bool may_ruin);
void hurt_player_water(int damage, const char* killer, bool may_ruin);

// The item classes each element can ruin.
bool acid_can_ruin_item(const item& object);
bool elec_can_ruin_item(const item& object);
bool fire_can_ruin_item(const item& object);
bool cold_can_ruin_item(const item& object);
bool water_can_ruin_item(const item& object);

// The same, except that an item with the element's IGNORE_ flag is spared
// and learns that it has it.
bool test_acid_ruin(item& object);
bool test_elec_ruin(item& object);
bool test_fire_ruin(item& object);
bool test_cold_ruin(item& object);
bool test_water_ruin(item& object);

// Each unit of every non-artifact pack item that passes the test is
// destroyed with `percent` chance; the number destroyed.
int ruin_pack_items(bool (*test)(item&), int percent);

// One random worn armour piece loses a point of armour (unless it ignores
// acid); false when the chosen slot holds nothing with armour to lose.
bool corrode_worn_armour();
// One random worn weapon or armour piece loses its bonuses (an artifact
// may resist); false when the chosen slot has no bonus above 0.
bool disenchant_worn_item();
