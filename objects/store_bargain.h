#pragma once

#include <cstdint>

#include "objects/item_record.h"

// Bargaining with the owner of the current store: reading the player's
// offers, counting insults, the two haggles and the owner's phrases.  Every
// price here is a whole-stack price held to 0..PRICE_CAP.

inline constexpr std::int64_t PRICE_CAP = 2147483647;

// Bargaining state while a store is open: the last increment the player
// typed and whether increments are taken yet (after the owner's first
// counter-offer of a bargain).
extern std::int32_t last_increment;
extern bool increments_allowed;

// The value held to 0..PRICE_CAP.
std::int32_t cap_price(std::int64_t value);

// Reads one offer into `offer`; false when the player escaped.  An empty
// answer takes the final price when at_final.
bool read_offer(const char* prompt, std::int32_t* offer, std::int32_t final_price, bool at_final);
// Reads offers until one lies on the right side of last_offer (direction 1
// when buying, -1 when selling); false when the bargain was abandoned.
bool take_offer(const char* prompt, std::int32_t* offer, std::int32_t last_offer, int direction,
                std::int32_t asked_price, bool at_final);

// True when the owner threw the player out (the store is closed then).
bool add_insult();
bool complain_on_offer();
void forgive_insult();

// True when the bargain was abandoned; otherwise `price` holds the agreed
// price of the whole stack.  A price fixed at the owner's final price marks
// the item IDENT_FIXED.
bool haggle_to_buy(item& object, std::int32_t* price);
bool haggle_to_sell(item& object, std::int32_t* price);

// The owner's phrases.
void say_deal_accepted();
void say_counter_ask(std::int32_t price, int final_hits);
void say_counter_bid(std::int32_t price, int final_hits);
void say_kicked_out();
void say_reconsider();
void say_misheard();
void react_to_sale(std::int32_t price, std::int64_t value, std::int64_t guess);
