/*
 * Derives the character's level from his experience and hands out what a new level brings. Gains
 * and losses adjust the totals and meet in update_character_level, which moves the level one step
 * at a time and has the pending changes handled after each step. The highest level reached decides
 * what is new: stat gains and learned device kinds come only above it, so regaining a lost level
 * brings neither.
 */
#include "player/experience.h"

#include <algorithm>
#include <iterator>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "effects/stat_changes.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "player/bonus_calculation.h"
#include "player/pending_changes.h"
#include "support/message_line.h"
#include "support/random.h"

// clang-format off
const std::uint32_t experience_table[50] = {
    10, 25, 45, 70, 100, 140, 200, 280, 380, 500,
    650, 850, 1100, 1400, 1800, 2300, 2900, 3600, 4400, 5400,
    6800, 8400, 10200, 12500, 17500, 25000, 35000, 50000, 75000, 100000,
    150000, 200000, 275000, 350000, 450000, 550000, 700000, 850000, 1000000, 1250000,
    1500000, 1800000, 2100000, 2400000, 2700000, 3000000, 3500000, 4000000, 4500000, 5000000,
};
// clang-format on

namespace {

constexpr int MESSAGE_LEVEL = 6;
// The style_def benefit value of the entries that teach device kinds.
constexpr int BENEFIT_ID = 8;
constexpr std::uint32_t level_change_updates =
    UPDATE_BONUSES | UPDATE_HIT_POINTS | UPDATE_MANA | UPDATE_SPELLS;
constexpr std::uint32_t level_change_redraws = REDRAW_TITLE | REDRAW_LEVEL;
constexpr std::uint32_t level_change_windows = WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;

const char* const stat_gain_words[STAT_COUNT] = {"強く",   "知的に", "賢く",
                                                 "器用に", "健康に", "美しく"};

void raise_level_change_bits()
{
    player.pending_update |= level_change_updates;
    player.pending_redraw |= level_change_redraws;
    player.pending_window |= level_change_windows;
}

// The device kinds a style learns, by weapon-style bit, and their tvals.
struct learned_kind {
    // A bit number in style_def's styles; the kind is learned only when it is also the player's
    // current style.
    int style_bit;
    int tval;
};
constexpr learned_kind learned_kinds[] = {
    {22, 65},  // WAND
    {23, 55},  // STAFF
    {18, 75},  // POTION
    {19, 70},  // SCROLL
    {21, 45},  // RING
    {20, 40},  // AMULET
};

}  // namespace

std::int32_t experience_for_level(int level)
{
    // Level 2 uses entry 0 and level 51 entry 49; other levels are pulled into that range. Level
    // 10 at factor 150 needs 380 x 150 / 100 = 570.
    int index = std::clamp(level, 2, 51) - 2;
    // 5000000 x 255 fits in 32 bits unsigned, not signed: widen first.
    std::int64_t needed =
        static_cast<std::int64_t>(experience_table[index]) * player.experience_factor / 100;
    return static_cast<std::int32_t>(std::min<std::int64_t>(needed, INT32_MAX));
}

void add_experience(std::int32_t amount)
{
    // Summed in 64 bits so that a large amount cannot overflow before the clamp.
    std::int64_t sum = static_cast<std::int64_t>(player.experience) + amount;
    player.experience = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, EXPERIENCE_MAX));
    // Tested after the gain. With 500 of 1000, adding 200 gives 700 and lifts the maximum to 1020;
    // a gain that reaches the maximum skips this, and update_character_level raises the maximum
    // instead.
    if (player.experience < player.max_experience) {
        std::int64_t max = static_cast<std::int64_t>(player.max_experience) + amount / 10;
        player.max_experience =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(max, 0, EXPERIENCE_MAX));
    }
    update_character_level();
}

void remove_experience(std::int32_t amount)
{
    // A negative amount becomes 0, so a loss can never turn into a gain.
    amount = std::clamp(amount, 0, std::max(player.experience, 0));
    player.experience -= amount;
    update_character_level();
}

void update_character_level()
{
    player.experience = std::clamp(player.experience, 0, EXPERIENCE_MAX);
    player.max_experience = std::clamp(player.max_experience, 0, EXPERIENCE_MAX);
    if (player.experience > player.max_experience) player.max_experience = player.experience;

    player.pending_redraw |= REDRAW_EXPERIENCE;
    handle_pending_changes();

    // The need of the present level is what must still be met; level 1 has none and is the floor.
    while (player.level > 1 && experience_for_level(player.level) > player.experience) {
        player.level--;
        raise_level_change_bits();
        handle_pending_changes();
    }

    while (player.level < PLAYER_LEVEL_MAX &&
           experience_for_level(player.level + 1) <= player.experience) {
        player.level++;
        // This test and the next compare with the old max_level, so it must be raised only after
        // both; raising it sooner would withhold the rewards of a new level.
        if (player_options.options[OPT_variant_free_stats] && player.level > player.max_level)
            gain_random_stat_on_level_up();
        if (player.level > player.max_level) {
            learn_kinds_on_level_up();
            player.max_level = player.level;
        }
        show_message_format_typed(MESSAGE_LEVEL, "レベル %d にようこそ。", player.level);
        raise_level_change_bits();
        // Set only while this step's changes are handled, so that code run from there can tell a
        // level gain from other updates.
        level_up_in_progress = 1;
        handle_pending_changes();
        level_up_in_progress = 0;
    }
}

void gain_random_stat_on_level_up()
{
    int weights[STAT_COUNT];
    int total = 0;
    for (int i = 0; i < STAT_COUNT; ++i) {
        // The weight is the room left below the natural limit, so a stat with 30 points to go is
        // three times as likely as one with 10, and a stat at the limit is never drawn.
        weights[i] = std::max(0, STAT_HIGHEST_NATURAL - player.stat_current[i]);
        total += weights[i];
    }
    // With no stat left to raise there is nothing to draw from.
    if (total == 0) return;

    int roll = static_cast<int>(random_below(static_cast<std::uint32_t>(total)));
    int stat = 0;
    // Walks the running sum until it passes the roll. Weights 5, 0, 3 give rolls 0 to 4 to the
    // first stat and 5 to 7 to the third. The roll is below the total, so the walk stops inside
    // the array.
    for (int running = 0; stat < STAT_COUNT; ++stat) {
        running += weights[stat];
        if (running > roll) break;
    }

    const char* verb = "なった";
    int drained_value = -1;
    // A drained stat is lifted to its maximum for the moment, so that raise_stat works from there;
    // the drained value is put back at the end.
    if (player.stat_current[stat] < player.stat_max[stat]) {
        drained_value = player.stat_current[stat];
        player.stat_current[stat] = player.stat_max[stat];
        verb = "なれたような";
    }
    if (raise_stat(stat)) show_message_format("さらに%s%s気がする。", stat_gain_words[stat], verb);
    // A drained stat gains only in its maximum.
    if (drained_value >= 0) player.stat_current[stat] = static_cast<std::int16_t>(drained_value);
}

// Works in two passes: the style table first gives each device kind a level limit, then every
// unknown object kind within its limit becomes known.
void learn_kinds_on_level_up()
{
    if (!limits_record) return;
    int limits[sizeof learned_kinds / sizeof learned_kinds[0]];
    // Stays at -1 for kinds the style does not teach, which keeps objects of level 0 and up out of
    // reach.
    std::fill(std::begin(limits), std::end(limits), -1);

    if (style_defs) {
        std::uint32_t style_bit = player.style < 32 ? 1u << player.style : 0;
        for (int i = 1; i < limits_record->style_count; ++i) {
            const style_def& entry = style_defs[i];
            if (entry.benefit != BENEFIT_ID || entry.class_ != player.class_ ||
                entry.min_level > player.level)
                continue;
            std::uint32_t mask = entry.styles & style_bit;
            for (std::size_t k = 0; k < std::size(learned_kinds); ++k) {
                // The limit starts at 1 on the entry's minimum level and grows by 2 per level:
                // minimum 10 at player level 15 gives 11. A later matching entry replaces an
                // earlier one.
                if (mask & (1u << learned_kinds[k].style_bit))
                    limits[k] = (player.level - entry.min_level) * 2 + 1;
            }
        }
    }

    if (!object_defs) return;
    for (int kind = 1; kind < limits_record->kind_count; ++kind) {
        object_def& def = object_defs[kind];
        if (def.aware) continue;
        for (std::size_t k = 0; k < std::size(learned_kinds); ++k) {
            if (def.tval == learned_kinds[k].tval && def.level <= limits[k]) {
                def.aware = 1;
                // Items of a newly known kind may now stack or sort differently in the pack.
                player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
            }
        }
    }
}
