/*
 * Finds terrain, floor items and monsters inside the shown map panel and marks them for the
 * player. Three scanners do the work: reveal_terrain_in_panel walks the grids,
 * for_floor_items_in_panel the item list and sense_races the monster list. The sense functions
 * mostly choose a flag or filter for a scanner and show a message when it found something. The
 * magic and curse detections also judge items, carried ones included, and store the resulting
 * feeling on them.
 */
#include "effects/detection.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "player/floor_pickup.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int TV_GOLD = 100;

// Feelings are stored in the item's discount_code. They all lie above 100, so they stay apart from
// the values 1 to 100 that may_feel_magic turns away.
constexpr int FEELING_TERRIBLE = 101;
constexpr int FEELING_WORTHLESS = 102;
constexpr int FEELING_CURSED = 103;
constexpr int FEELING_BROKEN = 104;
constexpr int FEELING_GOOD = 106;
constexpr int FEELING_EXCELLENT = 107;
constexpr int FEELING_SPECIAL = 108;
constexpr int FEELING_VERY_GOOD = 110;
constexpr int FEELING_SUPERB = 111;
constexpr int FEELING_GREAT_EGO = 112;

// The panel's grids, clipped to the level: a panel scrolled past the edge
// (or a terminal larger than the level) never reaches outside it.
struct panel_area {
    int top;
    int left;
    int bottom;  // one past the last row
    int right;   // one past the last column
    bool holds(int y, int x) const { return y >= top && y < bottom && x >= left && x < right; }
};

// With panel_row 30, 24 visible rows and a level 44 high, bottom is min(54, 44) = 44, leaving 14
// rows. A panel wholly outside gives a bottom or right not past its start, and then holds nothing.
panel_area detection_area()
{
    panel_area area;
    area.top = std::max<int>(player.panel_row, 0);
    area.left = std::max<int>(player.panel_col, 0);
    area.bottom = std::min(player.panel_row + visible_rows(),
                           std::min(current_level_height(), LEVEL_HEIGHT));
    area.right = std::min(player.panel_col + visible_cols(),
                          std::min(current_level_width(), LEVEL_WIDTH));
    return area;
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// One matching flag in either word is enough. An unloaded table or a terrain number out of range
// matches nothing.
bool terrain_matches(int terrain, std::uint32_t mask1, std::uint32_t mask2)
{
    if (terrain_defs == nullptr || limits_record == nullptr) return false;
    if (terrain < 0 || terrain >= limits_record->terrain_count) return false;
    const terrain_def& def = terrain_defs[terrain];
    return (def.flags1 & mask1) != 0 || (def.flags2 & mask2) != 0;
}

bool reveal_and_say(int flag, const char* message)
{
    // The flag number chooses the word as well as the bit: numbers below 32 are sought in flags1,
    // the rest in flags2.
    const std::uint32_t bit = terrain_flag_bit(flag);
    const bool found = flag < 32 ? reveal_terrain_in_panel(bit, 0) : reveal_terrain_in_panel(0, bit);
    if (found) show_message(message);
    return found;
}

// What every found floor item gets.
void notice_detected_item(item& object)
{
    if (!check_inscription_i(object)) object.noticed = 1;
    if (object_defs != nullptr && object.kind > 0 && limits_record != nullptr &&
        object.kind < limits_record->kind_count) {
        object_def& kind = object_defs[object.kind];
        // Only a kind without a flavor becomes known by being detected; a flavored one must still
        // be identified in another way.
        if (kind.flavor == 0) kind.aware = 1;
    }
    if (object.race > 0) {
        race_lore* lore = lore_of(object.race);
        // An item that carries a race counts as a first sighting of it; a count already above zero
        // is left alone.
        if (lore != nullptr && lore->sightings == 0) lore->sightings = 1;
    }
    redraw_grid(object.y, object.x);
}

// Calls visit for each floor item inside the panel; true when it said any
// was found.
template <typename visit_type>
bool for_floor_items_in_panel(visit_type visit)
{
    if (item_list == nullptr) return false;
    const panel_area area = detection_area();
    bool found = false;
    for (int index = 1; index < item_list_top && index < item_list_capacity; ++index) {
        item& object = item_list[index];
        // Skips empty entries and items that have a holder, whose own grid fields are not used for
        // the search.
        if (object.kind == 0 || object.holder != 0) continue;
        if (!area.holds(object.y, object.x)) continue;
        // The visit runs for each item in the panel and does not stop at the first success,
        // because its side effects are the point.
        if (visit(object)) found = true;
    }
    return found;
}

bool feeling_tval_for_magic(int tval)
{
    return (tval >= 16 && tval <= 24) || (tval >= 30 && tval <= 38) || tval == 55;
}

bool feeling_tval_for_curse(int tval)
{
    return feeling_tval_for_magic(tval) || tval == 40 || tval == 45;
}

// The listed tvals count whatever their bonuses. Others need a positive to_a or a positive sum of
// to_h and to_d, so +3 and -5 together do not count.
bool is_magical(const item& object)
{
    if (object.name1 != 0 || object.name2 != 0) return true;
    switch (object.tval) {
    case 40: case 45: case 55: case 65: case 66: case 70: case 75: case 90: case 91:
        return true;
    default:
        return object.to_a > 0 || object.to_h + object.to_d > 0;
    }
}

// An item that already carries a feeling above 100 may be judged again here, as long as it is not
// known.
bool may_feel_magic(const item& object)
{
    return feeling_tval_for_magic(object.tval) &&
           !(object.discount_code >= 1 && object.discount_code <= 100) && !item_known(object);
}

// Stricter than may_feel_magic: a feeling given by either detection sets IDENT_FELT and
// discount_code, and both keep the item from being judged for curses afterwards.
bool may_feel_curse(const item& object)
{
    return feeling_tval_for_curse(object.tval) && object.discount_code == 0 &&
           (object.ident & IDENT_FELT) == 0 && !item_known(object);
}

bool give_feeling(item& object, int feeling)
{
    // A zero judgement writes nothing, so the item stays open to a later feeling.
    if (feeling == 0) return false;
    object.discount_code = static_cast<std::uint8_t>(feeling);
    object.ident |= IDENT_FELT;
    return true;
}

// The feeling rule on the carried items; a feeling given there counts as
// found.
bool feel_carried_items(bool (*may_feel)(const item&), int (*judge)(const item&))
{
    bool found = false;
    for (item& object : carried_items) {
        if (object.kind == 0 || !may_feel(object)) continue;
        if (!give_feeling(object, judge(object))) continue;
        player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
        player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
        found = true;
    }
    return found;
}

// One search over the monster list: which flag to test, whether it must be set or clear, and
// whether a match is written into the race's lore.
struct race_search {
    int word;  // 1 or 2: the race flag word searched
    std::uint32_t bit;
    bool wanted;  // false: races without the flag
    // Off for a search for races without the flag, since there is no flag to learn from it.
    bool teaches;
};

bool sense_races(const race_search& search, const char* message)
{
    if (monster_list == nullptr || monster_defs == nullptr) return false;
    const panel_area area = detection_area();
    bool found = false;
    for (int index = 1; index < monster_list_top && index < monster_list_capacity; ++index) {
        monster& creature = monster_list[index];
        // Entries without a race are unused, and a race past the table's end must not index
        // monster_defs.
        if (creature.race <= 0) continue;
        if (limits_record != nullptr && creature.race >= limits_record->race_count) continue;
        if (!area.holds(creature.y, creature.x)) continue;
        const monster_def& race = monster_defs[creature.race];
        const std::uint32_t word = search.word == 1 ? race.flags2 : race.flags3;
        // Compares presence with what is wanted, so one test serves both kinds of search.
        if (((word & search.bit) != 0) != search.wanted) continue;
        if (search.teaches) {
            learn_race_flags(creature.race, search.word == 1 ? LORE_FLAGS2 : LORE_FLAGS3, search.bit);
            // The recall window is redrawn only if it is showing the race that just gained lore.
            if (player.recall_race == creature.race) player.pending_window |= WINDOW_MONSTER_RECALL;
        }
        // The marks go on before the visibility refresh, so that the refresh can take the
        // detection into account. The two pending flags tell the game that detection marks exist
        // and need another look.
        creature.marks |= MARK_FRESH_DETECTION | MARK_DETECTED;
        detection_marks_pending = 1;
        detection_recheck_pending = 1;
        refresh_monster_visibility(index, false);
        found = true;
    }
    if (found) show_message(message);
    return found;
}

}  // namespace

bool reveal_terrain_in_panel(std::uint32_t mask1, std::uint32_t mask2)
{
    if (grid_terrain == nullptr) return false;
    const panel_area area = detection_area();
    const bool traps = (mask1 & terrain_flag_bit(TF_TRAP)) != 0;
    bool found = false;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // Runs for each grid of the panel before the terrain test, so grids without a trap are
            // marked too. A second detection over the same panel changes nothing here.
            if (traps && (grid_info[y][x] & GRID_KNOWN_SAFE) == 0) {
                grid_info[y][x] |= GRID_KNOWN_SAFE;
                // The mark alters the display only under this option, so the redraw is spared
                // otherwise.
                if (option_on(OPT_view_unsafe_grids)) redraw_grid(y, x);
                found = true;
            }
            if (!terrain_matches(grid_terrain[y][x], mask1, mask2)) continue;
            // The match was made on the terrain as it stood, so a secret grid is found only if its
            // own definition carries the searched flag. It is opened up before the redraw, which
            // then shows the new terrain.
            if (terrain_has(grid_terrain[y][x], TF_SECRET)) apply_grid_action(y, x, TF_SECRET);
            grid_info[y][x] |= GRID_REMEMBERED;
            redraw_grid(y, x);
            found = true;
        }
    }
    return found;
}

bool sense_traps()
{
    return reveal_and_say(TF_TRAP, "トラップの存在を感じとった！");
}

bool sense_doors()
{
    return reveal_and_say(TF_DOOR, "ドアの存在を感じとった！");
}

bool sense_stairs()
{
    return reveal_and_say(TF_STAIRS, "階段の存在を感じとった！");
}

bool sense_water()
{
    return reveal_and_say(TF_WATER, "流れる水の存在を感じとった！");
}

bool sense_buried_gold()
{
    return reveal_and_say(TF_HAS_GOLD, "埋蔵された財宝の存在を感じとった！");
}

bool sense_buried_items()
{
    return reveal_and_say(TF_HAS_ITEM, "埋蔵されたアイテムの存在を感じとった！");
}

// Takes only floor items of TV_GOLD; sense_items takes exactly the others, so no item is reported
// by both.
bool sense_gold_items()
{
    const bool found = for_floor_items_in_panel([](item& object) {
        if (object.tval != TV_GOLD) return false;
        notice_detected_item(object);
        return true;
    });
    if (found) show_message("財宝の存在を感じとった！");
    return found;
}

bool sense_items()
{
    const bool found = for_floor_items_in_panel([](item& object) {
        if (object.tval == TV_GOLD) return false;
        notice_detected_item(object);
        return true;
    });
    if (found) show_message("アイテムの存在を感じとった！");
    return found;
}

bool sense_magic_items()
{
    bool found = for_floor_items_in_panel([](item& object) {
        const bool magical = is_magical(object);
        if (magical) notice_detected_item(object);
        // Judging is separate from being magical: the item may gain a feeling, but only is_magical
        // decides whether a floor item counts as found.
        if (may_feel_magic(object)) give_feeling(object, judge_item_magic(object));
        return magical;
    });
    // Called whatever the floor search gave, because the carried items must be judged even when
    // something was already found.
    if (feel_carried_items(may_feel_magic, judge_item_magic)) found = true;
    if (found) show_message("魔法のアイテムの存在を感じとった！");
    return found;
}

bool sense_cursed_items()
{
    bool found = for_floor_items_in_panel([](item& object) {
        // Either bit makes a floor item count, including one that is already known or already
        // felt; those are noticed but not judged again.
        const bool cursed = (object.ident & (IDENT_CURSED | IDENT_BROKEN)) != 0;
        if (cursed) notice_detected_item(object);
        if (may_feel_curse(object)) give_feeling(object, judge_item_curse(object));
        return cursed;
    });
    if (feel_carried_items(may_feel_curse, judge_item_curse)) found = true;
    if (found) show_message("呪われたアイテムの存在を感じとった！");
    return found;
}

// Tests the strongest claims first: name1, then name2, then plain bonuses. A cursed or broken item
// gets 0 on each path, leaving it to judge_item_curse.
int judge_item_magic(const item& object)
{
    const bool cursed = (object.ident & IDENT_CURSED) != 0;
    const bool broken = (object.ident & IDENT_BROKEN) != 0;
    const bool great = option_on(OPT_variant_great_id);
    if (object.name1 != 0) return cursed || broken ? 0 : FEELING_SPECIAL;
    if (object.name2 != 0) {
        if (cursed || broken) return 0;
        return great && object.power_kind != 0 ? FEELING_GREAT_EGO : FEELING_EXCELLENT;
    }
    if (cursed || broken) return 0;
    const int bonus = object.to_h + object.to_d;
    if (great) {
        // If the kind cannot be looked up both stay 0, and then any dice on the item exceed them.
        int kind_dice = 0;
        int kind_sides = 0;
        if (object_defs != nullptr && limits_record != nullptr && object.kind > 0 &&
            object.kind < limits_record->kind_count) {
            kind_dice = object_defs[object.kind].dice_count;
            kind_sides = object_defs[object.kind].dice_sides;
        }
        // The limits are exclusive: to_a must reach 9 or the bonus 15. With to_h 5 and to_d 4 the
        // bonus is 9, which is very good under the option and merely good without it.
        if (object.to_a > 8 || bonus > 14 || object.damage_dice > kind_dice ||
            object.damage_sides > kind_sides)
            return FEELING_SUPERB;
        if (object.to_a > 4 || bonus > 7) return FEELING_VERY_GOOD;
    }
    if (object.to_a > 0 || bonus > 0) return FEELING_GOOD;
    return 0;
}

// Answers only for cursed or broken items. For a plain item with both bits set the curse is
// reported, as it is tested first.
int judge_item_curse(const item& object)
{
    const bool bad = (object.ident & (IDENT_CURSED | IDENT_BROKEN)) != 0;
    if (object.name1 != 0) return bad ? FEELING_TERRIBLE : 0;
    if (object.name2 != 0) return bad ? FEELING_WORTHLESS : 0;
    if (object.ident & IDENT_CURSED) return FEELING_CURSED;
    if (object.ident & IDENT_BROKEN) return FEELING_BROKEN;
    return 0;
}

// Searches for races lacking the invisible flag, the exact complement of sense_invisible, so the
// two together cover the monsters in the panel.
bool sense_monsters()
{
    return sense_races({1, RF2_INVISIBLE, false, false}, "モンスターの存在を感じとった！");
}

bool sense_invisible()
{
    return sense_races({1, RF2_INVISIBLE, true, true}, "透明な生物の存在を感じとった！");
}

bool sense_evil()
{
    return sense_races({2, RF3_EVIL, true, true}, "邪悪なる生物の存在を感じとった！");
}

bool sense_undead()
{
    return sense_races({2, RF3_UNDEAD, true, true}, "不死なる生物の存在を感じとった！");
}

bool sense_natural()
{
    return sense_races({2, RF3_ANIMAL, true, true}, "自然界の生物の存在を感じとった！");
}

bool sense_demons()
{
    return sense_races({2, RF3_DEMON, true, true}, "デーモンの存在を感じとった！");
}

// Each detection is its own statement: joining them with a short-circuiting or would stop at the
// first success and skip the rest. Water is not among them.
bool sense_everything()
{
    bool found = false;
    if (sense_doors()) found = true;
    if (sense_traps()) found = true;
    if (sense_stairs()) found = true;
    if (sense_buried_gold()) found = true;
    if (sense_buried_items()) found = true;
    if (sense_gold_items()) found = true;
    if (sense_items()) found = true;
    if (sense_invisible()) found = true;
    if (sense_monsters()) found = true;
    return found;
}

void raise_staircase_here()
{
    const int y = player.grid_y;
    const int x = player.grid_x;
    if (!can_alter_grid(y, x)) {
        show_message("床上のアイテムが呪文を跳ね返した。");
        return;
    }
    // The items are wiped only after the grid has passed the check, so a refusal costs nothing.
    remove_items_at(y, x);
    int terrain = 0;
    // For a dungeon running from depth 10 to 30, depth 10 gives a way down, 30 a way up, and 20
    // either with even chance unless it is a quest depth, which gives a way up.
    if (player.depth <= get_dungeon_top_depth(player.dungeon))
        terrain = TERRAIN_DOWN_STAIRCASE;
    else if (is_quest_depth(player.depth) || player.depth >= get_dungeon_bottom_depth(player.dungeon))
        terrain = TERRAIN_UP_STAIRCASE;
    else
        terrain = random_below(100) < 50 ? TERRAIN_UP_STAIRCASE : TERRAIN_DOWN_STAIRCASE;
    change_grid_terrain(y, x, terrain);
}
