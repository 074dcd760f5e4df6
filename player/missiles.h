#pragma once

#include "objects/item_record.h"

// Shooting ammunition from the launcher and throwing any object: the object
// flies along a projection path, may hit the first monster it meets, and
// lands near where it stopped, perhaps broken.

// 'f' and 'v'.  Nothing is spent when the item or the direction prompt is
// cancelled.
void fire_missile();
void throw_missile();

// Percent chance that the object breaks when it lands after a hit (monster
// archers use it too).
int get_breakage_percent(const item& object);
