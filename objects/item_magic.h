#pragma once

#include "objects/item_record.h"

// The class bonuses of a new item: to-hit, to-damage, armour, the fixed
// magic of rings and amulets, the fuel of lights, the charges of staffs and
// wands and the hatching time of eggs.  Power is -2 (awful) .. 2 (great).

// 0..maximum, around maximum x level / 128 (level held to 127).
int roll_magic_bonus(int maximum, int level);

void add_weapon_magic(item& object, int level, int power);
void add_armour_magic(item& object, int level, int power);
void add_jewellery_magic(item& object, int level, int power);
void add_misc_magic(item& object);
// Charges by the kind's level.
void roll_charges(item& object);
