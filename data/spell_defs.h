#pragma once

#include <cstddef>
#include <cstdint>

// Records of the files "spell" and "rune", laid out byte for byte as the
// caches store them.  Name and text fields are offsets into the file's name
// or text pool; 0 means none.

inline constexpr int spell_carrier_slots = 10;
inline constexpr int spell_caster_slots = 5;
inline constexpr int spell_blow_slots = 4;
inline constexpr int rune_power_slots = 4;

// One blow of a spell or rune; method 0 is no blow.
struct spell_blow {
    std::uint8_t method;  // blow method 0 to 51
    std::uint8_t effect;  // effect type 0 to 104
    std::uint8_t dice;
    std::uint8_t sides;
    std::uint16_t bonus;
};
static_assert(sizeof(spell_blow) == 6);

// An item that holds the spell; tval 0 is an empty entry.
struct spell_carrier {
    std::uint8_t tval;
    std::uint8_t sval;
    std::uint8_t place;  // the spell's place in the item's list
};
static_assert(sizeof(spell_carrier) == 3);

// A class that can cast the spell; class 0 is an empty entry.
struct spell_caster {
    std::uint8_t class_;  // p_class_def index (the plain word is reserved)
    std::uint8_t level;
    std::uint16_t mana;
    std::uint8_t failure;  // percent
    std::uint8_t fifth;    // stored for the casting code
};
static_assert(sizeof(spell_caster) == 6);

struct spell_def {
    std::uint32_t name;
    std::uint32_t text;  // message shown when the spell takes effect
    std::uint32_t display_name;
    std::uint32_t flags1;
    std::uint32_t flags2;
    std::uint32_t flags3;
    std::int16_t action;  // spell_parameter_keywords index, 0 none
    std::uint16_t action_value;
    std::uint8_t duration_dice;
    std::uint8_t duration_sides;
    std::uint16_t duration_bonus;
    spell_carrier carriers[spell_carrier_slots];
    spell_caster casters[spell_caster_slots];
    spell_blow blows[spell_blow_slots];
};
static_assert(sizeof(spell_def) == 116);
static_assert(offsetof(spell_def, action) == 24);
static_assert(offsetof(spell_def, carriers) == 32);
static_assert(offsetof(spell_def, casters) == 62);
static_assert(offsetof(spell_def, blows) == 92);

struct rune_def {
    std::uint32_t name;
    std::uint32_t text;
    std::uint32_t display_name;
    std::uint8_t power_counts[rune_power_slots];  // rune count a power starts at; 0 empty
    std::uint8_t power_flags[rune_power_slots];   // object flag number 0 to 95
    spell_blow blows[spell_blow_slots];
};
static_assert(sizeof(rune_def) == 44);
static_assert(offsetof(rune_def, blows) == 20);

// Published records and pools (null until loaded).
extern spell_def* spell_defs;
extern char* spell_names;
extern char* spell_texts;
extern rune_def* rune_defs;
extern char* rune_names;
extern char* rune_texts;
