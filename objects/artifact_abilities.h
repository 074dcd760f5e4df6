#pragma once

#include <cstdint>

#include "data/object_defs.h"

// The abilities the random-artifact generator hands out: what each does to
// an artifact, which classes may draw it, and how often the standard
// artifacts show it.  Every draw comes from the stream the generator has
// seeded, in a fixed order, so one seed gives the same artifacts.

inline constexpr int ARTIFACT_ABILITY_COUNT = 78;
// What pick_weighted_ability gives when no ability has any weight.
inline constexpr int NO_ARTIFACT_ABILITY = ARTIFACT_ABILITY_COUNT;

// Abilities the survey and the class boost name by number.
inline constexpr int ABILITY_SHOTS = 0;
inline constexpr int ABILITY_MIGHT = 1;
inline constexpr int ABILITY_WEAPON_TO_H = 2;
inline constexpr int ABILITY_WEAPON_TO_D = 3;
inline constexpr int ABILITY_OTHER_TO_H = 4;
inline constexpr int ABILITY_OTHER_TO_D = 5;
inline constexpr int ABILITY_FIRST_HIGH_RESIST = 55;  // to 66, in the order of the flag bits
inline constexpr int ABILITY_MORE_DICE = 69;
inline constexpr int ABILITY_SHOTS_3 = 70;
inline constexpr int ABILITY_MIGHT_3 = 71;
inline constexpr int ABILITY_GREAT_SPEED = 72;
inline constexpr int ABILITY_WEAPON_AGGRAVATE = 73;
inline constexpr int ABILITY_OTHER_AGGRAVATE = 74;

inline constexpr int HIGH_RESIST_COUNT = 12;

// Which artifacts may draw an ability, by tval.
enum class ability_group : std::uint8_t {
    missile,     // 19
    weapon,      // 19 to 23
    non_weapon,  // every other tval
    melee,       // 20 to 23
    armour,      // 30 to 38
    footwear,    // 30
    gloves,      // 31
    headgear,    // 32, 33
    shield,      // 34
    cloak,       // 35
    body,        // 36 to 38
    all,
    none,        // only the class boost gives these
};

ability_group group_of_ability(int ability);
bool group_includes_tval(ability_group group, int tval);

// Learned from the standard artifacts for one run (signed 16-bit values),
// and their running sums over the abilities the artifact being built may
// draw.
extern std::int16_t ability_frequency[ARTIFACT_ABILITY_COUNT];
extern int ability_weights[ARTIFACT_ABILITY_COUNT];

// Fills ability_weights for the artifact's class.
void weigh_abilities_for_kind(const artifact_def& artifact);
// An ability by the weights; NO_ARTIFACT_ABILITY when their sum is not positive.
int pick_weighted_ability();
// Adds one weighted ability, drops what it made redundant and blesses a
// pole or blade that gained wisdom.
void grant_weighted_ability(artifact_def& artifact);
// Calls the adder of the ability's effect; the class-boost abilities and
// NO_ARTIFACT_ABILITY add nothing here.
void apply_ability(artifact_def& artifact, int ability);

void bump_artifact_pval(artifact_def& artifact);
void drop_redundant_artifact_flags(artifact_def& artifact);
void lay_curses_on_artifact(artifact_def& artifact);

// The adders named on their own; each flag is added only when absent,
// stats and pval abilities bump the pval.
void grant_str(artifact_def& artifact);
void grant_int(artifact_def& artifact);
void grant_wis(artifact_def& artifact);
void grant_dex(artifact_def& artifact);
void grant_con(artifact_def& artifact);
void grant_chr(artifact_def& artifact);
void grant_random_stat(artifact_def& artifact);
void grant_random_sustain(artifact_def& artifact);
void grant_speed(artifact_def& artifact);
void grant_random_low_resist(artifact_def& artifact);
void grant_all_low_resists(artifact_def& artifact);
void grant_random_high_resist(artifact_def& artifact);
void grant_random_slay(artifact_def& artifact);
void grant_slay_telepathy(artifact_def& artifact);
void grant_random_telepathy(artifact_def& artifact);
void grant_random_immunity(artifact_def& artifact);
void grant_extra_dice(artifact_def& artifact);
void grant_to_hit(artifact_def& artifact);
void grant_to_damage(artifact_def& artifact);
void grant_armour_bonus(artifact_def& artifact);
void grant_lighter_weight(artifact_def& artifact);
