#pragma once

#include <cstdint>

#include "objects/item_record.h"

// The eight stores of the town whose stock the player last saw (the
// player's `stocked_town`); the home always uses record 7.  Saved with the
// character.
inline constexpr int STORE_COUNT = 8;
inline constexpr int STORE_HOME = 7;
inline constexpr int STORE_STOCK_SIZE = 24;

struct store_record {
    std::uint8_t owner;           // owner number within the store type
    std::int16_t insults;         // suffered so far
    std::int16_t good_buys;       // at most 32767
    std::int16_t bad_buys;        // at most 32767
    std::int32_t reopening_turn;  // game turn before which it stays closed, 0 open
    std::uint8_t stock_count;
    std::int16_t stock_capacity;   // STORE_STOCK_SIZE
    item stock[STORE_STOCK_SIZE];  // without holes, in stock order
};

extern store_record stores[STORE_COUNT];
