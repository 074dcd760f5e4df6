/*
 * Rolls the stats, hit points, body, history and gold of a new character into the shared player
 * record and puts the first items into the pack. Race and class are looked up during the rolls, so
 * they must be chosen first. Gold comes last, because it is worked out from the social class left
 * by the history and from rolled_stats, the stats after the birth adjustment. A finished roll can
 * be kept in previous_roll and later exchanged with the one in the player record.
 */
#include "game/character_rolls.h"

#include <algorithm>
#include <cstring>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/current_race_class.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "support/japanese.h"
#include "support/random.h"

std::int16_t rolled_stats[STAT_COUNT];
previous_roll_record previous_roll;

namespace {

constexpr int STAT_DICE = 18;
constexpr int DICE_SUM_LOW = 43;
constexpr int DICE_SUM_HIGH = 53;

constexpr int TV_FOOD = 80;
constexpr int SV_RATION = 35;
constexpr int TV_LITE = 39;
constexpr int SV_TORCH = 0;

bool maximize_mode()
{
    return player_options.options[OPT_adult_maximize] != 0;
}

std::uint32_t below(int n)
{
    // A negative n would turn into a huge unsigned bound, so it is raised to 0 before the cast.
    return random_below(static_cast<std::uint32_t>(std::max(n, 0)));
}

// Appends as much of the text as fits, never ending inside a double-byte
// character.
void append_history(const char* text)
{
    std::size_t at = std::strlen(player.history);
    for (std::size_t i = 0; text[i] != '\0';) {
        std::size_t step =
            is_sjis_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
        // The test is >= to keep one byte for the terminator; a double-byte character that would
        // need that byte is dropped whole, and the rest of the text with it.
        if (at + step >= HISTORY_SIZE) break;
        for (std::size_t k = 0; k < step; ++k) player.history[at++] = text[i + k];
        i += step;
    }
    player.history[at] = '\0';
}

// The kind made into a known item and put into the pack.
void give_item(int kind, int count, int fuel)
{
    if (kind <= 0 || count <= 0) return;
    item object;
    init_item_from_kind(object, kind);
    // The count is held in 8 bits; without the cap 300 would wrap to 44.
    object.number = static_cast<std::uint8_t>(std::min(count, 255));
    if (fuel > 0) object.pval = static_cast<std::int16_t>(fuel);
    make_kind_aware(object);
    make_item_known(object);
    add_to_pack(object);
}

}  // namespace

// Negative points, and all points under the maximize option, go through step_stat_value; otherwise
// each point is applied to the value reached so far. With maximal, 17 and 3 points give 18, 38,
// 58. Without it a point adds a random 6 to 20 from 18 to 87, and 3 to 8 from 88 to 107.
int raise_stat_value(int value, int points, bool maximal)
{
    if (points < 0 || maximize_mode()) return step_stat_value(value, points);
    for (int i = 0; i < points; ++i) {
        if (value < 18)
            value += 1;
        else if (value < 88)
            value += maximal ? 20 : 5 + 1 + static_cast<int>(random_below(15));
        else if (value < 108)
            value += maximal ? 8 : 2 + 1 + static_cast<int>(random_below(6));
        else if (value < STAT_HIGHEST_NATURAL)
            value += 1;
    }
    return value;
}

// Each stat sums a die of 3, one of 4 and one of 5 sides, plus 5, giving 8 to 17. All 18 dice are
// thrown again until their total is 43 to 53, which holds the six stats together at 73 to 83
// before adjustment.
void roll_base_stats()
{
    int dice[STAT_DICE];
    int sum;
    do {
        sum = 0;
        for (int i = 0; i < STAT_DICE; ++i) {
            dice[i] = 1 + static_cast<int>(random_below(3 + i % 3));
            sum += dice[i];
        }
    } while (sum < DICE_SUM_LOW || sum > DICE_SUM_HIGH);

    bool maximize = maximize_mode();
    for (int i = 0; i < STAT_COUNT; ++i) {
        int value = dice[3 * i] + dice[3 * i + 1] + dice[3 * i + 2] + 5;
        int adjustment = birth_stat_adjustment(i);
        // Under maximize the player record keeps the unadjusted value and only rolled_stats takes
        // the adjustment; otherwise both hold the adjusted one.
        if (maximize) {
            player.stat_max[i] = player.stat_current[i] = static_cast<std::int16_t>(value);
            rolled_stats[i] = static_cast<std::int16_t>(step_stat_value(value, adjustment));
        } else {
            value = raise_stat_value(value, adjustment, false);
            rolled_stats[i] = player.stat_max[i] = player.stat_current[i] =
                static_cast<std::int16_t>(value);
        }
    }
}

void roll_hit_points()
{
    const p_race_def* race = current_race_def();
    const p_class_def* c = current_class_def();
    player.level = player.max_level = 1;
    player.experience_factor =
        static_cast<std::uint8_t>((race ? race->exp_factor : 0) + (c ? c->exp_factor : 0));
    player.hit_die = static_cast<std::uint8_t>((race ? race->hit_die : 0) + (c ? c->hit_die : 0));
    player.max_hit_points = player.hit_die;
    roll_hit_point_table();
}

// Entries are running totals, each 1 to die above the one before, so player.hit_die must be set
// first. With a die of 10 the last entry has to land in 218 to 331; otherwise the whole table is
// rolled again.
void roll_hit_point_table()
{
    int die = player.hit_die;
    int low = (die - 1) * 150 / 8 + 50;
    int high = (die - 1) * 250 / 8 + 50;
    std::int16_t* table = player.hit_point_table;
    table[0] = static_cast<std::int16_t>(die);
    do {
        for (int i = 1; i < PLAYER_LEVEL_MAX; ++i)
            table[i] = static_cast<std::int16_t>(table[i - 1] + 1 + static_cast<int>(below(die)));
    } while (table[PLAYER_LEVEL_MAX - 1] < low || table[PLAYER_LEVEL_MAX - 1] > high);
}

void roll_age_height_weight()
{
    const p_race_def* race = current_race_def();
    if (!race) return;
    player.age = static_cast<std::int16_t>(race->age_base + 1 + static_cast<int>(below(race->age_range)));
    if (player.sex == 1) {
        player.height = random_normal(race->male_height_base, race->male_height_range);
        player.weight = random_normal(race->male_weight_base, race->male_weight_range);
    } else if (player.sex == 0) {
        player.height = random_normal(race->female_height_base, race->female_height_range);
        player.weight = random_normal(race->female_weight_base, race->female_weight_range);
    }
}

void roll_history()
{
    player.history[0] = '\0';
    int social = 1 + static_cast<int>(random_below(4));
    const p_race_def* race = current_race_def();
    int chart = race ? race->first_chart : 0;
    int lines = (p_hist_defs && limits_record) ? limits_record->history_count : 0;
    while (chart != 0) {
        int roll = 1 + static_cast<int>(random_below(100));
        const p_hist_def* line = nullptr;
        for (int i = 0; i < lines; ++i) {
            // The first match wins, so a chart's lines must stand in ascending order of roll: with
            // limits 20 and 100, a roll of 35 takes the second.
            if (p_hist_defs[i].chart == chart && p_hist_defs[i].roll >= roll) {
                line = &p_hist_defs[i];
                break;
            }
        }
        // A chart without a line this high ends the history.
        if (!line) break;
        if (p_hist_texts && line->text) append_history(p_hist_texts + line->text);
        // A bonus of 50 is neutral: 65 adds 15, 40 takes 10 away. Only the final sum is clamped.
        social += line->social_bonus - 50;
        chart = line->next_chart;
    }
    player.social_class = static_cast<std::int16_t>(std::clamp(social, 1, 100));
}

// With social class 50 the start is 601 to 700. A stat of 17 then costs 90, 18 costs 100 and 19
// costs 150, while a stat of 5 gives 30 back. The floor of 100 is applied after all stats.
void roll_starting_gold()
{
    int gold = static_cast<int>(random_below(100)) + 6 * player.social_class + 301;
    for (int value : rolled_stats) {
        if (value >= 68)
            gold -= 300;
        else if (value >= 38)
            gold -= 200;
        else if (value >= 19)
            gold -= 150;
        else
            gold += (8 - value) * 10;
    }
    player.gold = std::max(gold, 100);
}

void store_previous_roll()
{
    previous_roll.age = player.age;
    previous_roll.height = player.height;
    previous_roll.weight = player.weight;
    previous_roll.social_class = player.social_class;
    previous_roll.gold = player.gold;
    std::memcpy(previous_roll.stat_max, player.stat_max, sizeof previous_roll.stat_max);
    std::memcpy(previous_roll.history, player.history, sizeof previous_roll.history);
}

void swap_previous_roll()
{
    std::swap(previous_roll.age, player.age);
    std::swap(previous_roll.height, player.height);
    std::swap(previous_roll.weight, player.weight);
    std::swap(previous_roll.social_class, player.social_class);
    std::swap(previous_roll.gold, player.gold);
    for (int i = 0; i < STAT_COUNT; ++i) {
        std::swap(previous_roll.stat_max[i], player.stat_max[i]);
        // The stored roll holds no current values, so they are rebuilt from the maximums.
        player.stat_current[i] = player.stat_max[i];
    }
    char history[HISTORY_SIZE];
    std::memcpy(history, player.history, HISTORY_SIZE);
    std::memcpy(player.history, previous_roll.history, HISTORY_SIZE);
    std::memcpy(previous_roll.history, history, HISTORY_SIZE);
}

void give_starting_outfit()
{
    int food = 3 + static_cast<int>(random_below(5));
    give_item(find_kind(TV_FOOD, SV_RATION), food, 0);
    int torches = 3 + static_cast<int>(random_below(5));
    // One value, 1500 to 3500 in steps of 500, serves the whole pile of torches.
    int fuel = 1500 + 500 * static_cast<int>(random_below(5));
    give_item(find_kind(TV_LITE, SV_TORCH), torches, fuel);
    const p_class_def* c = current_class_def();
    if (!c) return;
    for (const class_start_item& start : c->start_items) {
        if (start.tval == 0) continue;
        int kind = find_kind(start.tval, start.sval);
        if (kind == 0) continue;
        // Both ends are included: 2 to 5 gives a spread of 4, so 2 plus 0 to 3.
        int spread = start.max_count - start.min_count + 1;
        give_item(kind, start.min_count + static_cast<int>(below(spread)), 0);
    }
}
