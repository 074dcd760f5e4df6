#pragma once

#include <cstddef>
#include <cstdint>

// Records of the files "limits", "vault", "room", "terrain" and "dungeon",
// laid out byte for byte as the caches store them.  Name and text fields are
// offsets into the file's name or text pool; 0 means none.

// The single record of "limits": every capacity the other files and lists use.
struct limits_def {
    std::uint32_t text_pool_size;  // I
    std::uint32_t name_pool_size;  // N
    std::uint16_t room_count;      // D
    std::uint16_t terrain_count;   // F
    std::uint16_t kind_count;      // K
    std::uint16_t artifact_count;  // A
    std::uint16_t ego_count;       // E
    std::uint16_t flavor_count;    // X
    std::uint16_t reserved;
    std::uint16_t race_count;         // R
    std::uint16_t vault_count;        // V
    std::uint16_t player_race_count;  // P; "cost_adj" has its square
    std::uint16_t history_count;      // H
    std::uint16_t dungeon_count;      // T
    std::uint16_t store_count;        // U
    std::uint16_t owners_per_store;   // B; "shop_own" has 8 times this
    std::uint16_t class_count;        // C
    std::uint16_t spell_count;        // S
    std::uint16_t rune_count;         // Y
    std::uint16_t style_count;        // W
    std::uint16_t item_list_size;     // O
    std::uint16_t monster_list_size;  // M
};
static_assert(sizeof(limits_def) == 48);

// Vault types with a size limit; the others are zone maps and fixed maps.
inline constexpr std::uint8_t vault_type_lesser = 7;
inline constexpr std::uint8_t vault_type_greater = 8;

struct vault_def {
    std::uint32_t name;
    std::uint32_t text;  // rows x columns map characters, row after row
    std::uint8_t type;
    std::uint8_t rating;
    std::uint8_t rows;
    std::uint8_t columns;
};
static_assert(sizeof(vault_def) == 12);

// One link of a room description and decoration chain.
struct room_def {
    std::uint32_t name;
    std::uint32_t name2;
    std::uint32_t text;
    std::uint32_t text2;
    std::int32_t text2_slot;     // 0 to 14
    std::uint8_t special_flags;  // room_special_flag_keywords bits
    std::uint8_t chance;         // taken when 1d100 <= chance; 100 is the default link
    std::uint8_t chain;
    std::uint8_t next_chain;  // 0 ends
    std::uint16_t min_depth;
    std::uint16_t place_terrain;
    std::uint16_t place_tval;
    std::uint8_t place_monster_flag;  // monster flag number + 1
    std::uint8_t place_monster_symbol;
    std::uint8_t level_flags;  // room_level_flag_keywords bits
    std::uint8_t reserved[3];
};
static_assert(sizeof(room_def) == 36);

inline constexpr int room_text2_slots = 15;

// What a terrain becomes under one action.
struct terrain_change {
    std::uint8_t action;  // terrain flag number 0 to 95; terrain_free_change when unused
    std::uint8_t reserved;
    std::uint16_t result;
};
static_assert(sizeof(terrain_change) == 4);

inline constexpr std::uint8_t terrain_free_change = 96;
inline constexpr int terrain_change_slots = 8;
inline constexpr std::uint32_t terrain_attr_lite_bit = 1u << 6;  // of flags2
inline constexpr std::uint8_t trap_blow_method = 25;             // "TRAP"

struct terrain_def {
    std::uint32_t name;
    std::uint32_t text;
    std::uint32_t display_name;
    std::uint16_t mimic;
    std::uint16_t edge;
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::uint16_t level;
    std::uint16_t rarity;
    std::uint16_t priority;
    std::uint16_t default_change;
    std::uint8_t trap_method;
    std::uint8_t trap_effect;
    std::uint8_t trap_dice;
    std::uint8_t trap_sides;
    terrain_change changes[terrain_change_slots];
    std::uint16_t item_kind;
    std::uint16_t unseen;
    std::uint8_t spell;  // monster spell 96 to 191, 0 none
    std::uint8_t power;
    std::uint8_t default_colour;
    std::uint8_t default_symbol;
    std::uint8_t colour;  // in use: defaults, then preference files
    std::uint8_t symbol;
    std::uint8_t reserved[2];
};
static_assert(sizeof(terrain_def) == 84);

// One depth band of a location.
struct level_zone {
    std::int16_t first_depth;
    std::int16_t base_terrain;  // 0: a town-type band
    std::int16_t zone_terrain1;
    std::int16_t zone_terrain2;
    std::int16_t guardian;  // monster race, 0 none
    std::int16_t zone_map;  // vault record, 0 none
};
static_assert(sizeof(level_zone) == 12);

inline constexpr int dungeon_zone_slots = 4;
inline constexpr int dungeon_shop_slots = 8;

// One surface location with its town and dungeon.
struct dungeon_def {
    std::uint32_t name;
    std::uint32_t text;
    std::uint32_t display_name;
    std::uint16_t nearby_location;
    std::uint16_t passage_location;
    std::uint8_t resident_symbol;
    std::uint8_t resident_flag;  // monster flag number + 1, 0 none
    std::uint16_t shop_terrains[dungeon_shop_slots];
    level_zone zones[dungeon_zone_slots];
    std::uint8_t reserved[2];
};
static_assert(sizeof(dungeon_def) == 84);
static_assert(offsetof(dungeon_def, zones) == 34);

// Published records and pools (null until loaded).
extern limits_def* limits_record;
extern vault_def* vault_defs;
extern char* vault_names;
extern char* vault_texts;
extern room_def* room_defs;
extern char* room_names;
extern char* room_texts;
extern terrain_def* terrain_defs;
extern char* terrain_names;
extern char* terrain_texts;
extern dungeon_def* dungeon_defs;
extern char* dungeon_names;
extern char* dungeon_texts;
