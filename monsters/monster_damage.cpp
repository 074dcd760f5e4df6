/*
 * Applies damage to a monster and carries out what follows from it. damage_monster may first knock
 * off a body part, then lowers the hit points and either lets frighten decide on fear or finishes
 * the kill: message, experience, resolve_monster_kill, lore, and removal last, because all the
 * earlier steps read the monster's record. resolve_monster_kill puts down carried items, remains
 * and treasure before it settles a quest, so that a staircase can push the loot aside. Treasure is
 * steered through shared generator settings, which drop_treasure sets and resets itself.
 */
#include "monsters/monster_damage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/monster_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/projection_paths.h"
#include "level/terrain_changes.h"
#include "level/terrain_placement.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/monster_remains.h"
#include "objects/object_generation.h"
#include "player/experience.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int MESSAGE_TYPE_KILL = 5;
constexpr std::uint32_t BODY_BLEEDS = 1u << 9;
constexpr std::uint32_t BODY_LEAVES_REMAINS_TERRAIN = 1u << 10;
constexpr int TERRAIN_BLOOD = 305;
constexpr int TERRAIN_REMAINS = 137;
constexpr std::uint32_t BODY_HOARDS = 1u << 17;
constexpr int REGENERATING_REMAINS_DICE = 3;
constexpr int CHOSEN_WEAPON_TVAL = 21, CHOSEN_WEAPON_SVAL = 50, CHOSEN_WEAPON_ARTIFACT = 111;
constexpr int CHOSEN_CROWN_TVAL = 33, CHOSEN_CROWN_SVAL = 50, CHOSEN_CROWN_ARTIFACT = 34;

// Null for race 0, for a number out of range and while the tables are not loaded. The pointer
// leads into the shared table, so a write through it changes the race for every monster of its
// kind.
monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

bool is_live(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity &&
           monster_list[index].race != 0;
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

const char* race_name(const monster_def& race)
{
    return monster_names != nullptr ? monster_names + race.name : "";
}

bool contains(const char* text, const char* word)
{
    return find_substring_sjis(text, word) != nullptr;
}

// Stops at LORE_COUNT_MAX, so the 16-bit counter cannot wrap round to 0.
void raise_count(std::uint16_t& count)
{
    if (count < LORE_COUNT_MAX) count++;
}

// A note replaces the standard texts and is joined directly to the name, so it must bring its own
// spacing. Without one, an unseen monster gets the neutral wording before the race flags are
// looked at.
void show_death(const monster& creature, const monster_def& race, const char* note)
{
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    if (note != nullptr)
        show_message_format_typed(MESSAGE_TYPE_KILL, "%^s%s", name, note);
    else if (!creature.visible)
        show_message_format_typed(MESSAGE_TYPE_KILL, "%sを殺した。", name);
    else if ((race.flags3 & RF3_DEEP_DWELLER) || (race.flags2 & RF2_STUPID))
        show_message_format_typed(MESSAGE_TYPE_KILL, "%sを倒した。", name);
    else
        show_message_format_typed(MESSAGE_TYPE_KILL, "%sを葬り去った。", name);
}

// Experience for the kill, the remainder carried in 1/65536 of a point.
void gain_kill_experience(const monster_def& race)
{
    // At least 1, because it is the divisor below.
    const std::int64_t level = std::max<int>(player.level, 1);
    const std::int64_t worth = static_cast<std::int64_t>(race.level) * race.experience;
    std::int64_t gain = worth / level;
    // Example: a race of level 5 worth 30 gives a level 20 player 150 / 20 = 7 points, and the
    // remainder 10 becomes 10 * 65536 / 20 = 32768. A second such kill brings the fraction to
    // 65536, so it yields 8 points and leaves 0.
    const std::int64_t fraction =
        (worth % level) * 65536 / level + player.experience_fraction;
    if (fraction >= 65536) {
        gain++;
        player.experience_fraction = static_cast<std::uint16_t>(fraction & 0xFFFF);
    } else {
        player.experience_fraction = static_cast<std::uint16_t>(fraction);
    }
    add_experience(static_cast<std::int32_t>(std::min<std::int64_t>(gain, INT32_MAX)));
}

void frighten(monster& creature, const monster_def& race, int damage, bool* afraid)
{
    // A hit wears down existing fear by 1 up to the damage. If that ends the fear, the code goes
    // on to the test below, so the same hit can frighten the monster again.
    if (creature.fear > 0 && damage > 0) {
        const int loss = static_cast<int>(random_below(static_cast<std::uint32_t>(damage))) + 1;
        if (loss >= creature.fear) {
            creature.fear = 0;
            *afraid = false;
        } else {
            creature.fear = static_cast<std::uint8_t>(creature.fear - loss);
        }
    }
    if (creature.fear != 0 || (race.flags3 & RF3_NO_FEAR) || creature.max_hp <= 0) return;

    const int percent = creature.hp * 100 / creature.max_hp;
    // The hit points are already reduced here, so this compares the damage with what is left: 60
    // damage that leaves 50 counts as crushing.
    const bool crushing = damage >= creature.hp;
    if ((percent <= 10 && static_cast<int>(random_below(10)) < percent) ||
        (crushing && random_below(100) < 80)) {
        *afraid = true;
        // Fear lasts longer the weaker the monster is: at 4 percent extra is 35, giving 36..45.
        // The fixed 20 keeps a crushing hit from adding less than it does at 7 percent; at 0
        // percent the top is 65, well within the byte.
        const int extra = crushing && percent > 7 ? 20 : (11 - percent) * 5;
        creature.fear =
            static_cast<std::uint8_t>(std::clamp<int>(static_cast<int>(random_below(10)) + 1 + extra, 0, 255));
    }
}

void drop_near(item& object, int race, int y, int x)
{
    object.race = static_cast<std::int16_t>(race);
    scatter_item_near(object, 0, y, x);
}

// Drops nothing when the item table has no such kind. The artifact number is set before the magic
// roll, so the roll works on an item already marked with it.
void drop_chosen(int tval, int sval, int artifact, int y, int x)
{
    const int kind = find_kind(tval, sval);
    if (kind == 0) return;
    item object;
    init_item_from_kind(object, kind);
    object.name1 = static_cast<std::uint8_t>(artifact);
    roll_item_magic(object, -1, true, true, true);
    scatter_item_near(object, 0, y, x);
}

// The flags add up: DROP_60, DROP_90 and DROP_2D2 together give 2 to 6 drops.
int count_drops(const monster_def& race)
{
    int count = 0;
    if ((race.flags1 & RF1_DROP_60) && random_below(100) < 60) count++;
    if ((race.flags1 & RF1_DROP_90) && random_below(100) < 90) count++;
    if (race.flags1 & RF1_DROP_1D2) count += roll_dice(1, 2);
    if (race.flags1 & RF1_DROP_2D2) count += roll_dice(2, 2);
    if (race.flags1 & RF1_DROP_3D2) count += roll_dice(3, 2);
    if (race.flags1 & RF1_DROP_4D2) count += roll_dice(4, 2);
    return count;
}

// Counts what was really created, not what was rolled; the race lore is fed from it.
struct drop_counts {
    int items = 0;
    int gold = 0;
};

drop_counts drop_treasure(int race_index, const monster_def& race, int y, int x)
{
    drop_counts made_count;
    const int count = count_drops(race);
    if (count == 0) return made_count;
    const bool good = race.flags1 & RF1_DROP_GOOD;
    const bool great = race.flags1 & RF1_DROP_GREAT;
    const bool only_gold = race.flags1 & RF1_ONLY_GOLD;
    const bool only_item = race.flags1 & RF1_ONLY_ITEM;

    // These globals steer the item generator and hold for all drops of this kill. The depth is the
    // mean of level and race: depth 20 and race level 31 give 25.
    forced_mushroom = static_cast<std::int16_t>(get_mushroom_drop_kind(race_index));
    forced_coin_type = static_cast<std::int16_t>(get_coin_drop_kind(race_index));
    drop_race = static_cast<std::int16_t>(race_index);
    object_generation_depth = (player.depth + race.level) / 2;

    for (int i = 0; i < count; i++) {
        // A hoarder's drop has a 5 percent chance of being a chest. That drop is then spent even
        // if no chest terrain is found, and it is not counted.
        if ((race.body_flags & BODY_HOARDS) && !only_gold && random_below(100) < 5) {
            int terrain = 0;
            if (pick_chest_terrain(&terrain)) place_terrain_near(terrain, y, x);
            continue;
        }
        item object;
        zero_item(object);
        // ONLY_ITEM wins if both flags are set; with neither, gold and items are equally likely.
        const bool gold = !only_item && (only_gold || random_below(100) < 50);
        const bool made = gold ? create_gold_item(object) : create_random_item(object, good, great);
        if (!made) continue;
        (gold ? made_count.gold : made_count.items)++;
        scatter_item_near(object, 0, y, x);
    }

    // Without this reset, items generated later would still get this race's forced kinds and
    // depth.
    object_generation_depth = player.depth;
    forced_mushroom = forced_coin_type = drop_race = 0;
    return made_count;
}

// Moves the pile of a grid near it; the quest monster's drops lie there.
void clear_grid_for_stair(int y, int x)
{
    int count = 0;
    item saved[FLOOR_PILE_LIMIT];
    // Each pass takes the head of the pile, copying it before its list slot is given up. The step
    // limit ends the loop even if the chain is broken.
    for (int steps = 0; grid_item[y][x] != 0 && steps < item_list_capacity; steps++) {
        const int index = grid_item[y][x];
        if (count < FLOOR_PILE_LIMIT) copy_item(saved[count++], item_list[index]);
        remove_listed_item(index);
    }
    change_grid_terrain(y, x, TERRAIN_DOWN_STAIRCASE);
    for (int i = 0; i < count; i++) {
        // The copy still carries its link into the old pile, which must not follow it to a new
        // grid.
        saved[i].next_in_pile = 0;
        scatter_item_near(saved[i], 0, y, x);
    }
}

void settle_quest(const monster& creature, const monster_def& race)
{
    const bool questor = race.flags1 & RF1_QUESTOR;
    if (!questor && !(race.flags1 & RF1_GUARDIAN)) return;

    int open_quests = 0;
    if (questor) {
        // Quests are matched by depth against the race's level. With quests at 99 and 100, killing
        // the level 99 questor closes the first and leaves one open, so a staircase appears
        // instead of the victory.
        for (quest_record& quest : quest_table) {
            if (quest.depth == race.level) quest.depth = 0;
            if (quest.depth != 0) open_quests++;
        }
    } else {
        const int bottom = get_dungeon_bottom_depth(player.dungeon);
        // A guardian opens a staircase only on the dungeon's last depth, and not in a dungeon of a
        // single depth.
        if (player.depth != bottom || bottom == get_dungeon_top_depth(player.dungeon)) return;
    }

    if (questor && open_quests == 0) {
        player.total_winner = 1;
        player.pending_redraw |= REDRAW_TITLE;
        show_message("*** おめでとう ***");
        show_message("あなたはゲームをコンプリートしました。");
        show_message("準備が整ったら引退(自殺コマンド)しても結構です。");
        return;
    }

    int y = creature.y, x = creature.x;
    if (!find_quest_stair_grid(&y, &x)) return;
    show_message("魔法の階段が現れた...");
    clear_grid_for_stair(y, x);
    player.pending_update |= UPDATE_MONSTER_VISIBILITY | UPDATE_VIEW;
}

}  // namespace

// Returns a kind to force, 0 when the race has no rule, or -1 for a mushroom race that matches no
// word. The "Magic " case draws at random, so two calls can differ; drop_treasure asks once per
// kill.
int get_mushroom_drop_kind(int race_index)
{
    const monster_def* race = race_def(race_index);
    if (race == nullptr) return 0;
    const char* name = race_name(*race);
    if (race->default_symbol == ',' && contains(name, "mushroom")) {
        static const struct {
            const char* word;
            int kind;
        } words[] = {
            {"Spotted ", 1}, {"Silver ", 2}, {"Yellow ", 3},  {"Grey ", 4},
            {"Copper ", 6},  {"Pink ", 7},   {"Purple ", 8},  {"Black ", 9},
            {"Green ", 10},  {"Rotting ", 11}, {"Brown ", 12}, {"Shrieker ", 15},
        };
        for (const auto& entry : words) {
            if (contains(name, entry.word)) return entry.kind;
        }
        if (contains(name, "Magic ")) return random_below(100) < 30 ? 21 : 5;
        return -1;
    }
    if (contains(name, ", Farmer Tubbins")) return 21;
    return 0;
}

// The first matching word decides, so a name with two metals takes the earlier entry. The spaces
// in the words keep "Gold " from matching "Golden".
int get_coin_drop_kind(int race_index)
{
    const monster_def* race = race_def(race_index);
    if (race == nullptr) return 0;
    if (race->default_symbol != '$' && race->default_symbol != 'g') return 0;
    static const struct {
        const char* word;
        int metal;
    } words[] = {
        {" copper ", 2}, {" silver ", 5}, {" gold ", 10}, {" mithril ", 16}, {" adamantite ", 17},
        {"Copper ", 2},  {"Silver ", 5},  {"Gold ", 10},  {"Mithril ", 16},  {"Adamantite ", 17},
    };
    const char* name = race_name(*race);
    for (const auto& entry : words) {
        if (contains(name, entry.word)) return entry.metal;
    }
    return 0;
}

bool find_quest_stair_grid(int* y, int* x)
{
    int cy = *y, cx = *x;
    // A random walk of single steps that ends on the first alterable grid. A failed pick stays in
    // place but still uses up a step.
    for (int step = 0; step < QUEST_STAIR_WALK_STEPS && !can_alter_grid(cy, cx); step++) {
        int ny = cy, nx = cx;
        if (pick_scatter_grid(&ny, &nx, cy, cx, 1)) {
            cy = ny;
            cx = nx;
        }
    }
    if (is_level_grid(cy, cx) && can_alter_grid(cy, cx)) {
        *y = cy;
        *x = cx;
        return true;
    }

    // Walled in by what may not change: the nearest grid that may.
    int best = INT_MAX;
    for (int ty = 1; ty < LEVEL_HEIGHT - 1; ty++) {
        for (int tx = 1; tx < LEVEL_WIDTH - 1; tx++) {
            const int d = grid_distance(*y, *x, ty, tx);
            // Distance is measured from the starting grid, since the outputs are not written until
            // the search succeeds. Of equally near grids the first in row order stays.
            if (d >= best || !can_alter_grid(ty, tx)) continue;
            best = d;
            cy = ty;
            cx = tx;
        }
    }
    if (best == INT_MAX) return false;
    *y = cy;
    *x = cx;
    return true;
}

// Leaves the monster in the list; the caller removes it afterwards.
void resolve_monster_kill(int index)
{
    if (!is_live(index)) return;
    monster& creature = monster_list[index];
    const monster_def* race = race_def(creature.race);
    if (race == nullptr) return;
    const int y = creature.y, x = creature.x;

    // A light-related monster's death can change what is lit, so view and monster visibility are
    // worked out again.
    if (race->flags2 & (RF2_HAS_LITE | RF2_NEED_LITE))
        player.pending_update |= UPDATE_MONSTER_VISIBILITY | UPDATE_VIEW;

    // Relies on remove_listed_item moving first_carried on to the next item. The copy comes first
    // because the removal gives up the slot, and its holder and link are cleared because they
    // belong to the monster's list.
    for (int steps = 0; creature.first_carried > 0 && steps < item_list_capacity; steps++) {
        const int carried = creature.first_carried;
        if (carried >= item_list_capacity) break;
        item dropped;
        copy_item(dropped, item_list[carried]);
        remove_listed_item(carried);
        dropped.holder = 0;
        dropped.next_in_pile = 0;
        scatter_item_near(dropped, 0, y, x);
    }
    creature.first_carried = 0;

    // Remains come in 30 percent of kills, and without fail for a unique, a regenerating race or
    // one whose level exceeds the current depth, provided the option is on and an item can be
    // made.
    if (option_on(OPT_variant_drop_body) &&
        (random_below(100) < 30 || (race->flags1 & RF1_UNIQUE) ||
         (race->flags2 & RF2_REGENERATE) || race->level > player.depth)) {
        item remains;
        zero_item(remains);
        if (make_race_remains(remains, creature.race)) {
            if (race->flags2 & RF2_REGENERATE)
                remains.timeout = static_cast<std::int16_t>(roll_dice(REGENERATING_REMAINS_DICE, 6));
            drop_near(remains, creature.race, y, x);
        }
        if (race->body_flags & BODY_LEAVES_REMAINS_TERRAIN) place_terrain_near(TERRAIN_REMAINS, y, x);
    }

    // A spawned monster yields what it carried and its remains, but no chosen items, treasure,
    // drop lore or quest result.
    if (creature.marks & MARK_SPAWNED) return;

    if (race->flags1 & RF1_DROP_CHOSEN) {
        drop_chosen(CHOSEN_WEAPON_TVAL, CHOSEN_WEAPON_SVAL, CHOSEN_WEAPON_ARTIFACT, y, x);
        drop_chosen(CHOSEN_CROWN_TVAL, CHOSEN_CROWN_SVAL, CHOSEN_CROWN_ARTIFACT, y, x);
    }
    const drop_counts dropped = drop_treasure(creature.race, *race, y, x);
    if ((creature.visible || (race->flags1 & RF1_UNIQUE)) && dropped.items + dropped.gold > 0)
        note_monster_drops(index, dropped.items, dropped.gold);

    settle_quest(creature, *race);
}

// True means the monster died and its index no longer refers to it. A dead slot or unknown race
// gives false with nothing changed.
bool damage_monster(int index, int damage, bool* afraid, const char* note)
{
    bool ignored = false;
    if (afraid == nullptr) afraid = &ignored;
    if (!is_live(index)) return false;
    monster& creature = monster_list[index];
    monster_def* race = race_def(creature.race);
    if (race == nullptr) return false;

    if (player.health_monster == index) player.pending_redraw |= REDRAW_HEALTH_BAR;
    creature.sleep = 0;

    // Needs a hit above a third of the full hit points, and then succeeds with max_hp percent: 40
    // percent at 40 points, always from 100 up.
    if (option_on(OPT_variant_drop_body) && damage > creature.max_hp / 3 &&
        static_cast<int>(random_below(100)) < creature.max_hp) {
        item part;
        zero_item(part);
        bool made;
        // Compares with the hit points before this hit. With 50 of 90 left, 51 damage is a killing
        // blow, 45 leaves 5, under 9, and is a heavy wound, and 35 leaves 15 and is an ordinary
        // one.
        if (damage > creature.hp)
            made = make_killing_blow_part(part, creature.race);
        else if (creature.hp - damage < creature.max_hp / 10)
            made = make_heavy_wound_part(part, creature.race);
        else
            made = make_wound_part(part, index);
        if (made) drop_near(part, creature.race, creature.y, creature.x);
        if (race->body_flags & BODY_BLEEDS) place_terrain_near(TERRAIN_BLOOD, creature.y, creature.x);
    }

    // Subtracts in a wider type and clamps, so huge damage cannot wrap round to positive hit
    // points.
    creature.hp = static_cast<std::int16_t>(
        std::clamp<long long>(static_cast<long long>(creature.hp) - damage, INT16_MIN, INT16_MAX));

    // Death needs a value below 0; a monster at exactly 0 lives on.
    if (creature.hp < 0) {
        show_death(creature, *race, note);
        gain_kill_experience(*race);
        const int race_index = creature.race;
        resolve_monster_kill(index);
        // Written to the shared race record, so it outlasts the removal of this monster.
        if (race->flags1 & RF1_UNIQUE) race->max_alive = 0;
        if (creature.visible || (race->flags1 & RF1_UNIQUE)) {
            if (race_lore* lore = lore_of(race_index)) {
                raise_count(lore->kills_this_life);
                raise_count(lore->kills_all_lives);
            }
            track_monster_race(race_index);
        }
        remove_monster(index);
        *afraid = false;
        return true;
    }

    frighten(creature, *race, damage, afraid);
    return false;
}
