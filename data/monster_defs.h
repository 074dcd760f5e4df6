#pragma once

#include <cstddef>
#include <cstdint>

// The record of the file "monster", laid out byte for byte as the cache
// stores it.  Name and text fields are offsets into the file's name or text
// pool; 0 means none.  Fields marked "run time" are never set by the parser.

inline constexpr int monster_blow_slots = 4;
inline constexpr int monster_symbol_mask_count = 52;  // "A" to "Z", then "a" to "z"

// Body flags that blows add whatever the symbol.
inline constexpr std::uint32_t claw_body_flag = 1u << 30;
inline constexpr std::uint32_t spore_body_flag = 1u << 31;
inline constexpr std::uint32_t shoot_body_flag = 1u << 18;

// flags3 bit 11 ("XXX4X3"), carried by the races drawn as "E", "v" and "g".
inline constexpr std::uint32_t monster_symbol_flag3 = 1u << 11;

// One melee blow; method 0 is no blow and ends the list.
struct monster_blow {
    std::uint8_t method;  // blow method 0 to 51
    std::uint8_t effect;  // effect type 0 to 104
    std::uint8_t dice;
    std::uint8_t sides;
};
static_assert(sizeof(monster_blow) == 4);

// One monster race; record 0 is no race and the last record is reserved.
struct monster_def {
    std::uint32_t name;
    std::uint32_t text;
    std::uint32_t display_name;
    std::uint8_t hit_dice;
    std::uint8_t hit_sides;
    std::uint16_t ac;
    std::uint8_t reserved1[2];
    std::uint16_t sleep;  // alertness: the sleep a new monster starts with
    std::uint8_t vision;
    std::uint8_t speed;  // 110 normal
    std::uint8_t reserved2[2];
    std::int32_t experience;
    std::uint16_t extra;            // kept from the file; nothing reads it
    std::uint8_t innate_frequency;  // percent per turn
    std::uint8_t spell_frequency;   // percent per turn
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::uint32_t spells1;  // monster spells 96 to 127
    std::uint32_t spells2;  // 128 to 159
    std::uint32_t spells3;  // 160 to 191
    std::uint32_t body_flags;
    monster_blow blows[monster_blow_slots];
    std::uint8_t level;
    std::uint8_t rarity;  // 0: never placed at random
    std::uint8_t default_colour;
    std::uint8_t default_symbol;
    std::uint8_t colour;  // run time: the glyph in use
    std::uint8_t symbol;
    std::uint8_t max_alive;  // run time
    std::uint8_t alive;      // run time
};
static_assert(sizeof(monster_def) == 84);
static_assert(offsetof(monster_def, sleep) == 18);
static_assert(offsetof(monster_def, experience) == 24);
static_assert(offsetof(monster_def, flags1) == 32);
static_assert(offsetof(monster_def, blows) == 60);
static_assert(offsetof(monster_def, level) == 76);

// Body-flag word of each letter symbol, "A" to "Z" then "a" to "z".
extern const std::uint32_t monster_symbol_masks[monster_symbol_mask_count];

// Published records and pools (null until loaded).
extern monster_def* monster_defs;
extern char* monster_names;
extern char* monster_texts;
