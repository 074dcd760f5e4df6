/*
 * Decides whether a missile or melee attack lands and how hard it strikes. Both hit tests share
 * one rule, and the two critical functions use their own factors and grade tables but end in the
 * same grade lookup. The slay step walks two rule tables, keeps the single best multiplier and,
 * while the monster is seen, teaches the player about the object and the race. Hit bonus and level
 * are read from the player record, and each function hands its result back to the caller.
 */
#include "player/hit_tests.h"

#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

bool roll_hit(int chance, int armour, bool visible)
{
    // One draw gives both the sure hit and the sure miss.
    int k = static_cast<int>(random_below(100));
    // Draws 0 to 4 hit and 5 to 9 miss whatever the chance and armour, so 5 in 100 go each way
    // before the real test.
    if (k < 10) return k < 5;
    if (!visible) chance /= 2;
    // A chance of zero or less must stop here, because the cast to unsigned below would turn a
    // negative one into a huge range. With chance 100 and armour 40 the second draw must reach 30,
    // so 70 in 100 pass.
    if (chance <= 0) return false;
    return static_cast<int>(random_below(static_cast<std::uint32_t>(chance))) >= armour * 3 / 4;
}

struct critical_grade {
    int below;  // the roll k must be under this; 0 for the last grade
    const char* text;
    int times_two;  // damage * times_two / 2 + add
    int add;
};

constexpr critical_grade missile_grades[] = {
    {500, "手ごたえがあった！", 4, 5},
    {1000, "かなりの手ごたえがあった！", 5, 10},
    {0, "会心の一撃だ！", 6, 15},
};

constexpr critical_grade melee_grades[] = {
    {400, "手ごたえがあった！", 4, 5},
    {700, "かなりの手ごたえがあった！", 5, 10},
    {900, "会心の一撃だ！", 6, 15},
    {1300, "最高の会心の一撃だ！", 7, 20},
    {0, "比類なき最高の会心の一撃だ！", 8, 25},
};

template <int N>
int apply_grade(const critical_grade (&grades)[N], int k, int damage)
{
    for (const critical_grade& grade : grades) {
        // Grades are tried from the lowest bound up: the first one that k falls under wins, and
        // the last, with bound 0, takes the rest. A missile k of 600 with damage 20 gives 20 * 5 /
        // 2 + 10 = 60.
        if (grade.below != 0 && k >= grade.below) continue;
        show_message(grade.text);
        return damage * grade.times_two / 2 + grade.add;
    }
    return damage;
}

bool chance_in_hundred(int chance)
{
    return static_cast<int>(random_below(100)) < chance;
}

// The only kinds of object that carry slays: missiles, weapons and diggers,
// gloves and staves.
bool can_slay(int tval)
{
    return (tval >= 16 && tval <= 18) || (tval >= 20 && tval <= 23) || tval == 31 || tval == 55;
}

void learn_has(item& object, std::uint32_t bit)
{
    const std::uint32_t flags[item_flag_words] = {bit, 0, 0};
    learn_item_has_flags(object, flags);
}

void learn_lacks(item& object, std::uint32_t bit)
{
    const std::uint32_t flags[item_flag_words] = {bit, 0, 0};
    learn_item_lacks_flags(object, flags);
}

struct slay_rule {
    std::uint32_t flag;       // object flag word 1
    std::uint32_t race_bits;  // race flag word 3
    int multiplier;
    std::uint32_t lesser;  // a KILL_ also teaches this when the damage is small
};

constexpr slay_rule slay_rules[] = {
    {FLAG1_SLAY_NATURAL, RF3_ANIMAL | RF3_PLANT | RF3_INSECT, 2, 0},
    {FLAG1_SLAY_EVIL, RF3_EVIL, 2, 0},
    {FLAG1_SLAY_UNDEAD, RF3_UNDEAD, 3, 0},
    {FLAG1_SLAY_DEMON, RF3_DEMON, 3, 0},
    {FLAG1_SLAY_ORC, RF3_ORC, 3, 0},
    {FLAG1_SLAY_TROLL, RF3_TROLL, 3, 0},
    {FLAG1_SLAY_GIANT, RF3_GIANT, 3, 0},
    {FLAG1_SLAY_DRAGON, RF3_DRAGON, 3, 0},
    {FLAG1_KILL_DRAGON, RF3_DRAGON, 5, FLAG1_SLAY_DRAGON},
    {FLAG1_KILL_DEMON, RF3_DEMON, 5, FLAG1_SLAY_DEMON},
    {FLAG1_KILL_UNDEAD, RF3_UNDEAD, 5, FLAG1_SLAY_UNDEAD},
};

struct brand_rule {
    std::uint32_t flag;
    std::uint32_t immunity;
    int in_water;  // multiplier on WATER terrain
    int elsewhere;
};

// Acid first: it has the extra case of RES_NEXU.
constexpr brand_rule brand_rules[] = {
    {FLAG1_BRAND_ACID, RF3_IM_ACID, 2, 3},
    {FLAG1_BRAND_ELEC, RF3_IM_ELEC, 4, 3},
    {FLAG1_BRAND_FIRE, RF3_IM_FIRE, 2, 3},
    {FLAG1_BRAND_COLD, RF3_IM_COLD, 4, 3},
    {FLAG1_BRAND_POIS, RF3_IM_POIS, 3, 3},
};

}  // namespace

bool roll_missile_hit(int chance, int armour, bool visible)
{
    return roll_hit(chance, armour, visible);
}

bool roll_melee_hit(int chance, int armour, bool visible)
{
    return roll_hit(chance, armour, visible);
}

int apply_missile_critical(int weight, int plus, int damage)
{
    int power = weight + (player.hit_bonus + plus) * 4 + player.level * 2;
    // Power is the chance out of 5000: weight 100, bonuses totalling 10 and level 20 give 100 + 40
    // + 40 = 180, or 3.6 in 100.
    if (1 + static_cast<int>(random_below(5000)) > power) return damage;
    int k = weight + 1 + static_cast<int>(random_below(500)) + plus * 5;
    return apply_grade(missile_grades, k, damage);
}

int apply_melee_critical(int weight, int plus, int damage)
{
    int power = weight + (player.hit_bonus + plus) * 5 + player.level * 3;
    if (1 + static_cast<int>(random_below(5000)) > power) return damage;
    int k = weight + 1 + static_cast<int>(random_below(650)) + plus * 5;
    return apply_grade(melee_grades, k, damage);
}

int multiply_by_slay(item& object, int damage, const monster& target)
{
    if (!can_slay(object.tval)) return damage;
    if (!monster_defs || !limits_record || target.race <= 0 ||
        target.race >= limits_record->race_count)
        return damage;
    const monster_def& race = monster_defs[target.race];
    const std::uint32_t flags3 = race.flags3;
    const bool visible = target.visible != 0;
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    int multiplier = 1;

    for (const slay_rule& rule : slay_rules) {
        std::uint32_t kinds = flags3 & rule.race_bits;
        if (!kinds) continue;
        if (flags[0] & rule.flag) {
            if (multiplier < rule.multiplier) multiplier = rule.multiplier;
            if (visible) {
                // A rule with a lesser flag teaches its own flag only with a chance of damage in
                // 100; at damage 20 the lesser one is taught 80 times in 100. Rules with lesser 0
                // skip the roll.
                if (rule.lesser && !chance_in_hundred(damage))
                    learn_has(object, rule.lesser);
                else
                    learn_has(object, rule.flag);
                learn_race_flags(target.race, LORE_FLAGS3, kinds);
            }
        } else if (visible && chance_in_hundred(rule.multiplier * damage)) {
            // A strong blow shows the lack sooner: multiplier 3 and damage 10 give 30 in 100, and
            // from damage 34 it is certain.
            learn_lacks(object, rule.flag);
        }
    }

    bool in_water = grid_terrain && target.y < LEVEL_HEIGHT && target.x < LEVEL_WIDTH &&
                    terrain_has(grid_terrain[target.y][target.x], TF_WATER);
    for (const brand_rule& rule : brand_rules) {
        if (!(flags[0] & rule.flag)) {
            if (visible && chance_in_hundred(3 * damage)) learn_lacks(object, rule.flag);
            continue;
        }
        if (flags3 & rule.immunity) {
            if (visible) {
                learn_has(object, rule.flag);
                learn_race_flags(target.race, LORE_FLAGS3, rule.immunity);
            }
            continue;
        }
        // Tested after the immunity, so an immune race takes no acid brand even with RES_NEXU.
        // Otherwise acid counts 2 here, in water or out.
        if (rule.flag == FLAG1_BRAND_ACID && (flags3 & RF3_RES_NEXU)) {
            if (multiplier < 2) multiplier = 2;
            if (visible) {
                learn_has(object, rule.flag);
                learn_race_flags(target.race, LORE_FLAGS3, RF3_RES_NEXU);
            }
            continue;
        }
        int brand = in_water ? rule.in_water : rule.elsewhere;
        // Slays and brands compete for one multiplier and do not add up: a slay of 2 and a brand
        // of 3 turn damage 10 into 30.
        if (multiplier < brand) multiplier = brand;
        if (visible && chance_in_hundred(3 * damage)) learn_has(object, rule.flag);
    }
    return damage * multiplier;
}
