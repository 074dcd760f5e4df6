#pragma once

#include <cstddef>
#include <cstdint>

// Records of the files "store", "shop_own" and "cost_adj", laid out byte for
// byte as the caches store them.  Name fields are offsets into the file's
// name pool; 0 means none.

inline constexpr int store_stock_slots = 32;
inline constexpr int store_type_count = 8;  // "shop_own" has this many stores' owners

// One shop's name and the table of what it may stock.
struct store_def {
    std::uint32_t name;
    std::uint32_t display_name;
    std::uint8_t reserved1[16];
    std::uint8_t stock_tval[store_stock_slots];
    std::uint8_t stock_sval[store_stock_slots];
    std::uint16_t stock_weight[store_stock_slots];  // relative chance of the entry
    std::uint8_t reserved2[8];
};
static_assert(sizeof(store_def) == 160);
static_assert(offsetof(store_def, stock_weight) == 88);

// One shopkeeper; record store x owners_per_store + owner.
struct shop_own_def {
    std::uint32_t name;
    std::uint32_t text;  // always 0
    std::uint32_t display_name;
    std::uint16_t purse;         // most gold paid for one item
    std::uint8_t max_inflation;  // percent
    std::uint8_t min_inflation;
    std::uint8_t haggle;  // percent
    std::uint8_t insult_limit;
    std::uint8_t race;  // player-race index: the cost_adj row
    std::uint8_t reserved;
};
static_assert(sizeof(shop_own_def) == 20);

// Published records and pools (null until loaded).
extern store_def* store_defs;
extern char* store_names;
extern char* store_texts;
extern shop_own_def* shop_own_defs;
extern char* shop_own_names;
extern char* shop_own_texts;
// Price factor in percent at shopkeeper race r and player race p:
// cost_adj_table[r x player_race_count + p].
extern std::uint8_t* cost_adj_table;
