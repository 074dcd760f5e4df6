#pragma once

#include "objects/item_record.h"

// The pack: carried slots 0..22 kept without holes and in order, slot 23 for
// an item the full pack briefly holds over, and the counts, weight and
// messages that go with adding, taking off, dropping and using up items.

// An item that goes before `existing` in the pack order.
bool goes_before_in_pack(const item& object, const item& existing);

bool can_pack_take_item(const item& object);
// The slot the item went to, or -1 when it does not fit.
int add_to_pack(const item& object);

// The pack slot the taken-off part went to, or -1 (an amount of 0 or less, a
// temporary magic item, which vanishes, or a pack that refuses the part,
// which then falls by the player).
int take_off_item(int slot, int amount);
// An item out of its place that the pack refuses falls by the player, so
// that nothing is lost: the pack slot, or -1 when it fell.
int add_to_pack_or_drop(const item& object);
void drop_near_player(const item& object);

void drop_from_pack(int slot, int amount);
// The item of the overflow slot falls near the player, with the player
// disturbed and told.
void drop_overflow_item();

// Splits `part` (its `number` already the amount) off `stack`: `spread` of
// the stack's items are the lower ones, and the part takes full items first
// or lower ones first.
void split_stack(item& part, item& stack);
void change_pack_count(int slot, int delta);
void remove_empty_pack_slot(int slot);
void report_pack_count(int slot);
void report_pack_charges(int slot);

void change_floor_count(int index, int delta);
void remove_empty_floor_item(int index);
void report_floor_count(int index);
void report_floor_charges(int index);

// The workers of NOTICE_COMBINE and NOTICE_REORDER.
void merge_pack_stacks();
void sort_pack();
