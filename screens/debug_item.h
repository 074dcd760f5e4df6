#pragma once

// The debug item editor ("o"): an item is shown with its fields and flag
// bits, and a copy of it is tweaked, rerolled, re-quantified or used as the
// pattern of a statistics run; the item takes the copy only on acceptance.

#include <cstdint>

#include "objects/item_record.h"

// Rolls of a full statistics run.
inline constexpr long DEBUG_STATISTICS_ROLLS = 100001;

void play_with_item();

void show_debug_item(const item& object);
// 32 cells from the column, bit 0 first: "*" for a set bit, "-" for a clear one.
void show_flag_bits(std::uint32_t word, int row, int column);
void tweak_debug_item(item& object);
void reroll_debug_item(item& object);
void roll_item_statistics(const item& object);
// Returns the change of carried weight (0 for an item not carried), which
// the caller applies only when the changes are accepted.
int change_debug_quantity(item& object, bool carried);
