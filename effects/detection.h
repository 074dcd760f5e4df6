#pragma once

#include <cstdint>

#include "objects/item_record.h"

// The detections: terrain, objects and monsters inside the part of the level
// the map panel shows (clipped to the level), each returning whether it
// found anything and then saying so; the two feeling judges of the object
// detections; and the staircase raised under the player.

bool sense_traps();
bool sense_doors();
bool sense_stairs();
bool sense_water();
bool sense_buried_gold();
bool sense_buried_items();

bool sense_gold_items();
bool sense_items();
bool sense_magic_items();
bool sense_cursed_items();

bool sense_monsters();
bool sense_invisible();
bool sense_evil();
bool sense_undead();
bool sense_natural();
bool sense_demons();

// Grids of the panel whose terrain has a flag of mask1 in its first word or
// of mask2 in its second are revealed (a secret one as what it hides) and
// remembered; with TRAP in mask1 every grid of the panel is also marked
// known-safe, and a newly marked grid counts as found.
bool reveal_terrain_in_panel(std::uint32_t mask1, std::uint32_t mask2);

// Feeling codes, or 0 for none.
int judge_item_magic(const item& object);
int judge_item_curse(const item& object);

// Doors, traps, stairs, buried treasure, floor items and monsters.
bool sense_everything();

// A staircase under the player (up or down by the depth), the grid's items
// wiped; refused where the grid may not be altered.
void raise_staircase_here();
