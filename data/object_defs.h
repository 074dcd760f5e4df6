#pragma once

#include <cstddef>
#include <cstdint>

#include "data/object_flag_bits.h"

// Records of the files "object", "artifact", "ego_item" and "flavor", laid
// out byte for byte as the caches store them.  Name and text fields are
// offsets into the file's name or text pool; 0 means none.  Fields marked
// "run time" are never set by a parser and start at zero.

inline constexpr int kind_allocation_slots = 4;
inline constexpr int ego_kind_range_slots = 3;

// The six "IGNORE_" bits of flags2 (bits 6 to 11) that every artifact has.
inline constexpr std::uint32_t artifact_ignore_bits = FLAG2_IGNORE_ALL;

// Scroll kinds are titled by sval from a table of this many titles, so a
// scroll's sval must stay below it.
inline constexpr int SCROLL_TITLE_COUNT = 75;
inline constexpr int scroll_tval = 70;

// A flavor whose N line names no kind: assigned to one at random.
inline constexpr std::uint8_t free_flavor_sval = 255;

// One object kind; record 0 is no kind.
struct object_def {
    std::uint32_t name;  // name template
    std::uint32_t text;
    std::uint32_t display_name;
    std::uint8_t tval;
    std::uint8_t sval;
    std::int16_t pval;
    std::int16_t to_h;
    std::int16_t to_d;
    std::int16_t to_a;
    std::int16_t ac;
    std::uint8_t dice_count;
    std::uint8_t dice_sides;
    std::int16_t weight;  // tenths of a pound
    std::int32_t cost;
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::uint8_t alloc_depth[kind_allocation_slots];
    std::uint8_t alloc_rarity[kind_allocation_slots];  // chance 100 / rarity; 0 an empty pair
    std::uint8_t level;
    std::uint8_t extra;  // kept from the file; nothing reads it
    std::uint8_t default_colour;
    std::uint8_t default_symbol;
    std::uint8_t colour;  // run time: the glyph in use
    std::uint8_t symbol;
    std::uint16_t flavor;  // run time
    std::uint8_t reserved1;
    std::uint8_t aware;  // run time
    std::uint8_t tried;  // run time
    std::uint8_t reserved2;
    std::uint16_t inscription;  // run time: interned-string index
    std::uint8_t rune_type;
    std::uint8_t rune_count;
    std::uint8_t guess;  // run time
    std::uint8_t reserved3;
    std::uint16_t uses;  // run time
};
static_assert(sizeof(object_def) == 72);
static_assert(offsetof(object_def, cost) == 28);
static_assert(offsetof(object_def, alloc_depth) == 44);
static_assert(offsetof(object_def, flavor) == 58);
static_assert(offsetof(object_def, inscription) == 64);

struct artifact_def {
    std::uint32_t name;
    std::uint32_t text;  // always 0: the file has no D line
    std::uint32_t display_name;
    std::uint8_t tval;
    std::uint8_t sval;
    std::int16_t pval;
    std::int16_t to_h;
    std::int16_t to_d;
    std::int16_t to_a;
    std::int16_t ac;
    std::uint8_t dice_count;
    std::uint8_t dice_sides;
    std::int16_t weight;
    std::int32_t cost;
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::uint8_t level;
    std::uint8_t rarity;
    std::uint8_t created;  // run time: 0 or 1
    std::uint8_t reserved;
    std::uint16_t activation;  // spell record cast when activated, 0 none
    std::uint16_t recharge_time;
    std::uint16_t recharge_random;
    std::int16_t uses;  // run time
};
static_assert(sizeof(artifact_def) == 56);
static_assert(offsetof(artifact_def, cost) == 28);
static_assert(offsetof(artifact_def, activation) == 48);

struct ego_item_def {
    std::uint32_t name;
    std::uint32_t text;  // always 0: the file has no D line
    std::uint32_t display_name;
    std::uint8_t slot;
    std::uint8_t rating;
    std::uint8_t level;
    std::uint8_t rarity;
    std::uint8_t kind_tval[ego_kind_range_slots];
    std::uint8_t kind_min_sval[ego_kind_range_slots];
    std::uint8_t kind_max_sval[ego_kind_range_slots];
    std::uint8_t power_family;  // 0 none, else a random-power family
    std::uint8_t max_to_h;
    std::uint8_t max_to_d;
    std::uint8_t max_to_a;
    std::uint8_t max_pval;
    std::uint8_t reserved1[2];
    std::int32_t cost;
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::uint32_t obvious1;
    std::uint32_t obvious2;
    std::uint32_t obvious3;
    std::uint16_t inscription;  // run time: interned-string index
    std::uint8_t rune_type;
    std::uint8_t rune_count;
    std::uint8_t seen;  // run time
    std::uint8_t reserved2[3];
};
static_assert(sizeof(ego_item_def) == 68);
static_assert(offsetof(ego_item_def, power_family) == 25);
static_assert(offsetof(ego_item_def, cost) == 32);
static_assert(offsetof(ego_item_def, inscription) == 60);

struct flavor_def {
    std::uint32_t name;  // always 0: flavors have no name
    std::uint32_t text;
    std::uint32_t display_name;  // in the name pool
    std::uint8_t tval;
    std::uint8_t sval;  // free_flavor_sval when not fixed to a kind
    std::uint8_t default_colour;
    std::uint8_t default_symbol;
    std::uint8_t colour;  // run time: the glyph in use
    std::uint8_t symbol;
    std::uint8_t reserved[2];
};
static_assert(sizeof(flavor_def) == 20);

// Published records and pools (null until loaded).
extern object_def* object_defs;
extern char* object_names;
extern char* object_texts;
extern artifact_def* artifact_defs;
extern char* artifact_names;
extern char* artifact_texts;
extern ego_item_def* ego_item_defs;
extern char* ego_item_names;
extern char* ego_item_texts;
extern flavor_def* flavor_defs;
extern char* flavor_names;
extern char* flavor_texts;
