#pragma once

#include "objects/item_record.h"

// Which equipment slot an item goes to, and how a slot is spoken of.

// The letter of a slot: pack slot n is 'a' + n, equipment slot n is
// 'a' + n - 24.
char get_slot_label(int slot);

// The slot 24..35 the item would be worn in, or -1.
int find_equip_slot_for_item(const item& object);

// The caption of an equipment slot ("打撃用", "  首", ...) as the lists show
// it beside the item; a pack slot gives "ザック".
const char* slot_short_name(int slot);

// "打撃用に装備している" and the like for a slot; a pack slot gives
// "ザックに入っている", a negative (floor) slot "地面の上にある".
const char* get_slot_usage_phrase(int slot);
