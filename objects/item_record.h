#pragma once

#include <cstdint>

#include "data/object_flag_bits.h"

struct artifact_def;

// The one record every object of the game is, and the level's list of them.
//
// An item of `item_list` either lies on the floor, chained from its grid's
// `grid_item` through `next_in_pile`, or is carried by a monster (`holder`
// non-zero), chained from that monster's `first_carried` the same way.
// Index 0 of the list is never used, so 0 ends every chain.

// Bits of `ident`.
inline constexpr std::uint8_t IDENT_FELT = 0x01;   // `discount_code` holds a feeling code
inline constexpr std::uint8_t IDENT_FIXED = 0x02;  // store price bargained once
inline constexpr std::uint8_t IDENT_SENSED = 0x04;
inline constexpr std::uint8_t IDENT_KNOWN = 0x08;
inline constexpr std::uint8_t IDENT_SHOWN = 0x10;  // shown as identified without being so
inline constexpr std::uint8_t IDENT_ALL_FLAGS = 0x20;
inline constexpr std::uint8_t IDENT_CURSED = 0x40;
inline constexpr std::uint8_t IDENT_BROKEN = 0x80;

// Kind flags (object flag word 3) this record reads.
inline constexpr std::uint32_t kind_flag3_easy_know = FLAG3_EASY_KNOW;
inline constexpr std::uint32_t kind_flag3_light_curse = FLAG3_LIGHT_CURSE;

inline constexpr int item_flag_words = 3;

struct item {
    std::int16_t kind;  // object_def index; 0 marks a free record
    std::uint8_t y;     // grid of a floor item
    std::uint8_t x;
    std::uint8_t tval;
    std::uint8_t sval;
    std::int16_t pval;
    std::uint8_t discount_code;  // 0..99 a price cut in percent, 100..128 a feeling code
    std::uint8_t number;
    std::int16_t wgt;         // tenths of a pound, one item
    std::uint8_t name1;       // artifact, 0 none
    std::uint8_t name2;       // ego, 0 none
    std::uint8_t power_kind;  // 1..14 a random-power family, 16 and up rune + 16
    std::uint8_t power_value;
    std::int16_t to_h;
    std::int16_t to_d;
    std::int16_t to_a;
    std::int16_t ac;
    std::uint8_t damage_dice;
    std::uint8_t damage_sides;
    std::int16_t timeout;
    std::uint8_t ident;        // IDENT_ bits
    std::uint8_t noticed;      // the player has seen it
    std::int16_t inscription;  // interned-string index, 0 none
    std::uint8_t spread;
    std::int16_t next_in_pile;  // next item of the pile or load, 0 at the end
    std::int16_t holder;        // carrying monster, 0 on the floor
    std::int16_t race;          // monster_def it was made from, 0 none
    std::uint32_t has_flags[item_flag_words];
    std::uint32_t maybe_flags[item_flag_words];
    std::uint32_t lacks_flags[item_flag_words];
    std::int16_t uses;
    std::uint8_t guessed_artifact;
    std::uint8_t guessed_ego;
};

// Slots of `carried_items`: the pack without holes, one overflow slot, the
// equipment and the belt.
inline constexpr int PACK_SLOT_COUNT = 23;
inline constexpr int OVERFLOW_SLOT = 23;
inline constexpr int INVEN_WIELD = 24;
inline constexpr int INVEN_BOW = 25;
inline constexpr int INVEN_LEFT = 26;
inline constexpr int INVEN_RIGHT = 27;
inline constexpr int INVEN_NECK = 28;
inline constexpr int INVEN_LITE = 29;
inline constexpr int INVEN_BODY = 30;
inline constexpr int INVEN_OUTER = 31;
inline constexpr int INVEN_ARM = 32;
inline constexpr int INVEN_HEAD = 33;
inline constexpr int INVEN_HANDS = 34;
inline constexpr int INVEN_FEET = 35;
inline constexpr int INVEN_BELT = 36;  // only with "variant_belt_slot"
inline constexpr int CARRIED_ITEM_COUNT = 37;

// Always present, so nothing allocates it; wiped with the player record.
extern item carried_items[CARRIED_ITEM_COUNT];

// The level's items.  `item_list_capacity` is the entry count the list was
// allocated with (index 0 included); 0 while no list exists.
extern item* item_list;
extern int item_list_capacity;
extern std::int16_t item_list_top;  // one past the highest index handed out; 1 when empty
extern std::int16_t item_count;     // live records

// Allocates an empty list of `size` entries (the "O" limit; indexes are
// 16-bit, so at most 32767); a failed allocation ends the program.  Any list
// already held is freed first.
void allocate_item_list(int size);
void free_item_list();

// Identified, or of an EASY_KNOW kind the player is aware of.
bool item_known(const item& object);

// First kind from 1 upward with this tval and sval, 0 when none.
std::int16_t find_kind(int tval, int sval);

void zero_item(item& object);
void copy_item(item& destination, const item& source);
// A kind outside the table leaves the record zeroed.
void init_item_from_kind(item& object, int kind);
// The artifact's own pval, armour, dice, bonuses and weight over those of
// its base kind.
void copy_artifact_stats(item& object, const artifact_def& artifact);

// A free index of `item_list`, counted as live; 0 when the list is full.
std::int16_t claim_item_slot();

// Takes the item out of its pile or its holder's load.
void unlink_item(int index);
void remove_listed_item(int index);
void remove_items_at(int y, int x);
void move_item_slot(int from, int to);

// Removes at least `count` items (never more than are live), then closes the
// holes; count 0 only closes them.
void squeeze_item_list(int count);

// Empties the list when the level is left.
void clear_item_list();
