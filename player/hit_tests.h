#pragma once

#include "monsters/monster_record.h"
#include "objects/item_record.h"

// Whether an attack with an object lands, how a landed blow turns critical,
// and the best slay or brand of the object against the target's race (which
// also teaches the player about the object and the race).

// The missile test serves firing, throwing and traps, the melee one melee and
// traps; the rule is the same.  Armour is the target's armour class.
bool roll_missile_hit(int chance, int armour, bool visible);
bool roll_melee_hit(int chance, int armour, bool visible);

// Weight in tenths of a pound, plus the object's to-hit bonus; both read the
// player's hit bonus and level, and show the critical's text when one comes.
int apply_missile_critical(int weight, int plus, int damage);
int apply_melee_critical(int weight, int plus, int damage);

// Damage times the best multiplier of the object's slays and brands against
// the monster; learning only while the monster is visible.
int multiply_by_slay(item& object, int damage, const monster& target);
