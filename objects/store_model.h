#pragma once

#include <cstdint>

#include "objects/item_record.h"
#include "objects/store_record.h"

// The shops of the stocked town: which one is current, what it charges and
// buys, how its stock is kept in order, and how stock and owners change.
//
// A slot's store type comes from its entrance terrain's default symbol
// ("1".."8" give 0..7, anything else a special shop).  Record 7 belongs to
// the home alone: the home uses it from whatever slot it stands in, and a
// slot-7 entrance that is not the home has no record (its door stays
// locked).  Every other shop uses the record of its slot.

inline constexpr int STORE_TYPE_SPECIAL = -1;
inline constexpr int STORE_TYPE_BLACK_MARKET = 6;
inline constexpr int STORE_TYPE_HOME = 7;

inline constexpr int STORE_TURNOVER_MIN = 6;
inline constexpr int STORE_TURNOVER_MAX = 18;
inline constexpr int NEW_OWNER_DISCOUNT = 40;
inline constexpr int STORE_LARGEST_STACK = 99;
inline constexpr int STORE_BARGAIN_COUNT_MAX = 32767;
inline constexpr std::int64_t STORE_PRICE_MAX = 2147483647;

// The store the functions below act on, set by `select_store_slot`.
struct current_store_state {
    int slot = -1;        // 0..7, -1 none
    int terrain = 0;      // the slot's entrance terrain
    int type = STORE_TYPE_SPECIAL;
    store_record* record = nullptr;  // null while none is selected
    int owner = 0;        // shop_own_defs index
    int table = -1;       // store_defs index, -1 without a stock table
};
extern current_store_state current_store;

// Selects a slot of the stocked town; false (and nothing selected) when the
// slot has no entrance or has no record of its own.
bool select_store_slot(int slot);
bool store_slot_usable(int slot);
// The home and the special shops trade for nothing and never bargain.
bool current_store_is_home_like();

// Price of one item with the owner's greed (an inflation in percent); the
// shop buying from the player, or selling to him.  0 for a worthless item
// (never quoted), else 1 .. 2^31 - 1.
std::int32_t quote_store_price(const item& object, int greed, bool store_buying);

bool item_is_blessed(const item& object);
bool store_accepts_item(const item& object);
bool store_has_room(const item& object);
bool store_items_match(const item& a, const item& b);
void merge_store_items(item& a, const item& b);

// The stock index the item went to (a stack it joined or its own place in
// stock order), -1 when it found no room (or, in a shop, is worthless).
int put_item_in_home(const item& object);
int put_item_in_store(const item& object);

void change_stock_count(int index, int delta);
void compact_stock_slot(int index);

void stock_quantity_and_discount(item& object);
void create_store_stock();
void discard_random_stock();

bool price_needs_no_haggle(std::int64_t price);
void record_bargain_result(std::int64_t agreed, std::int64_t final_price);

// These select the slot for their work and then select again what was
// current before, so a store on screen sees its new owner and stock.
void reset_store(int slot);
void turn_over_stock(int slot);
void replace_store_owner(int slot);

// Entering a store in a town other than the stocked one: every shop of the
// player's town but the home is reset and turned over ten times, and the
// town becomes the stocked one.
void restock_new_town();
// A new character's stores: all reset, the shops turned over ten times.
void stock_stores_for_new_character();
