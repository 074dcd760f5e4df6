#pragma once

#include "objects/item_record.h"

// The magic that works on an item the player chooses (pack, equipment or
// floor): raising its bonuses, branding it with a power, identifying it in
// four strengths, recalling its lore and recharging devices.  Each returns
// false only when the item prompt was refused (or nothing could be chosen).

// Per mille chance that a bonus of 0..15 fails to rise.
extern const int enchant_failure_table[16];

// The testers set as the selector's hook before a prompt.
bool can_enchant_weapon(const item& object);
bool can_brand_weapon(const item& object);
bool can_brand_armour(const item& object);
bool can_brand_ammo(const item& object);
bool can_identify(const item& object);
bool can_identify_bonus(const item& object);
bool can_identify_fully(const item& object);
bool can_learn_lore(const item& object);
bool can_recharge(const item& object);

// Bits of `which`.
inline constexpr int ENCHANT_TO_HIT = 1;
inline constexpr int ENCHANT_TO_DAM = 2;
inline constexpr int ENCHANT_ARMOUR = 4;

// `tries` attempts on each bonus named by `which`; true when any rose.
bool enchant_item_bonus(item& object, int tries, int which);
bool enchant_chosen_item(int to_hit, int to_dam, int armour);
// The caller sets the tester first.  `family` is a power family 1..14;
// anything else does nothing and returns false before any prompt.
bool brand_chosen_item(int family, const char* text);

bool identify_chosen_item();
bool identify_chosen_bonus();
// A tval outside 1..255 does nothing and returns false before any prompt.
bool identify_chosen_tval(int tval);
bool identify_chosen_fully();
bool recall_item_lore();

bool recharge_chosen_item(int power);
