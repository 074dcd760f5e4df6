#pragma once

#include <cstdint>

#include "objects/item_record.h"

// What an item is worth (gold for one item) and whether two items share a
// stack.

std::int32_t base_value_of_unknown(const item& object);
std::int32_t real_value(const item& object);
std::int32_t get_known_item_value(const item& object);

// The inscription holds "=s" (never matched inside a double-byte character).
bool inscription_forces_stack(const item& object);

bool can_items_stack(const item& a, const item& b);
// b is absorbed into a; the caller frees b.
void merge_item_stacks(item& a, const item& b);

// A weight, timeout or amount computed wide, held to 0..32767 for the
// 16-bit fields.
std::int16_t clamp_to_item_field(long long value);

// Adds delta tenths of a pound to `player.total_weight`, held to 0..32767
// so the carried weight never wraps.
void change_total_weight(long long delta);
