#pragma once

#include <cstddef>
#include <cstdint>

// Records of the files "p_race", "p_class", "p_hist" and "style", laid out
// byte for byte as the caches store them.  Name and text fields are offsets
// into the file's name or text pool; 0 means none.

// Strength, intelligence, wisdom, dexterity, constitution, charisma.
inline constexpr int stat_count = 6;
inline constexpr int skill_count = 8;
inline constexpr int class_title_count = 10;
inline constexpr int class_start_item_slots = 4;
inline constexpr int start_item_count_limit = 99;

struct p_race_def {
    std::uint32_t name;
    std::uint32_t text;  // always 0
    std::uint32_t display_name;
    std::int16_t stat_adjust[stat_count];
    std::int16_t skills[skill_count];
    std::uint8_t hit_die;     // added to the class's
    std::uint8_t exp_factor;  // percent, added to the class's
    std::uint8_t age_base;
    std::uint8_t age_range;
    std::uint8_t male_height_base;
    std::uint8_t male_height_range;
    std::uint8_t male_weight_base;
    std::uint8_t male_weight_range;
    std::uint8_t female_height_base;
    std::uint8_t female_height_range;
    std::uint8_t female_weight_base;
    std::uint8_t female_weight_range;
    std::uint8_t infravision;
    std::uint8_t reserved1[3];
    std::uint32_t allowed_classes;  // bit n: class n may be chosen
    std::uint16_t first_chart;      // history chart the race starts from
    std::uint8_t reserved2[2];
    std::uint32_t flags1;  // object flag words: innate abilities
    std::uint32_t flags2;
    std::uint32_t flags3;
};
static_assert(sizeof(p_race_def) == 76);
static_assert(offsetof(p_race_def, allowed_classes) == 56);

struct class_start_item {
    std::uint8_t tval;
    std::uint8_t sval;
    std::uint8_t min_count;
    std::uint8_t max_count;
};
static_assert(sizeof(class_start_item) == 4);

struct p_class_def {
    std::uint32_t name;
    std::uint32_t titles[class_title_count];  // text-pool offsets, in file order
    std::uint32_t display_name;
    std::int16_t stat_adjust[stat_count];
    std::int16_t skills[skill_count];
    std::int16_t skill_gains[skill_count];  // tenths per character level
    std::uint16_t hit_die;
    std::uint16_t exp_factor;
    std::uint16_t max_blows;
    std::uint16_t min_weight;
    std::uint16_t blow_multiplier;
    std::uint8_t book_tval;
    std::uint8_t reserved1;
    std::uint16_t spell_stat;   // stat index 0 to 5
    std::uint16_t spell_first;  // above 50: casts nothing
    std::uint16_t magic_spare;
    std::uint8_t magic_primary;
    std::uint8_t sense_squared;
    std::uint8_t sense_heavy;
    std::uint8_t reserved2[3];
    std::int32_t sense_base;
    std::uint16_t sense_divisor;
    class_start_item start_items[class_start_item_slots];
    std::uint8_t reserved3[2];
};
static_assert(sizeof(p_class_def) == 140);
static_assert(offsetof(p_class_def, sense_base) == 116);
static_assert(offsetof(p_class_def, start_items) == 122);

// One line of a history chart.
struct p_hist_def {
    std::uint32_t unused_name;  // always 0
    std::uint32_t text;
    std::uint8_t roll;  // taken when 1d100 <= roll
    std::uint8_t chart;
    std::uint8_t next_chart;    // 0 ends the history
    std::uint8_t social_bonus;  // bonus + 50
};
static_assert(sizeof(p_hist_def) == 12);

// A benefit that a class gains from a level on, in some weapon styles.
struct style_def {
    std::uint16_t class_;
    std::uint16_t min_level;
    std::uint32_t styles;  // weapon_style_keywords bits
    std::int16_t benefit;  // style_benefit_keywords index
    std::uint8_t reserved[2];
};
static_assert(sizeof(style_def) == 12);

inline constexpr int weapon_style_count = 32;
inline constexpr int style_benefit_count = 15;

// Published records and pools (null until loaded).
extern p_race_def* p_race_defs;
extern char* p_race_names;
extern char* p_race_texts;
extern p_class_def* p_class_defs;
extern char* p_class_names;
extern char* p_class_texts;
extern p_hist_def* p_hist_defs;
extern char* p_hist_texts;
extern style_def* style_defs;
