#pragma once

#include "objects/item_record.h"

// What a monster race leaves or may carry: the kinds a race drops by its
// body flags, the race a body part or sealed container is made from, the
// weight of a body by the race's size, and the remains and parts of a kill.

// The kinds the race of `drop_race` can drop (only good ones for DROP_GOOD).
bool kind_in_race_drop(int kind);

// Whether the race can be the source of an item of `part_kind`, the kind
// `choose_part_race` is finding a race for.
extern int part_kind;
bool race_fits_part_kind(int race);

// For remains, parts, containers and figurines: sometimes (always for a
// drop) a race of the player's depth that fits the item's kind becomes its
// `race`.
void choose_part_race(item& object);

// Remains, containers, corpses, skins and eggs: the bodies whose weight
// comes from their race.
bool is_body_tval(int tval);

// Bodies weigh by the race's symbol (remains, containers, corpses, skins and
// eggs); computed wide, at least 1, at most 32767.
void scale_part_weight(item& object, int race);

// Each makes the item from the kind it chooses; false when the race leaves
// nothing of the sort or the kind does not exist.  The caller names the
// race on the item where it wants it.
bool make_race_remains(item& object, int race);
bool make_killing_blow_part(item& object, int race);
bool make_heavy_wound_part(item& object, int race);
bool make_wound_part(item& object, int monster_index);
