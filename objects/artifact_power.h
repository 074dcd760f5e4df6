#pragma once

#include <cstdint>
#include <vector>

// The yardstick of the random-artifact generator: how dangerous each monster
// race is, how much an artifact's slays and brands multiply its damage over
// that population, and one power number per artifact.  The working tables
// live only while the generator runs (allocate_artifact_rating before,
// free_artifact_rating after).

inline constexpr int ARTIFACT_TABLE_SLOTS = 256;
inline constexpr int SLAY_CACHE_SIZE = 65536;

// A rating of this much or more marks an artifact too strong to rebuild.
inline constexpr int ARTIFACT_POWER_UNBUILDABLE = 20000;

// Artifacts of each class, counted by rate_all_artifacts.
struct artifact_class_counts {
    int missile;   // tval 19
    int melee;     // 21 to 23
    int footwear;  // 30
    int gloves;    // 31
    int headgear;  // 32, 33
    int shield;    // 34
    int cloak;     // 35
    int body;      // 36 to 38
    int other;     // diggers, lights, jewellery and empty slots
    int total;
};

struct artifact_rating_tables {
    // Race powers and the slay sums built on them pass 32 bits (hit points x
    // damage x 7), so they are held in 64 bits.
    std::vector<std::int64_t> race_power;
    std::int64_t total_race_power;
    std::vector<std::int64_t> slay_cache;  // by flags1 >> 16; 0 not computed yet
    std::uint16_t art_base_kind[ARTIFACT_TABLE_SLOTS];
    std::int32_t art_power[ARTIFACT_TABLE_SLOTS];
    std::uint8_t art_kind_level[ARTIFACT_TABLE_SLOTS];
    std::uint8_t art_kind_rarity[ARTIFACT_TABLE_SLOTS];
    std::uint8_t art_rarity[ARTIFACT_TABLE_SLOTS];
    artifact_class_counts counts;
};

extern artifact_rating_tables artifact_rating;

extern const int speed_power[21];
extern const int ability_power[25];

// Zero-filled tables sized by the loaded race count; free releases them.
void allocate_artifact_rating();
void free_artifact_rating();

// Damage a race can deal per game turn with its strongest attack, at least 1.
int estimate_monster_max_damage(int race);

// Fills race_power and total_race_power from the loaded races.
void rate_monster_power();

// The race-power-weighted sum of slay multipliers of the slot's slays and
// brands, cached by those bits.
std::int64_t compute_slay_multiplier(int slot);

// 2, 3 or 4; 0 (with a message) for an sval that is no known bow.
int bow_multiplier_for_sval(int sval);

// The slot's power; an empty slot rates 0.  Looks up and remembers the base
// kind; a slot whose kind is missing ends the program.
int rate_artifact_power(int slot);

// Rates every slot of the table into art_power, records the base kinds'
// levels and rarities and counts the classes.
void rate_all_artifacts();
