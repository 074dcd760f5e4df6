#pragma once

#include <cstdint>

#include "objects/item_record.h"

// Choosing the item a command acts on: the item filter the command sets,
// slot letters, the floor pile under a grid, the "!" and "@" inscriptions,
// and the selector itself, which offers the pack, the equipment, the floor
// pile and the object a terrain offers.

// The filter: with item_filter_all every item passes; otherwise gold and
// free records never do, and an item passes when its tval matches (0 = any)
// and the hook (none = any) accepts it.
extern std::uint8_t item_filter_all;
extern std::uint8_t item_filter_tval;
extern bool (*item_filter_hook)(const item& object);

bool item_passes_tester(const item& object);
// A carried slot, or the negative of an item_list index.
bool item_index_passes_tester(int slot);

// The slot a lower-case letter names when it holds an item, else -1: pack
// slots 0..23, equipment slots 24..35 (36 with "variant_belt_slot").
int label_to_pack_slot(int key);
int label_to_equip_slot(int key);

// Bits of the mode of collect_floor_items.
inline constexpr int FLOOR_FILTERED = 0x01;  // only items passing the filter
inline constexpr int FLOOR_NOTICED = 0x02;   // only noticed items

// The item_list indexes of the grid's pile in pile order, at most maximum;
// nothing for a grid outside the level.
int collect_floor_items(std::int16_t* out, int maximum, int y, int x, int mode);

// A pile item the terrain offers (IDENT_SHOWN), each with equal chance; -1
// when there is none.
int pick_terrain_item_at(int y, int x);

// "%s%sですか? " with the prefix and the item's full name.
bool confirm_item(const char* prefix, int slot);
// Asks for every "!" of the inscription followed by the command's key or
// "*"; false as soon as the player refuses.
bool check_inscription_confirm(int slot);
// The first carried item inscribed "@" + key, or "@" + the command's key +
// key.
bool find_tagged_item(int* slot, int key);

// Modes of choose_item.
inline constexpr int USE_EQUIP = 0x01;
inline constexpr int USE_INVEN = 0x02;
inline constexpr int USE_FLOOR = 0x04;
inline constexpr int USE_FEAT_OBJECT = 0x08;  // the object of a USE_FEAT terrain
inline constexpr int GET_FEAT_OBJECT = 0x10;  // the object of a GET_FEAT terrain

// The selector: true with the chosen carried slot, or the negative item_list
// index of a floor or terrain item.  The filter is cleared either way.
bool choose_item(int* slot, const char* prompt, const char* error, int mode);
