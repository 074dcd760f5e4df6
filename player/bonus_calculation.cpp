/*
 * Rebuilds the player's derived numbers from race, class, level, worn items, timers and the
 * terrain underfoot, and stores them in the shared player record. recompute_derived_stats clears
 * the old totals and adds them up again; the light, hit point, mana and spell slot functions then
 * build on its results. They rely on the table rows, ability bytes and style bits it leaves
 * behind, so those must be current before the others run. Changes are found by comparing with old
 * values, and set pending update, redraw and window bits instead of drawing at once. Messages
 * about changed states are held back while quiet_recalc_depth is nonzero.
 */
#include "player/bonus_calculation.h"

#include <algorithm>
#include <cstdint>

#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "player/spell_levels.h"
#include "screens/option_table.h"
#include "screens/innate_player_flags.h"
#include "support/message_line.h"

// While this is nonzero, a rise in maximum hit points or mana is announced with the amount gained;
// at other times the maximum changes without a message.
std::uint8_t level_up_in_progress = 0;

// Rows 0..37 of each column; the rows between the fixed points rise (or, for
// the two failure and price columns, fall) evenly.
// clang-format off
const std::uint8_t stat_adjustment_tables[STAT_TABLE_COLUMNS][STAT_TABLE_ROWS] = {
    // 0: spells learnable per two levels (spell stat)
    {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    // 1: mana per two levels (spell stat)
    {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15, 15, 16, 16, 16},
    // 2: minimum spell failure (spell stat)
    {99, 89, 79, 70, 60, 50, 42, 34, 27, 19, 11, 10, 9, 8, 7, 6, 6, 5, 5, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    // 3: spell failure reduction (spell stat)
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
    // 4: store price factor (CHR)
    {130, 127, 124, 122, 119, 116, 114, 112, 110, 108, 106, 105, 104, 102, 101, 100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 80, 80},
    // 5: device skill (INT)
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
    // 6: saving throw (WIS)
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
    // 7: disarming (DEX)
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10},
    // 8: disarming (INT)
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19},
    // 9: to-AC + 128 (DEX)
    {124, 125, 126, 126, 127, 128, 128, 128, 128, 128, 128, 128, 129, 129, 130, 130, 130, 130, 130, 131, 131, 132, 132, 133, 133, 134, 135, 136, 136, 137, 138, 139, 140, 141, 142, 143, 143, 143},
    // 10: to-dam + 128 (STR)
    {126, 126, 127, 127, 128, 128, 128, 128, 128, 128, 128, 128, 129, 129, 130, 130, 131, 131, 131, 131, 131, 132, 132, 133, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 146, 148},
    // 11: to-hit + 128 (DEX)
    {125, 126, 126, 127, 127, 128, 128, 128, 128, 128, 128, 129, 129, 130, 130, 131, 131, 131, 131, 132, 132, 132, 133, 133, 134, 134, 135, 136, 136, 137, 138, 139, 140, 141, 142, 143, 143, 143},
    // 12: to-hit + 128 (STR)
    {125, 126, 126, 127, 127, 128, 128, 128, 128, 128, 128, 128, 128, 129, 129, 129, 129, 129, 129, 129, 129, 130, 131, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 143, 143},
    // 13: load limit in hundreds (STR)
    {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    // 14: weight held in pounds (STR)
    {4, 5, 6, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 33, 35, 40, 45, 50, 56, 62, 68, 74, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100, 100, 100},
    // 15: digging (STR)
    {0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 11, 12, 16, 21, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 100, 100},
    // 16: blow power (STR)
    {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240},
    // 17: blow column (DEX)
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18, 20, 20, 20},
    // 18: guard against theft (DEX)
    {0, 1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 13, 15, 18, 22, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 100, 100, 100, 100, 100, 100, 100},
    // 19: regeneration and stamina (CON)
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9, 9},
    // 20: hit points per two levels + 128 (CON)
    {123, 124, 125, 126, 127, 128, 128, 128, 128, 128, 128, 129, 129, 130, 130, 131, 132, 132, 132, 133, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 145, 147, 149, 151, 153, 153, 153},
};
// clang-format on

// clang-format off
const std::uint8_t blow_count_table[12][12] = {
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3},
    {1, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4},
    {1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5},
    {1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5},
    {1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5},
    {2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 6},
    {2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 6},
    {2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 6},
    {3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6},
    {3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6},
    {3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6},
    {3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6},
};
// clang-format on

namespace {

// Style benefits this calculation applies (the style file's numbering).
constexpr int BENEFIT_AC = 3;
constexpr int BENEFIT_XTRA_BLOW = 4;
constexpr int BENEFIT_XTRA_SHOT = 5;
constexpr int BENEFIT_XTRA_MIGHT = 6;
constexpr int BENEFIT_ICKY_HANDS = 10;
constexpr int BENEFIT_ICKY_WIELD = 11;
constexpr int BENEFIT_BLESSED = 12;
constexpr int BENEFIT_RES_FEAR = 14;

constexpr int TV_SLING_AMMO = 17;
constexpr int TV_BOW_AMMO = 18;
constexpr int TV_LAUNCHER = 19;
constexpr int TV_DIGGER = 20;
constexpr int TV_HAFTED = 21;
constexpr int TV_POLEARM = 22;
constexpr int TV_SWORD = 23;
constexpr int TV_INSTRUMENT = 24;
constexpr int TV_SHIELD = 34;
constexpr int TV_LIGHT = 39;
constexpr int TV_LIGHT_OTHER = 10;
constexpr int TV_STAFF_WEAPON = 55;

constexpr int NO_CASTING_LEVEL = 50;

// The flag that sets each ability byte, in ability order.
struct ability_flag {
    // Zero-based index into the item flag words, so word 1 holds the FLAG2 bits and word 2 the
    // FLAG3 bits. The position of a row in the table is the ability index, so rows must keep the
    // order of the ability constants; the assertion below checks only their number.
    int word;
    std::uint32_t bit;
};
// clang-format off
constexpr ability_flag ability_flags[] = {
    {1, FLAG2_IM_ACID}, {1, FLAG2_IM_ELEC}, {1, FLAG2_IM_FIRE}, {1, FLAG2_IM_COLD},
    {1, FLAG2_RES_ACID}, {1, FLAG2_RES_ELEC}, {1, FLAG2_RES_FIRE}, {1, FLAG2_RES_COLD},
    {1, FLAG2_RES_POIS}, {1, FLAG2_RES_FEAR}, {1, FLAG2_RES_LITE}, {1, FLAG2_RES_DARK},
    {1, FLAG2_RES_BLIND}, {1, FLAG2_RES_CONFU}, {1, FLAG2_RES_SOUND}, {1, FLAG2_RES_SHARD},
    {1, FLAG2_RES_NEXUS}, {1, FLAG2_RES_NETHR}, {1, FLAG2_RES_CHAOS}, {1, FLAG2_RES_DISEN},
    {1, FLAG2_SUST_STR}, {1, FLAG2_SUST_INT}, {1, FLAG2_SUST_WIS}, {1, FLAG2_SUST_DEX},
    {1, FLAG2_SUST_CON}, {1, FLAG2_SUST_CHR},
    {2, FLAG3_SLOW_DIGEST}, {2, FLAG3_FEATHER}, {2, FLAG3_LITE}, {2, FLAG3_REGEN},
    {2, FLAG3_TELEPATHY}, {2, FLAG3_SEE_INVIS}, {2, FLAG3_FREE_ACT}, {2, FLAG3_HOLD_LIFE},
    {2, FLAG3_ESP_ORC}, {2, FLAG3_ESP_GIANT}, {2, FLAG3_ESP_TROLL}, {2, FLAG3_ESP_DRAGON},
    {2, FLAG3_ESP_UNDEAD}, {2, FLAG3_ESP_DEMON}, {2, FLAG3_ESP_NATURE},
    {2, FLAG3_IMPACT}, {2, FLAG3_AGGRAVATE}, {2, FLAG3_TELEPORT}, {2, FLAG3_DRAIN_EXP},
    {2, FLAG3_DRAIN_HP}, {2, FLAG3_DRAIN_MANA}, {2, FLAG3_BLESSED},
};
// clang-format on
static_assert(sizeof ability_flags / sizeof ability_flags[0] == ABILITY_BLESSED + 1);

// Indexed by stat number. An item with several of these bits gives the same pval to each of those
// stats.
constexpr std::uint32_t STAT_FLAGS[STAT_COUNT] = {FLAG1_STR, FLAG1_INT, FLAG1_WIS,
                                                  FLAG1_DEX, FLAG1_CON, FLAG1_CHR};

bool occupied(int slot)
{
    // A kind of zero marks an empty slot. The item's other fields should be read only after this
    // test, since an empty slot may still be referenced.
    return carried_items[slot].kind != 0;
}

std::uint32_t style_bit(int bit)
{
    return 1u << bit;
}

int style_entry_count()
{
    // Gives zero when either table is absent, so the loops over style_defs never touch a null
    // pointer.
    return (limits_record && style_defs) ? limits_record->style_count : 0;
}

bool style_entry_applies(const style_def& entry)
{
    // Class and level must fit first. An entry with no styles then applies whatever is wielded;
    // otherwise one of its styles must be in the current style_bits, and the player's own style
    // must also be among the entry's styles. The result is therefore only as fresh as style_bits.
    if (entry.class_ != player.class_ || entry.min_level > player.level) return false;
    if (entry.styles == 0) return true;
    return (entry.styles & player.style_bits) && (entry.styles & style_bit(player.style));
}

const p_class_def* player_class()
{
    // A class number outside the table gives null, as does a missing table. Callers must test for
    // null or treat the class as adding nothing.
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count)
        return nullptr;
    return &p_class_defs[player.class_];
}

const p_race_def* player_race()
{
    // The same range check as for the class; with null, the race's skills, stat adjustments and
    // infravision count as zero.
    if (!p_race_defs || !limits_record || player.race >= limits_record->player_race_count)
        return nullptr;
    return &p_race_defs[player.race];
}

bool casts_spells(const p_class_def* c)
{
    // A first spell level of 50 still counts as casting, while 51 or more marks a class without
    // spells. Null is accepted and gives false, so this test can guard later uses of the pointer.
    return c && c->spell_first <= NO_CASTING_LEVEL;
}

int casting_levels(const p_class_def* c)
{
    // Counts the first spell level itself: with spell_first 5, level 5 gives 1, level 9 gives 5
    // and level 3 gives 0. The pointer must not be null, so callers test casts_spells first.
    return std::max(0, player.level - c->spell_first + 1);
}

bool bonuses_known(const item& object)
{
    // A sensed item counts as known here, so its bonuses enter the shown totals even before it is
    // fully identified.
    return item_known(object) || (object.ident & IDENT_SENSED);
}

void report_state(std::uint8_t now, std::uint8_t& old, bool slot_occupied, const char* on,
                  const char* off_kept, const char* off_empty)
{
    // In quiet mode the function leaves before old is updated. The change is therefore postponed:
    // the first call outside quiet mode still sees the difference and reports it, unless the state
    // has changed back by then.
    if (quiet_recalc_depth != 0 || now == old) return;
    // When the state ends, the text depends on whether the slot still holds something (a suitable
    // item is now in use) or is empty (the item was taken off).
    if (now)
        show_message(on);
    else
        show_message(slot_occupied ? off_kept : off_empty);
    old = now;
}

const char* spell_name(int spell)
{
    // Spell 0 is the empty entry and yields an empty string, as do missing tables, so the result
    // can go straight into a format call.
    if (!spell_names || spell <= 0 || !spell_defs) return "";
    const spell_def& def = spell_defs[spell];
    // Names are offsets into one shared text block. A display_name of 0 means there is none, and
    // the ordinary name is used.
    return spell_names + (def.display_name ? def.display_name : def.name);
}

// Scales load and stamina cost by the terrain underfoot.
void scale_by_terrain(int& weight, int& cost)
{
    // The outermost rows and columns are excluded along with positions off the level, so the grid
    // lookup below stays in range; load and cost are then left as they are.
    if (!grid_terrain || player.grid_y < 1 || player.grid_y > LEVEL_HEIGHT - 2 ||
        player.grid_x < 1 || player.grid_x > LEVEL_WIDTH - 2)
        return;
    int terrain = grid_terrain[player.grid_y][player.grid_x];
    // This is a property of the terrain and not of the player. It lowers the factor for filled and
    // deep terrain by one, but makes no difference in shallow terrain.
    bool swim = terrain_has(terrain, TF_CAN_SWIM);
    // The heaviest case is tested first, so terrain with several of these flags gets only the
    // largest factor. A weight of 1000 becomes 4000 on filled, 3000 on deep and 1500 on shallow
    // terrain without the swim flag.
    if (terrain_has(terrain, TF_FILLED)) {
        weight *= swim ? 3 : 4;
        cost *= swim ? 3 : 4;
    } else if (terrain_has(terrain, TF_DEEP)) {
        weight *= swim ? 2 : 3;
        cost *= swim ? 2 : 3;
    } else if (terrain_has(terrain, TF_SHALLOW)) {
        weight = weight * 3 / 2;
        cost = cost * 3 / 2;
    }
}

bool spell_is_learned(int position)
{
    // The position is an index into spell_order, not a spell number. Each word holds 32 positions:
    // position 40 is bit 8 of word 1.
    return player.spells_learned[position / 32] & (1u << (position % 32));
}

bool spell_is_forgotten(int position)
{
    return player.spells_forgotten[position / 32] & (1u << (position % 32));
}

void set_spell_bits(int position, bool learned)
{
    // Keeps the two sets exclusive: setting the bit in one clears it in the other. A forgotten
    // spell thus keeps its place in spell_order and can be remembered later.
    std::uint32_t bit = 1u << (position % 32);
    if (learned) {
        player.spells_learned[position / 32] |= bit;
        player.spells_forgotten[position / 32] &= ~bit;
    } else {
        player.spells_learned[position / 32] &= ~bit;
        player.spells_forgotten[position / 32] |= bit;
    }
}

bool any_bit(const std::uint32_t (&words)[SPELL_WORD_COUNT])
{
    // Lets the spell loops stop as soon as nothing is left to forget or remember. It tests four
    // words by hand, so a different SPELL_WORD_COUNT needs a change here.
    return words[0] || words[1] || words[2] || words[3];
}

}  // namespace

int stat_value_row(int value)
{
    // Values 3 to 18 take rows 0 to 15, one row each, and lower values also take row 0. Above 18
    // every ten points give one row: 19 to 27 stay on row 15, 28 starts row 16, 237 gives row 36,
    // and anything higher takes the last row, 37.
    if (value <= 18) return std::max(0, value - 3);
    if (value <= 237) return (value - 18) / 10 + 15;
    return STAT_TABLE_ROWS - 1;
}

int step_stat_value(int value, int steps)
{
    // Steps are worth one point below 18 and ten from there on, so 17 raised by two steps becomes
    // 18 and then 28.
    for (; steps > 0; --steps) value += value < 18 ? 1 : 10;
    for (; steps < 0; ++steps) {
        // Going down, the part between 19 and 27 falls to 18 in one step, and nothing falls below
        // 3. Down and up are not exact opposites: 25 lowered once is 18, and raised again it is
        // 28.
        if (value >= 28)
            value -= 10;
        else if (value >= 19)
            value = 18;
        else if (value >= 4)
            value -= 1;
    }
    return value;
}

int stat_adjustment(int column, int stat)
{
    // The row is cached in the player record, not worked out here, so a changed stat has no effect
    // until stat_table_row is refreshed. The clamp keeps a bad cached row inside the table.
    int row = std::clamp<int>(player.stat_table_row[stat], 0, STAT_TABLE_ROWS - 1);
    return stat_adjustment_tables[column][row];
}

int compute_load_limit()
{
    // The column holds hundreds, so the limit runs from 500 at row 0 to 3000 from row 20 up.
    return stat_adjustment(ADJ_LOAD, STAT_STR) * 100;
}

// The numbered steps depend on each other: the snapshot must precede the reset, stats need the
// equipment bonuses, and the table lookups from step 8 on need the rows stored in step 6. Style
// benefits need both the heavy flags and the style bits, and the comparison comes last, when every
// total is final.
void recompute_derived_stats()
{
    // 1. What the redraws compare against.
    int old_speed = player.speed;
    // clang-format off
    std::uint8_t old_sight[9] = {
        player.abilities[ABILITY_TELEPATHY], player.abilities[ABILITY_SEE_INVIS],
        player.abilities[ABILITY_ESP_ORC], player.abilities[ABILITY_ESP_GIANT],
        player.abilities[ABILITY_ESP_TROLL], player.abilities[ABILITY_ESP_DRAGON],
        player.abilities[ABILITY_ESP_UNDEAD], player.abilities[ABILITY_ESP_DEMON],
        player.abilities[ABILITY_ESP_NATURE],
    };
    // clang-format on
    int old_base_armour_shown = player.base_armour_shown;
    int old_armour_bonus_shown = player.armour_bonus_shown;
    std::int16_t old_peak[STAT_COUNT], old_effective[STAT_COUNT], old_row[STAT_COUNT];
    // These copies must be taken here because the same fields are overwritten in step 6, and step
    // 16 needs both versions.
    for (int i = 0; i < STAT_COUNT; ++i) {
        old_peak[i] = player.stat_peak[i];
        old_effective[i] = player.stat_effective[i];
        old_row[i] = player.stat_table_row[i];
    }

    // 2. Reset.
    int speed = 110;
    // The totals below are built by addition, so each must start from zero or a fixed base on
    // every call; a total left out of the reset would grow each time.
    player.style_bits = 0;
    player.blows = 1;
    player.shots = 0;
    player.missile_multiplier = 0;
    player.ammo_type = 0;
    int extra_blows = 0, extra_shots = 0, extra_might = 0;
    for (std::int16_t& bonus : player.stat_equip_bonus) bonus = 0;
    player.hit_bonus = player.damage_bonus = player.armour_bonus = player.base_armour = 0;
    player.hit_bonus_shown = player.damage_bonus_shown = 0;
    player.armour_bonus_shown = player.base_armour_shown = 0;
    for (std::uint8_t& ability : player.abilities) ability = 0;

    // 3. Race and class.
    const p_race_def* race = player_race();
    const p_class_def* c = player_class();
    auto skill = [&](int index) {
        // A missing race or class adds zero. Index 7 is used for both shooting and throwing, which
        // start from the same number and are then kept in separate fields.
        return (race ? race->skills[index] : 0) + (c ? c->skills[index] : 0);
    };
    player.infravision = race ? race->infravision : 0;
    player.disarm_skill = static_cast<std::int16_t>(skill(0));
    player.device_skill = static_cast<std::int16_t>(skill(1));
    player.saving_throw = static_cast<std::int16_t>(skill(2));
    player.stealth = static_cast<std::int16_t>(skill(3));
    player.searching = static_cast<std::int16_t>(skill(4));
    player.perception = static_cast<std::int16_t>(skill(5));
    player.melee_skill = static_cast<std::int16_t>(skill(6));
    player.shooting_skill = static_cast<std::int16_t>(skill(7));
    player.throwing_skill = static_cast<std::int16_t>(skill(7));
    int digging = 0;

    // 4. Innate flags.
    std::uint32_t innate[item_flag_words];
    get_innate_player_flags(innate);
    // Innate flags and equipment flags share one table, and both only set bytes to 1. Two sources
    // of an ability count the same as one, and no item here can take away an innate ability.
    for (int a = 0; a <= ABILITY_BLESSED; ++a) {
        if (innate[ability_flags[a].word] & ability_flags[a].bit) player.abilities[a] = 1;
    }

    // 5. Equipment: flags, armour and bonuses.
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        if (!occupied(slot)) continue;
        const item& object = carried_items[slot];
        // Only the shown totals depend on this. Unknown bonuses still work in full on the real
        // ones, and the flags of the item apply either way.
        bool known = bonuses_known(object);
        std::uint32_t flags[item_flag_words];
        get_item_flags(object, flags);
        int pval = object.pval;
        for (int i = 0; i < STAT_COUNT; ++i) {
            // The pval is signed in effect: a negative one lowers the stat, and the same number
            // feeds every pval-based flag the item has. Searching and perception take it times 5
            // and digging times 20, so a pval of 2 gives 10, 10 and 40.
            if (flags[0] & STAT_FLAGS[i]) player.stat_equip_bonus[i] += pval;
        }
        if (flags[0] & FLAG1_STEALTH) player.stealth += pval;
        if (flags[0] & FLAG1_SEARCH) {
            player.searching += pval * 5;
            player.perception += pval * 5;
        }
        if (flags[0] & FLAG1_INFRA) player.infravision += pval;
        if (flags[0] & FLAG1_TUNNEL) digging += pval * 20;
        if (flags[0] & FLAG1_SPEED) speed += pval;
        // Blows, shots and might are only collected here. They are applied in steps 11 and 12,
        // once it is known whether the bow or weapon is too heavy to use well.
        if (flags[0] & FLAG1_BLOWS) extra_blows += pval;
        if (flags[0] & FLAG1_SHOTS) extra_shots += pval;
        if (flags[0] & FLAG1_MIGHT) extra_might += pval;
        for (int a = 0; a <= ABILITY_BLESSED; ++a) {
            if (flags[ability_flags[a].word] & ability_flags[a].bit) player.abilities[a] = 1;
        }
        player.base_armour += object.ac;
        // The base armour value is shown whether or not the item is known; only its to_a bonus
        // waits for that.
        player.base_armour_shown += object.ac;
        player.armour_bonus += object.to_a;
        if (known) player.armour_bonus_shown += object.to_a;
        // The weapon and launcher have given their flags and armour by now, but their own to-hit
        // and to-damage stay out of these general totals. Anything meant for all slots must stand
        // above this line.
        if (slot == INVEN_WIELD || slot == INVEN_BOW) continue;
        player.hit_bonus += object.to_h;
        player.damage_bonus += object.to_d;
        if (known) {
            player.hit_bonus_shown += object.to_h;
            player.damage_bonus_shown += object.to_d;
        }
    }

    // 6. Stats.
    for (int i = 0; i < STAT_COUNT; ++i) {
        int bonus = player.stat_equip_bonus[i];
        // Race and class adjustments count only with the maximize option; equipment always counts.
        if (player_options.options[OPT_adult_maximize]) {
            bonus += (race ? race->stat_adjust[i] : 0) + (c ? c->stat_adjust[i] : 0);
        }
        // The same steps are applied to the maximum and to the current value, so a drained stat is
        // raised by equipment without being restored.
        player.stat_peak[i] = static_cast<std::int16_t>(step_stat_value(player.stat_max[i], bonus));
        player.stat_effective[i] =
            static_cast<std::int16_t>(step_stat_value(player.stat_current[i], bonus));
        // The row follows the effective value, not the peak, so a drained stat weakens everything
        // read from the tables. It must be stored before the first lookup in step 8.
        player.stat_table_row[i] =
            static_cast<std::int16_t>(stat_value_row(player.stat_effective[i]));
    }

    // 7. Timed effects.
    int hit = 0, damage = 0, armour = 0;
    // Stun has two grades, and only one applies: above 50 it costs 20 to hit and damage, from 1 to
    // 50 it costs 5.
    if (player.stun_level > 50) {
        hit -= 20;
        damage -= 20;
    } else if (player.stun_level) {
        hit -= 5;
        damage -= 5;
    }
    if (player.invulnerable_timer) armour += 100;
    if (player.bless_timer) {
        armour += 5;
        hit += 10;
        player.abilities[ABILITY_HOLD_LIFE] = 1;
    }
    if (player.shield_timer) armour += 50;
    if (player.hero_timer) {
        hit += 12;
        player.abilities[ABILITY_RES_FEAR] = 1;
    }
    // Separate from the hero test, so both can run together: their to-hit bonuses add up to 36,
    // while the fear resistance is merely set twice.
    if (player.berserk_timer) {
        hit += 24;
        armour -= 10;
        player.abilities[ABILITY_RES_FEAR] = 1;
    }
    if (player.haste_timer) speed += 10;
    if (player.slow_timer) speed -= 10;
    if (player.see_invisible_timer) player.abilities[ABILITY_SEE_INVIS] = 1;
    if (player.infravision_timer) player.infravision += 5;

    // 8. Load and the terrain underfoot.
    int weight = player.total_weight;
    int limit = compute_load_limit();
    // With CON at row 15 the base cost is 10 - 2 = 8. With a limit of 2000 and a weight of 1500,
    // the 500 above half the limit is two tenths of the limit, so the cost becomes 10.
    int cost = 10 - stat_adjustment(ADJ_REGENERATION, STAT_CON);
    // The lower bound of 1 keeps the divisions by this value valid.
    int tenth = std::max(1, limit / 10);
    if (weight > limit / 2) cost += (weight - limit / 2) / tenth;
    // The cost already includes the overweight on firm ground, so it is only multiplied here. The
    // scaled weight is a local copy used for speed below; total_weight itself stays unchanged.
    scale_by_terrain(weight, cost);
    player.stamina_cost = static_cast<std::int16_t>(cost);
    // Uses the weight after scaling: 1500 with a limit of 2000 slows by 2 on plain ground, but in
    // shallow terrain it counts as 2250 and slows by 1250 / 200 = 6.
    if (weight > limit / 2) speed -= (weight - limit / 2) / tenth;
    if (player.satiation >= 15000) speed -= 10;
    if (player.searching_mode) speed -= 10;
    // Clamped only after every change to speed has been added, so a passing excess in one
    // direction can still be cancelled by another effect.
    player.speed = static_cast<std::int16_t>(std::clamp(speed, 0, 199));

    // 9. Stats in fighting.
    armour += stat_adjustment(ADJ_ARMOUR, STAT_DEX) - 128;
    // These columns are stored with 128 added so that unsigned bytes can hold penalties. For
    // damage, row 0 holds 126 and gives -2, and row 37 holds 148 and gives +20.
    damage += stat_adjustment(ADJ_DAMAGE, STAT_STR) - 128;
    hit += stat_adjustment(ADJ_HIT_DEX, STAT_DEX) - 128;
    hit += stat_adjustment(ADJ_HIT_STR, STAT_STR) - 128;
    // Timers and stats are no secret to the player, so their sum goes equally into the real and
    // the shown totals. The two then differ only by what unknown items add.
    player.armour_bonus += armour;
    player.armour_bonus_shown += armour;
    player.damage_bonus += damage;
    player.damage_bonus_shown += damage;
    player.hit_bonus += hit;
    player.hit_bonus_shown += hit;

    // 10. Skills.
    player.stealth += 1;
    player.disarm_skill +=
        stat_adjustment(ADJ_DISARM_DEX, STAT_DEX) + stat_adjustment(ADJ_DISARM_INT, STAT_INT);
    player.device_skill += stat_adjustment(ADJ_DEVICE, STAT_INT);
    player.saving_throw += stat_adjustment(ADJ_SAVE, STAT_WIS);
    digging += stat_adjustment(ADJ_DIGGING, STAT_STR);
    if (c) {
        std::int16_t* skills[8] = {&player.disarm_skill, &player.device_skill,
                                   &player.saving_throw, &player.stealth,
                                   &player.searching,    &player.perception,
                                   &player.melee_skill,  &player.shooting_skill};
        // Gains are in tenths per level and the division comes last, so a gain of 15 at level 25
        // adds 375 / 10 = 37. The order of the pointers must match the order of skill_gains.
        for (int i = 0; i < 8; ++i) *skills[i] += c->skill_gains[i] * player.level / 10;
        // Throwing is not in the pointer list and takes the shooting gain separately.
        player.throwing_skill += c->skill_gains[7] * player.level / 10;
    }
    player.stealth = static_cast<std::int16_t>(std::clamp<int>(player.stealth, 0, 30));
    // Each point of stealth halves the noise: stealth 0 gives 2 to the power 30, stealth 3 gives 2
    // to the power 27 and stealth 30 gives 1. The clamp above must come first, because it keeps
    // the shift count between 0 and 30.
    player.stealth_noise = 1u << (30 - player.stealth);

    // 11. Launcher.
    int hold = stat_adjustment(ADJ_HOLD_WEIGHT, STAT_STR);
    const item& bow = carried_items[INVEN_BOW];
    int bow_weight = occupied(INVEN_BOW) ? bow.wgt : 0;
    // Item weights are in tenths of a pound and the strength column is in pounds, hence the
    // division. Holding 30 pounds with a bow of 350 gives 2 * (30 - 35) = -10 to hit.
    player.heavy_bow = hold < bow_weight / 10;
    if (player.heavy_bow) {
        player.hit_bonus += 2 * (hold - bow_weight / 10);
        player.hit_bonus_shown += 2 * (hold - bow_weight / 10);
    }
    // Without a launcher these stay at 1 and ammo_type stays 0 from the reset. An unlisted sval
    // also keeps them, but can still gain extra shots and might below.
    player.shots = 1;
    player.missile_multiplier = 1;
    if (occupied(INVEN_BOW)) {
        switch (bow.sval) {
        case 2:
            player.missile_multiplier = 2;
            break;
        case 12:
            player.ammo_type = TV_SLING_AMMO;
            player.missile_multiplier = 2;
            break;
        case 13:
            player.ammo_type = TV_SLING_AMMO;
            player.missile_multiplier = 3;
            break;
        case 23:
            player.ammo_type = TV_BOW_AMMO;
            player.missile_multiplier = 3;
            break;
        case 24:
            player.ammo_type = TV_BOW_AMMO;
            player.missile_multiplier = 4;
            break;
        default:
            break;
        }
        if (!player.heavy_bow) {
            player.shots += extra_shots;
            player.missile_multiplier += extra_might;
        }
    }
    // Items with a negative pval can push the count below one, and this restores the minimum.
    // Extra shots from styles are added later, on top of it.
    player.shots = std::max<std::int16_t>(player.shots, 1);

    // 12. Weapon: an off-hand weapon weighs twice.
    const item& weapon = carried_items[INVEN_WIELD];
    const item& off_hand = carried_items[INVEN_ARM];
    int weapon_weight = occupied(INVEN_WIELD) ? weapon.wgt : 0;
    // The doubled off-hand weight counts towards heaviness, blows and digging alike. A shield is
    // left out, but anything else in that slot is included.
    if (occupied(INVEN_ARM) && off_hand.tval != TV_SHIELD) weapon_weight += 2 * off_hand.wgt;
    player.heavy_weapon = hold < weapon_weight / 10;
    if (player.heavy_weapon) {
        player.hit_bonus += 2 * (hold - weapon_weight / 10);
        player.hit_bonus_shown += 2 * (hold - weapon_weight / 10);
    }
    // With nothing held, a weapon too heavy, or no class record, the single blow from the reset
    // stands, and neither extra blows nor weapon weight for digging are counted.
    if (weapon_weight != 0 && !player.heavy_weapon && c) {
        // The class minimum stops very light weapons from giving ever more power. For example, a
        // power entry of 70, a multiplier of 5 and a divisor of 100 give row 3; with DEX column 3
        // the table yields 3 blows.
        int divisor = std::max<int>(weapon_weight, c->min_weight);
        int power = divisor > 0
                        ? stat_adjustment(ADJ_BLOW_POWER, STAT_STR) * c->blow_multiplier / divisor
                        : 11;
        // Both indexes are capped at 11, the last row and column of the 12 by 12 table.
        power = std::min(power, 11);
        int column = std::min(stat_adjustment(ADJ_BLOW_COLUMN, STAT_DEX), 11);
        // The class maximum limits only the number from the table. Blows from items are added
        // after it and can exceed it, while the outer maximum keeps at least one blow when they
        // are negative.
        int blows = std::min<int>(blow_count_table[power][column], c->max_blows);
        player.blows = static_cast<std::int16_t>(std::max(1, blows + extra_blows));
        digging += weapon_weight / 10;
    }

    // 13. Weapon-style bits.
    std::uint32_t styles = style_bit(STYLE_NONE);
    // A stack of several in the weapon slot counts as unarmed, not as a wielded weapon.
    if (!occupied(INVEN_WIELD) || weapon.number > 1) {
        styles |= style_bit(STYLE_UNARMED);
    } else {
        // The ranges overlap on purpose of the tests: a weight of 90 gives only the one-handed
        // bit, 150 gives both, and 250 only the two-handed one.
        if (weapon.wgt < 200) styles |= style_bit(STYLE_ONE_HANDED);
        if (weapon.wgt >= 100) styles |= style_bit(STYLE_TWO_HANDED);
        switch (weapon.tval) {
        case TV_HAFTED:
        case TV_STAFF_WEAPON:
            styles |= style_bit(STYLE_HAFTED);
            break;
        case TV_POLEARM:
            styles |= style_bit(STYLE_POLEARM);
            break;
        case TV_SWORD:
            styles |= style_bit(STYLE_SWORD);
            break;
        // A digger keeps its handedness bits but gets no weapon kind; without this case it would
        // fall into the default and count as unarmed.
        case TV_DIGGER:
            break;
        default:
            styles |= style_bit(STYLE_UNARMED);
            break;
        }
    }
    if (!occupied(INVEN_BOW)) {
        styles |= style_bit(STYLE_THROWN);
    } else if (bow.tval == TV_INSTRUMENT) {
        styles |= style_bit(STYLE_INSTRUMENT_BIT);
    } else if (bow.tval == TV_LAUNCHER) {
        if (bow.sval == 2) styles |= style_bit(STYLE_SLING);
        if (bow.sval == 12 || bow.sval == 13) styles |= style_bit(STYLE_BOW);
        if (bow.sval == 23 || bow.sval == 24) styles |= style_bit(STYLE_XBOW);
    }
    if (occupied(INVEN_ARM)) {
        // Anything in the off-hand slot rules out both handedness styles, even when it is neither
        // a listed weapon nor a shield and so adds no style of its own.
        styles &= ~(style_bit(STYLE_ONE_HANDED) | style_bit(STYLE_TWO_HANDED));
        int tval = off_hand.tval;
        if ((tval >= TV_HAFTED && tval <= TV_SWORD) || tval == TV_STAFF_WEAPON)
            styles |= style_bit(STYLE_TWO_WEAPON);
        else if (tval == TV_SHIELD)
            styles |= style_bit(STYLE_WEAPON_AND_SHIELD);
    }
    // Must be stored before the next step, since style_entry_applies reads the field and not the
    // local variable.
    player.style_bits = styles;

    // 14. Style benefits, in file order.
    player.unsuited_weapon = 0;
    for (int i = 0; i < style_entry_count(); ++i) {
        const style_def& entry = style_defs[i];
        if (!style_entry_applies(entry)) continue;
        switch (entry.benefit) {
        case BENEFIT_AC:
            if (!player.heavy_weapon) player.armour_bonus += (player.level - entry.min_level) / 2;
            break;
        case BENEFIT_XTRA_BLOW:
            // Comes after the class maximum was applied, so a style blow can go beyond it. Several
            // matching entries each add one.
            if (!player.heavy_weapon) player.blows++;
            break;
        case BENEFIT_XTRA_SHOT:
            if (!player.heavy_bow) player.shots++;
            break;
        case BENEFIT_XTRA_MIGHT:
            if (!player.heavy_bow) player.missile_multiplier++;
            break;
        case BENEFIT_ICKY_WIELD:
            // The order of the entries does not matter for this pair: an earlier blessed benefit
            // blocks the mark here, and a later one clears it. A blessed flag from an item or
            // innate source blocks it as well.
            if (occupied(INVEN_WIELD) && !player.abilities[ABILITY_BLESSED])
                player.unsuited_weapon = 1;
            break;
        case BENEFIT_BLESSED:
            player.abilities[ABILITY_BLESSED] = 1;
            player.unsuited_weapon = 0;
            break;
        case BENEFIT_RES_FEAR:
            player.abilities[ABILITY_RES_FEAR] = 1;
            break;
        default:
            break;
        }
    }

    // 15. An unsuited weapon.
    if (player.unsuited_weapon) {
        // Applied after the loop because the verdict can still change until the last entry; the
        // penalty is thus taken once, however many entries object.
        player.hit_bonus -= 2;
        player.damage_bonus -= 2;
        player.hit_bonus_shown -= 2;
        player.damage_bonus_shown -= 2;
    }
    player.digging = static_cast<std::int16_t>(std::max(1, digging));

    // 16. What changed.
    for (int i = 0; i < STAT_COUNT; ++i) {
        // A change of value is enough to redraw, but the derived maxima below depend on the table
        // row alone.
        if (player.stat_peak[i] != old_peak[i] || player.stat_effective[i] != old_effective[i]) {
            player.pending_redraw |= REDRAW_STATS;
            player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
        }
        // For example, a rise from 18 to 25 stays on row 15: the stat is redrawn, but hit points,
        // mana and spells need no new calculation.
        if (player.stat_table_row[i] == old_row[i]) continue;
        if (i == STAT_CON) player.pending_update |= UPDATE_HIT_POINTS;
        // The class test comes first because it also rules out a null pointer before spell_stat is
        // read.
        if (casts_spells(c) && i == c->spell_stat)
            player.pending_update |= UPDATE_MANA | UPDATE_SPELLS;
    }
    // clang-format off
    std::uint8_t new_sight[9] = {
        player.abilities[ABILITY_TELEPATHY], player.abilities[ABILITY_SEE_INVIS],
        player.abilities[ABILITY_ESP_ORC], player.abilities[ABILITY_ESP_GIANT],
        player.abilities[ABILITY_ESP_TROLL], player.abilities[ABILITY_ESP_DRAGON],
        player.abilities[ABILITY_ESP_UNDEAD], player.abilities[ABILITY_ESP_DEMON],
        player.abilities[ABILITY_ESP_NATURE],
    };
    // clang-format on
    if (!std::equal(old_sight, old_sight + 9, new_sight))
        player.pending_update |= UPDATE_MONSTER_VISIBILITY;
    if (player.speed != old_speed) player.pending_redraw |= REDRAW_SPEED;
    // Only shown values are compared, so a change due solely to an unknown armour bonus causes no
    // redraw.
    if (player.base_armour_shown != old_base_armour_shown ||
        player.armour_bonus_shown != old_armour_bonus_shown) {
        player.pending_redraw |= REDRAW_ARMOUR;
        player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    }
    report_state(player.heavy_bow, player.old_heavy_bow, occupied(INVEN_BOW),
                 "こんな重い弓を装備しているのは大変だ。", "この弓なら装備していても辛くない。",
                 "重い弓を装備からはずして体が楽になった。");
    report_state(player.heavy_weapon, player.old_heavy_weapon, occupied(INVEN_WIELD),
                 "こんな重い武器を装備しているのは大変だ。", "これなら装備していても辛くない。",
                 "重い武器を装備からはずして体が楽になった。");
    report_state(player.unsuited_weapon, player.old_unsuited_weapon, occupied(INVEN_WIELD),
                 "今の装備はどうも自分にふさわしくない気がする。",
                 "今の装備は自分にふさわしい気がする。", "装備をはずしたら随分と気が楽になった。");
}

void recompute_light_radius()
{
    int radius = 0;
    item& light = carried_items[INVEN_LITE];
    if (occupied(INVEN_LITE)) {
        // A light with a nonzero name1 gives radius 2 whatever its pval, whereas the ordinary ones
        // below go dark when pval reaches 0.
        if (light.name1 != 0 && light.tval == TV_LIGHT) {
            radius = 2;
            const std::uint32_t artifact[item_flag_words] = {0, 0, FLAG3_INSTA_ART};
            learn_item_has_flags(light, artifact);
        } else if (light.tval == TV_LIGHT) {
            // With sval 0 the radius depends on pval: 1500 or more gives 2, 1 to 1499 gives 1, and
            // 0 leaves no light.
            if (light.sval == 0 && light.pval > 0) radius = light.pval >= 1500 ? 2 : 1;
            if (light.sval == 1 && light.pval > 0) radius = 2;
        } else if (light.tval == TV_LIGHT_OTHER) {
            if (item_has_flag(light, 2, FLAG3_LITE)) {
                radius = 2;
                const std::uint32_t lit[item_flag_words] = {0, 0, FLAG3_LITE};
                learn_item_has_flags(light, lit);
            } else {
                radius = 1;
            }
        }
    }
    // This adds to whatever the light slot gives, so it also works with the slot empty. The flag
    // is then reported as observed on the equipment.
    if (player.abilities[ABILITY_LITE]) {
        radius++;
        const std::uint32_t lit[item_flag_words] = {0, 0, FLAG3_LITE};
        observe_equipment_effect(lit);
    }
    // Applied last so that it limits the full sum: a radius of 3 drops to 1 while running, but 0
    // stays 0.
    if (player.run_steps != 0 && player_options.options[OPT_view_reduce_lite] && radius > 1)
        radius = 1;
    player.light_radius = static_cast<std::int16_t>(radius);
    // The view is only marked for update on a real change, and the old value is replaced at once
    // so that a repeated call does nothing.
    if (player.light_radius != player.old_light_radius) {
        player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
        player.old_light_radius = player.light_radius;
    }
}

void recompute_max_hit_points()
{
    // Keeps the index level - 1 inside hit_point_table even if the stored level is out of range.
    int level = std::clamp<int>(player.level, 1, PLAYER_LEVEL_MAX);
    int bonus = stat_adjustment(ADJ_HIT_POINTS, STAT_CON) - 128;
    // The bonus is per two levels: +5 at level 10 adds 25. With a penalty the division rounds
    // towards zero, so -5 at level 9 takes away 22.
    int value = player.hit_point_table[level - 1] + bonus * level / 2;
    // However low the constitution, the maximum stays at level + 1 or more.
    value = std::max(value, level + 1);
    if (value == player.max_hit_points) return;
    if (level_up_in_progress && value > player.max_hit_points)
        show_message_format("最大ヒット・ポイントが %d 増加した！", value - player.max_hit_points);
    player.max_hit_points = static_cast<std::int16_t>(value);
    // Current hit points are cut to a lowered maximum but not raised with a higher one. The
    // fraction is cleared so that a full total carries no remainder.
    if (player.hit_points >= value) {
        player.hit_points = static_cast<std::int16_t>(value);
        player.hit_point_fraction = 0;
    }
    player.pending_redraw |= REDRAW_HIT_POINTS;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

void recompute_max_mana()
{
    const p_class_def* c = player_class();
    // For a class without spells nothing is touched, including the stored maximum and the
    // encumbrance flags.
    if (!casts_spells(c)) return;
    int mana = stat_adjustment(ADJ_MANA, c->spell_stat) * casting_levels(c) / 2;
    // Adds one point as soon as there is any mana: a table entry of 4 with 10 casting levels gives
    // 20 + 1 = 21, while an entry of 0 stays at 0.
    if (mana) mana++;

    player.gloves_encumbered = 0;
    bool icky_hands = false;
    for (int i = 0; i < style_entry_count(); ++i) {
        if (style_defs[i].benefit == BENEFIT_ICKY_HANDS && style_entry_applies(style_defs[i]))
            icky_hands = true;
    }
    // Gloves of free action or dexterity are spared.
    bool spared = false;
    if (occupied(INVEN_HANDS)) {
        std::uint32_t flags[item_flag_words];
        get_item_flags(carried_items[INVEN_HANDS], flags);
        // Free action is enough by itself, but the dexterity flag needs a positive pval: gloves
        // that lower dexterity still hinder casting.
        spared = (flags[2] & FLAG3_FREE_ACT) ||
                 ((flags[0] & FLAG1_DEX) && carried_items[INVEN_HANDS].pval > 0);
    }
    if (icky_hands && occupied(INVEN_HANDS) && !spared) {
        player.gloves_encumbered = 1;
        // A quarter is lost before the armour weight is subtracted, so 21 becomes 15, and the
        // weight then takes whole points from that.
        mana = mana * 3 / 4;
    }

    player.armour_encumbered = 0;
    int worn = 0;
    // The arm slot counts whatever it holds, so an off-hand weapon adds to this weight as a shield
    // does. The main weapon and the launcher do not.
    for (int slot : {INVEN_BODY, INVEN_HEAD, INVEN_ARM, INVEN_OUTER, INVEN_HANDS, INVEN_FEET}) {
        if (occupied(slot)) worn += carried_items[slot].wgt;
    }
    // Each full ten units above the class allowance cost one point: 350 worn with 300 spared takes
    // 5, turning 15 into 10, while an excess of 9 costs nothing.
    int excess = (worn - c->magic_spare) / 10;
    // With no mana left to lose the flag stays 0, so no encumbrance is reported.
    if (excess > 0 && mana != 0) {
        player.armour_encumbered = 1;
        mana -= excess;
    }
    mana = std::max(mana, 0);

    if (mana != player.max_mana) {
        if (level_up_in_progress && mana > player.max_mana)
            show_message_format("最大マジック・ポイントが %d 増加した！", mana - player.max_mana);
        player.max_mana = static_cast<std::int16_t>(mana);
        if (player.mana >= mana) {
            player.mana = static_cast<std::int16_t>(mana);
            player.mana_fraction = 0;
        }
        player.pending_redraw |= REDRAW_MANA;
        player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    }
    // Leaving before the old flags are updated keeps the message waiting for the first call
    // outside quiet mode; the mana itself is already stored.
    if (quiet_recalc_depth != 0) return;
    if (player.gloves_encumbered != player.old_gloves_encumbered) {
        show_message(player.gloves_encumbered ? "手が覆われて呪文が唱えにくい感じがする。"
                                              : "この手の状態なら、ぐっと呪文が唱えやすい感じだ。");
        player.old_gloves_encumbered = player.gloves_encumbered;
    }
    if (player.armour_encumbered != player.old_armour_encumbered) {
        show_message(player.armour_encumbered ? "装備の重さで動きが鈍くなってしまっている。"
                                              : "ぐっと楽に体を動かせるようになった。");
        player.old_armour_encumbered = player.armour_encumbered;
    }
}

void mark_spell_books()
{
    player.spell_source_bits = 0;
    auto mark = [](const item& object) {
        // The sval is the bit number. It must lie between 1 and 31 to fit the 32-bit set, and bit
        // 0 is never used.
        if (object.kind != 0 && object.tval == TV_RUNE_STONE && object.sval > 0 && object.sval < 32)
            player.spell_source_bits |= 1u << object.sval;
    };
    for (int slot = 0; slot <= OVERFLOW_SLOT; ++slot) mark(carried_items[slot]);
    if (grid_item && item_list && is_level_grid(player.grid_y, player.grid_x)) {
        // At most as many steps as the list has entries, so a damaged pile whose links form a
        // circle cannot loop forever.
        int guard = item_list_capacity;
        for (int i = grid_item[player.grid_y][player.grid_x];
             i > 0 && i < item_list_capacity && guard-- > 0; i = item_list[i].next_in_pile)
            mark(item_list[i]);
    }
    int runes = limits_record ? limits_record->rune_count : 0;
    if (runes > 0) {
        // One rune is available without any stone, changing every 100000 game turns. With 16
        // runes, turn 250000 gives k = 2 and marks bit 3, since runes are counted from 1 in the
        // bit set.
        int k = (game_turn / 100000) % runes;
        if (k + 1 < 32) player.spell_source_bits |= 1u << (k + 1);
    }
}

void recompute_spell_slots()
{
    const p_class_def* c = player_class();
    // Nothing is recalculated in quiet mode or before the character is ready, so no spell is
    // forgotten on the strength of half-built stats.
    if (!casts_spells(c) || !character_ready || quiet_recalc_depth != 0) return;
    const char* noun = c->spell_stat == STAT_WIS   ? "祈り"
                       : c->spell_stat == STAT_CHR ? "歌"
                                                   : "呪文";

    // 1. How many the stat and level allow.
    int allowed = stat_adjustment(ADJ_SPELLS_LEARNED, c->spell_stat) * casting_levels(c) / 2;
    // The option raises the fixed ceiling, but the number of spells the class can cast still
    // limits the result below.
    allowed = std::min(allowed, player_options.options[OPT_variant_study_more] ? 128 : 64);
    int castable = 0;
    int spells = (spell_defs && limits_record) ? limits_record->spell_count : 0;
    for (int s = 0; s < spells; ++s) {
        for (const spell_caster& caster : spell_defs[s].casters) {
            if (caster.class_ != 0 && caster.class_ == player.class_) castable++;
        }
    }
    allowed = std::min(allowed, castable);

    // 2. The spells known now; a memory of several unlearned 99s is damaged.
    int count = 0, damaged = 0;
    for (int p = 0; p < SPELL_ORDER_SIZE; ++p) {
        if (spell_is_learned(p))
            count++;
        else if (player.spell_order[p] == 99)
            damaged++;
    }
    // One unlearned 99 is tolerated. From two on, both bit sets and the whole order are cleared,
    // and every allowed spell becomes open to learn again.
    if (damaged >= 2) {
        for (int w = 0; w < SPELL_WORD_COUNT; ++w) {
            player.spells_learned[w] = 0;
            player.spells_forgotten[w] = 0;
        }
        for (std::int16_t& entry : player.spell_order) entry = 0;
        count = 0;
    }

    // 3.
    player.spells_to_learn = static_cast<std::int16_t>(allowed - count);

    // 4. Forget what the level no longer allows, newest first.
    for (int p = SPELL_ORDER_SIZE - 1; p >= 0 && any_bit(player.spells_learned); --p) {
        int spell = player.spell_order[p];
        if (!spell_is_learned(p) || class_level_for_spell(spell) <= player.level) continue;
        // Moves the spell to the forgotten set but keeps its entry in the order. The slot it frees
        // is counted at once, so the next step has less to remove.
        set_spell_bits(p, false);
        show_message_format("%sの%sを忘れてしまった。", spell_name(spell), noun);
        player.spells_to_learn++;
    }

    // 5. Forget what the stat no longer allows, newest first.
    for (int p = SPELL_ORDER_SIZE - 1;
         p >= 0 && player.spells_to_learn < 0 && any_bit(player.spells_learned); --p) {
        // Continues only while the balance is negative. With 5 allowed and 8 known it starts at
        // -3; if one was already lost to the level, the two newest remaining ones go here.
        if (!spell_is_learned(p)) continue;
        set_spell_bits(p, false);
        show_message_format("%sの%sを忘れてしまった。", spell_name(player.spell_order[p]), noun);
        player.spells_to_learn++;
    }

    // 6. Remember, oldest first.
    for (int p = 0;
         p < SPELL_ORDER_SIZE && player.spells_to_learn > 0 && any_bit(player.spells_forgotten);
         ++p) {
        int spell = player.spell_order[p];
        // The order is filled from the front, so the first 0 marks its end.
        if (spell == 0) break;
        // A spell still above the player's level is passed over without stopping, so later ones in
        // the order can be remembered with the free slots.
        if (!spell_is_forgotten(p) || class_level_for_spell(spell) > player.level) continue;
        set_spell_bits(p, true);
        show_message_format("%sの%sを思い出した。", spell_name(spell), noun);
        player.spells_to_learn--;
    }

    // 7.
    if (player.spells_to_learn != player.spells_to_learn_shown) {
        // A balance of zero is stored and redrawn without a message.
        if (player.spells_to_learn != 0)
            show_message_format("あと %d つの%sを学べる。", player.spells_to_learn, noun);
        player.spells_to_learn_shown = player.spells_to_learn;
        player.pending_redraw |= REDRAW_STUDY;
        player.pending_window |= WINDOW_OBJECT_RECALL;
    }
}
